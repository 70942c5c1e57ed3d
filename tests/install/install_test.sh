#!/usr/bin/env bash
# The installed library as another program meets it: `cmake --install` into
# a fresh prefix whose path has a space, every installed header compiled on
# its own, the example in examples/ built against the install twice (CMake
# package and pkg-config), then run on an X server of its own (Xvfb) with
# its three dialogs answered. An install that misses a header, a library or
# a target fails here.
#   install_test.sh BUILD-DIR SOURCE-DIR [EXTRA-CXX-FLAGS]
set -euo pipefail
build=$1 source=$2 flags=${3:-}
work=$(mktemp -d "/tmp/zv install.XXXXXX")
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$source/tests/e2e/x_server.sh"

prefix="$work/zarvelin prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
for f in bin/zarvelin bin/zarvelin-dialogs lib/cmake/Zarvelin/ZarvelinConfig.cmake \
         lib/pkgconfig/zarvelin-commondialog.pc include/zarvelin/CommonDialog.h; do
  [ -e "$prefix/$f" ] || fail "the install lacks $f"
done
# Nothing of the dialog library's records or of Qt is public.
if find "$prefix/include" -name '*.h' | xargs grep -lE '#include [<"](Q|platform/dialogs/|platform/qt/)'; then
  fail "an installed header includes the dialog library or Qt"
fi

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
pcflags=$(pkg-config --cflags zarvelin-commondialog) || fail "pkg-config does not know zarvelin-commondialog"
# Each header on its own, as a caller may include just it.
while IFS= read -r header; do
  name=${header#"$prefix/include/"}
  eval "g++ -std=c++20 -fPIC $flags -fsyntax-only -x c++ - $pcflags" <<<"#include <$name>" 2>"$work/header.log" ||
    fail "$name does not compile on its own: $(cat "$work/header.log")"
done < <(find "$prefix/include" -name '*.h' | sort)

# The example through the CMake package...
cmake -S "$source/examples" -B "$work/example build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
  fail "the example does not configure against the package: $(cat "$work/configure.log")"
cmake --build "$work/example build" >"$work/build.log" 2>&1 ||
  fail "the example does not build against the package: $(cat "$work/build.log")"
# ... and through pkg-config.
eval "g++ -std=c++20 -fPIC $flags \"$source/examples/choose.cpp\" -o \"$work/choose-pc\" $(pkg-config --cflags --libs zarvelin-commondialog)" \
  2>"$work/pc.log" || fail "the example does not build with pkg-config: $(cat "$work/pc.log")"

# The example run: a file name, a colour and a font, each dialog answered.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS LANG LANGUAGE
startXvfb 1024x768
mkdir -p "$work/files"
printf 'a letter\n' >"$work/files/letter one.txt"

"$work/example build/choose" >"$work/choose.log" 2>"$work/choose.err" &
app=$!
pids+=($app)
answer() {  # title, then the keys that confirm the dialog
  local title=$1 attempt dialog; shift
  waitFor 15 findWindow "$app" "^$title\$" || fail "no dialog titled '$title': $(cat "$work/choose.err")"
  dialog=$window
  x windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  "$@"
  gone() { ! x search --all --onlyvisible --pid "$app" --name "^$title\$" 2>/dev/null | grep -qx "$dialog"; }
  for attempt in 1 2 3; do
    waitFor 3 gone && return 0
    x key Return
  done
  fail "the dialog '$title' stayed open"
}
answer Open x type --delay 10 "$work/files/letter one.txt"
answer 'Select Color' x key Return
answer 'Select Font' x key Return
waitFor 15 ended "$app" || fail "the example did not end after its dialogs"
wait "$app" || fail "the example ended with status $?: $(cat "$work/choose.err")"
expected="file: $work/files/letter one.txt (filter \"Text files (*.txt)\")
colour: 0x0000FF
font: DejaVu Sans, 12 points, bold no"
[ "$(cat "$work/choose.log")" = "$expected" ] ||
  fail "the example printed
$(cat "$work/choose.log")
and not
$expected"
echo "PASS: installed under '$prefix', the example built twice and ran"
