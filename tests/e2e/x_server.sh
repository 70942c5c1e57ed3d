# Sourced by every test that runs a real program on an X server of its own:
# the server (Xvfb), bounded waits, and xdotool calls that stand up to
# windows coming and going. The sourcing script sets $work (a folder of its
# own), the array `pids` (ended at exit, last first) and `fail`.

# polls `command` every 0.1 s for at most `seconds`
waitFor() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Starts Xvfb with a screen of `size` (WIDTHxHEIGHT) and points DISPLAY at
# it. Its number is one no other X server holds: Xvfb itself claims the
# display's lock file and socket, and gives up on either being taken, so
# tests run side by side and other users' servers never meet. (-displayfd
# would skip the lock file, and start from the :0 and :1 that desktops use.)
# The server is ready when it signals its parent (SIGUSR1, which it sends
# when started with the signal ignored).
# -noreset: a server whose last client leaves resets and refuses whoever
# connects meanwhile, such as a program started between two xdotool calls.
startXvfb() {
  local size=$1 first=$((200 + RANDOM % 600)) n server
  unset DISPLAY
  serverReady=""
  serverAnswered() { [ -n "$serverReady" ] || ! kill -0 "$server" 2>/dev/null; }
  for ((n = first; n < first + 40; n++)); do
    trap 'serverReady=1' USR1
    (trap '' USR1; exec Xvfb ":$n" -noreset -nolisten tcp -screen 0 "${size}x24" -dpi 96 2>"$work/xvfb.log") &
    server=$!
    waitFor 15 serverAnswered || { kill "$server"; fail "Xvfb :$n neither started nor ended: $(cat "$work/xvfb.log")"; }
    trap - USR1
    if [ -n "$serverReady" ]; then
      pids+=("$server")
      export DISPLAY=":$n"
      return 0
    fi
    wait "$server" 2>/dev/null || true
  done
  fail "no free display from :$first to :$((n - 1)); the last Xvfb said: $(cat "$work/xvfb.log")"
}

# Gives the keyboard a second group of Persian letters (the "ir" layout),
# which xdotool types by switching to it. Without them xdotool maps each
# letter onto a spare key just before pressing it, and a program that
# reads the keymap only when it comes to the change can read the next
# letter's mapping, or none.
persianKeyboard() { setxkbmap -layout us,ir || fail "setxkbmap could not give the keyboard the us,ir layout"; }

# xdotool, each call bounded. A search looks at every window in turn, and
# one that goes away meanwhile (an ended program's, a popup) ends it with
# BadWindow: such a search is made again. A search prints the ids it found.
x() {
  if [ "$1" != search ]; then
    timeout 10 xdotool "$@"
    return
  fi
  local out attempt
  for attempt in 1 2 3 4 5; do
    if out=$(timeout 10 xdotool "$@" 2>&1); then
      grep -E '^[0-9]+$' <<<"$out"
      return 0
    fi
    [[ $out == *"X Error"* ]] || return 1
  done
  return 1
}

# The first visible window of process `pid` whose title matches `pattern`,
# into $window. By process: a program that has just ended can still have
# its window listed, under the same title, until the server sees it go.
window=""
findWindow() {
  [ $# -eq 2 ] || fail "findWindow takes the program's pid and a title pattern"
  window=$(x search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}
# The first visible window of process `pid` with a title, other than
# `besides`, into $dialog.
dialog=""
findDialog() {
  dialog=$(x search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null | grep -vx "$2" | head -1 || true)
  [ -n "$dialog" ]
}
# Whether window `id` is gone from the server.
windowGone() { [[ $(timeout 10 xdotool getwindowname "$1" 2>&1 >/dev/null) == *BadWindow* ]]; }
# Whether process `pid` has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
