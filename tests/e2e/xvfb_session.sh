# Sourced by the viewer's end-to-end tests: a throw-away home and an X
# server (Xvfb) of the test's own, bounded waits, and what every test
# looks at. Every wait is bounded: a test fails rather than hangs.
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A home of its own: nothing read from or written to the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

startX() { startXvfb 1024x768; }

# How much of an image is ink (dark), from 0 to 1.
ink() { convert "$1" -colorspace gray -threshold 60% -format '%[fx:1-mean]' info:; }
number='^[0-9.e+-]+$'
# The text box's area of `window` on the screen, into $box.
boxOf() {
  eval "$(x getwindowgeometry --shell "$1")"
  box="$((WIDTH - 24))x$((HEIGHT - 60))+$((X + 2))+$((Y + 36))"
}
# The screen into `full`, the text box's area of it into `crop`.
shoot() { import -window root "$1" && convert "$1" -crop "$box" +repage "$2"; }
# Pixels that differ between two images.
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; }

# Asks `window` to close, as a window manager's close button does, and
# waits for process `pid` to end and its window to go; its exit status
# into $status.
closeAndWait() {
  timeout 10 python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
  waitFor 10 ended "$2" || fail "the program still runs after its window was closed"
  wait "$2" && status=0 || status=$?
  waitFor 10 windowGone "$1" || fail "the window of the program that ended is still there"
}
