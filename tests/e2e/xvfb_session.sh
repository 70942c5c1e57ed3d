# Sourced by the viewer's end-to-end tests: a throw-away home and an X
# server (Xvfb) of the test's own, bounded waits, and what every test
# looks at. Every wait is bounded: a test fails rather than hangs.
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

# polls `command` every 0.1 s for at most `seconds`
waitFor() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
x() { timeout 10 xdotool "$@"; }

startX() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  waitFor 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
}

# The first visible window whose title matches `pattern`, into $window.
window=""
findWindow() { window=$(x search --onlyvisible --name "$1" 2>/dev/null | head -1); [ -n "$window" ]; }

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
# waits for process `pid` to end; its exit status into $status.
closeAndWait() {
  timeout 10 python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
  local pid=$2
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  waitFor 10 ended || fail "the program still runs after its window was closed"
  wait "$pid" && status=0 || status=$?
}
