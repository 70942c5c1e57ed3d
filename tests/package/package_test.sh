#!/usr/bin/env bash
# The Debian packages as `cpack -G DEB` makes them from this build: the
# files each holds, the Depends that dpkg-shlibdeps computed from the
# binaries, lintian without errors, and the packaged programs and library
# used from the unpacked packages.
#   package_test.sh BUILD-DIR SOURCE-DIR [with-converter]
set -euo pipefail
build=$1 source=$2 converter=${3:-}
work=$(mktemp -d "/tmp/zv package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
app="$work/zarvelin_${version}_amd64.deb"
dev="$work/zarvelin-dev_${version}_amd64.deb"
[ -f "$app" ] || fail "no $(basename "$app"): $(ls "$work")"
[ -f "$dev" ] || fail "no $(basename "$dev"): $(ls "$work")"

dpkg-deb -c "$app" | awk '{ print $6 }' | sed 's|^\./||' >"$work/app.files"
dpkg-deb -c "$dev" | awk '{ print $6 }' | sed 's|^\./||' >"$work/dev.files"
# Each package holds these (extended regular expressions, whole paths)...
app_files=(
  usr/bin/zarvelin usr/bin/zarvelin-dialogs
  usr/share/applications/zarvelin.desktop usr/share/applications/zarvelin-dialogs.desktop
  usr/share/icons/hicolor/scalable/apps/zarvelin.svg
  usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/zarvelin.png
  usr/share/doc/zarvelin/copyright usr/share/doc/zarvelin/changelog.gz
  usr/share/doc/zarvelin/DejaVu-fonts-LICENSE.txt
  usr/share/man/man1/zarvelin.1.gz usr/share/man/man1/zarvelin-dialogs.1.gz
)
[ "$converter" = with-converter ] && app_files+=(usr/bin/zarvelin-convert usr/share/man/man1/zarvelin-convert.1.gz)
dev_files=(
  usr/include/zarvelin/CommonDialog.h usr/include/zarvelin/dialogs/clsCommonDialog.h
  usr/include/zarvelin/platform/gui/session.h usr/include/zarvelin/platform/runtime/printing.h
  'usr/lib/(x86_64-linux-gnu/)?libzarvelin-(dialogs|platform|platform-qt)\.a'
  'usr/lib/(x86_64-linux-gnu/)?cmake/Zarvelin/ZarvelinConfig\.cmake'
  'usr/lib/(x86_64-linux-gnu/)?cmake/Zarvelin/ZarvelinTargets\.cmake'
  'usr/lib/(x86_64-linux-gnu/)?pkgconfig/zarvelin-commondialog\.pc'
  usr/share/doc/zarvelin-dev/copyright usr/share/doc/zarvelin-dev/changelog.gz
)
for f in "${app_files[@]}"; do grep -qxE "$f" "$work/app.files" || fail "zarvelin lacks $f"; done
for f in "${dev_files[@]}"; do grep -qxE "$f" "$work/dev.files" || fail "zarvelin-dev lacks $f"; done
[ "$(grep -cE 'libzarvelin-.*\.a$' "$work/dev.files")" = 3 ] || fail "zarvelin-dev should hold the three static libraries"
# ... and nothing of the other's.
if grep -E '^usr/(include|lib)/' "$work/app.files" | grep -v '/$'; then fail "zarvelin holds files of the library"; fi
if grep -E '^usr/(bin|share/applications|share/icons)/' "$work/dev.files" | grep -v '/$'; then
  fail "zarvelin-dev holds files of the programs"
fi
if grep -E '^usr/include/zarvelin/platform/(dialogs|qt)/' "$work/dev.files"; then
  fail "zarvelin-dev publishes the dialog library's records or the Qt layer"
fi

# Depends of the programs: every library their binaries link, with the
# versions dpkg-shlibdeps found; the library's: Qt's development files.
depends=$(dpkg-deb -f "$app" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  pattern=", ${library//+/\\+} \\(>= [0-9.]+\\),"
  [[ ", $depends," =~ $pattern ]] || fail "zarvelin's Depends lack $library: $depends"
done
[ "$(dpkg-deb -f "$dev" Depends)" = "qt6-base-dev (>= 6.4)" ] ||
  fail "zarvelin-dev's Depends are $(dpkg-deb -f "$dev" Depends)"

lintian --tag-display-limit 0 "$app" "$dev" >"$work/lintian.log" 2>&1 || true
if grep '^E:' "$work/lintian.log"; then fail "lintian found errors"; fi

# The unpacked programs run, and a caller builds against the unpacked
# library (both package's paths are relative to where they lie).
dpkg-deb -x "$app" "$work/root"
dpkg-deb -x "$dev" "$work/root"
[ "$("$work/root/usr/bin/zarvelin" --help | head -1)" = "Usage: zarvelin [FILE]" ] ||
  fail "the packaged zarvelin does not run"
pc=$(dirname "$(find "$work/root" -name zarvelin-commondialog.pc)")
eval "g++ -std=c++20 -fPIC \"$source/examples/choose.cpp\" -o \"$work/choose\" $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs zarvelin-commondialog)" \
  2>"$work/example.log" || fail "the example does not build against the unpacked zarvelin-dev: $(cat "$work/example.log")"
echo "PASS: $(basename "$app") and $(basename "$dev")"
