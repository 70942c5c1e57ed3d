#!/usr/bin/env bash
# The viewer reached from outside, as a user meets it: the real program on
# an X server of its own (Xvfb).
#   from_outside_e2e.sh command-line PROGRAM FIXTURE DESKTOP-ENTRY OUT
#     `zarvelin --help`, a mistake, `zarvelin FILE` by a relative name and
#     through the desktop entry as a file manager runs it, and a file that
#     cannot be read.
#   from_outside_e2e.sh drop PROGRAM FIXTURE DRAG-SOURCE OUT
#     a file dragged from another program onto the window, offered for
#     copying; then one offered only for moving, which must be refused.
#   from_outside_e2e.sh persian PROGRAM OUT
#     LANG=fa_IR.UTF-8: the Open button's dialog in Persian; its screenshot
#     is left in OUT (file-dialog-fa.png, the one in docs/).
set -euo pipefail
mode=$1 program=$2
source "$(dirname "$0")/xvfb_session.sh"

# Starts the program with `$@`, its output into $work/NAME.out and .err;
# its pid into $app, its window (titled `title`) into $window.
start() {
  local name=$1 title=$2; shift 2
  "$program" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  app=$!
  pids+=($app)
  waitFor 15 findWindow "$app" "$title" || fail "no window titled '$title' appeared: $(cat "$work/$name.err")"
  boxOf "$window"
}
titleIs() { [ "$(x getwindowname "$window")" = "$1" ]; }
# The text box drew something (the listing, a letter).
drawn() {
  shoot "$work/screen.png" "$1" || return 1
  local amount
  amount=$(ink "$1")
  [[ $amount =~ $number ]] && awk -v a="$amount" 'BEGIN { exit !(a > 0.02 && a < 0.6) }'
}
# The text box drew something other than the listing.
notTheListing() {
  drawn "$1" || return 1
  local changed
  changed=$(differing "$work/listing.png" "$1")
  [[ $changed =~ $number ]] && [ "$changed" -gt 2000 ]
}
theListing() {
  drawn "$1" || return 1
  local changed
  changed=$(differing "$work/listing.png" "$1")
  [[ $changed =~ $number ]] && [ "$changed" -lt 200 ]
}
closeIt() {
  closeAndWait "$window" "$app"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
# What the text box shows with no file: the window's own listing.
referenceListing() {
  start plain '^Zarvelin$'
  waitFor 10 drawn "$work/listing.png" || fail "the text box drew no listing"
  closeIt
}

case "$mode" in
command-line)
  fixture=$3 desktop=$4 out=$5
  mkdir -p "$out"
  # Without a display: the usage needs none.
  help=$(env -u DISPLAY "$program" --help) || fail "--help ended with status $?"
  [[ $help == "Usage: zarvelin [FILE]"* ]] || fail "--help printed '$help'"
  env -u DISPLAY "$program" --bogus >"$work/bogus.out" 2>"$work/bogus.err" && status=0 || status=$?
  [ "$status" -eq 2 ] || fail "a mistaken option ended with status $status, not 2"
  grep -qx "zarvelin: unknown option '--bogus'" "$work/bogus.err" || fail "the mistake was reported as: $(cat "$work/bogus.err")"
  grep -q "^Usage: zarvelin \[FILE\]" "$work/bogus.err" || fail "no usage after the mistake"

  startX
  referenceListing
  mkdir -p "$work/letters"
  file="$work/letters/sample letter.txt"
  cp "$fixture" "$file"

  # A name relative to the current folder: the title names the full path.
  (cd "$work/letters" && exec "$program" "sample letter.txt" >"$work/relative.out" 2>"$work/relative.err") &
  app=$!
  pids+=($app)
  waitFor 15 findWindow "$app" '^Zarvelin' || fail "no window appeared: $(cat "$work/relative.err")"
  boxOf "$window"
  waitFor 5 titleIs "Zarvelin   $file" || fail "the title is '$(x getwindowname "$window")'"
  waitFor 10 notTheListing "$work/letter.png" || fail "the text box does not show the letter"
  cp "$work/screen.png" "$out/started-with-a-file.png"
  [ ! -s "$work/relative.err" ] || fail "a readable file was reported: $(cat "$work/relative.err")"
  closeIt

  # As a file manager's "Open with" runs it: the desktop entry's Exec line.
  PATH="$(dirname "$program"):$PATH" timeout 10 gio launch "$desktop" "$file" >"$work/gio.log" 2>&1 ||
    fail "gio launch failed: $(cat "$work/gio.log")"
  # Its process is gio's child: found by title, the windows of the
  # programs before it being gone.
  launchedWindow() { window=$(x search --onlyvisible --name '^Zarvelin' | head -1 || true); [ -n "$window" ]; }
  waitFor 15 launchedWindow || fail "the desktop entry started no window: $(cat "$work/gio.log")"
  boxOf "$window"
  waitFor 5 titleIs "Zarvelin   $file" || fail "through the desktop entry the title is '$(x getwindowname "$window")'"
  waitFor 10 notTheListing "$work/launched.png" || fail "through the desktop entry the letter is not shown"
  launched=$(x getwindowpid "$window")
  timeout 10 python3 "$(dirname "$0")/close_window.py" "$window"
  waitFor 10 ended "$launched" || fail "the program started by the desktop entry still runs after its window was closed"
  waitFor 10 windowGone "$window" || fail "the window of the program started by the desktop entry is still there"

  # A file that cannot be read: the window as after Open, the reason on
  # standard error.
  missing="$work/letters/no such letter.txt"
  start missing '^Zarvelin' "$missing"
  waitFor 5 titleIs "Zarvelin   $missing" || fail "the title is '$(x getwindowname "$window")'"
  waitFor 10 theListing "$work/missing.png" || fail "the text box does not show the listing"
  grep -qx "zarvelin: cannot open '$missing': File not found" "$work/missing.err" ||
    fail "the missing file was reported as: $(cat "$work/missing.err")"
  closeIt
  echo "PASS: --help, a mistake, a relative name, the desktop entry, a missing file"
  ;;

drop)
  fixture=$3 source=$4 out=$5
  mkdir -p "$out"
  startX
  referenceListing
  mkdir -p "$work/letters"
  file="$work/letters/dropped letter.txt"
  cp "$fixture" "$file"
  start viewer '^Zarvelin$'
  target=$window
  waitFor 10 theListing "$work/before.png" || fail "the text box does not show the listing"

  # Presses on the source and carries the drag to the middle of the text
  # box in steps; lets go once the window has answered there (`answer`:
  # "accepts copy" or "refuses"), as a drop before its answer is called off
  # by the source; the source then prints how the drop was taken.
  dragFrom() {
    local actions=$1 log=$2 dragged=$3 answer=$4
    "$source" "$dragged" "$actions" >"$log" 2>"$log.err" &
    local pid=$!
    pids+=($pid)
    local from
    waitFor 10 findWindow "$pid" '^drag source$' || fail "the drag source did not start: $(cat "$log.err")"
    from=$window
    eval "$(x getwindowgeometry --shell "$target")"
    local tx=$((X + WIDTH / 2)) ty=$((Y + HEIGHT / 2))
    x mousemove --sync --window "$from" 60 30
    x mousedown 1
    local i
    for i in 1 2 3 4 5 6 7 8; do
      x mousemove --sync $((20 + (tx - 20) * i / 8)) $((40 + (ty - 40) * i / 8))
    done
    answered() { grep -q "^target $answer\$" "$log"; }
    waitFor 10 answered || fail "the window did not answer '$answer' to a drag offering $actions: $(cat "$log")"
    x mouseup 1
    taken=""
    reported() { taken=$(sed -n 's/^taken //p' "$log"); [ -n "$taken" ]; }
    waitFor 10 reported || fail "the drag source reported no drop ($actions): $(cat "$log")"
    window=$target
    source_pid=$pid window_of_source=$from
  }
  # The source stays until the window has had what it asked of it; then
  # it ends, and its window goes before the next drag starts.
  endSource() {
    local from=$window_of_source
    kill "$source_pid" 2>/dev/null || true
    waitFor 10 ended "$source_pid" || fail "the drag source still runs"
    waitFor 10 windowGone "$from" || fail "the drag source's window is still there"
  }

  dragFrom copy,move "$work/copy.log" "$file" "accepts copy"
  [ "$taken" = copy ] || fail "a drag offering copy and move was taken as '$taken'"
  waitFor 5 titleIs "Zarvelin   $file" || fail "after the drop the title is '$(x getwindowname "$window")'"
  waitFor 10 notTheListing "$work/dropped.png" || fail "the dropped letter is not shown"
  cp "$work/screen.png" "$out/dropped.png"
  endSource

  other="$work/letters/moved letter.txt"
  cp "$fixture" "$other"
  dragFrom move "$work/move.log" "$other" refuses
  [ "$taken" = ignore ] || fail "a move-only drag was taken as '$taken'"
  ! grep -q '^target accepts' "$work/move.log" || fail "the window took a move-only drag at some point: $(cat "$work/move.log")"
  titleIs "Zarvelin   $file" || fail "a move-only drag changed the title to '$(x getwindowname "$window")'"
  [ -f "$other" ] || fail "the file of the move-only drag is gone"
  endSource
  [ ! -s "$work/viewer.err" ] || fail "the program reported: $(cat "$work/viewer.err")"
  closeIt
  echo "PASS: a copy drop shown, a move-only drag refused"
  ;;

persian)
  out=$3
  mkdir -p "$out"
  unset LC_ALL LC_MESSAGES LANGUAGE
  startX
  LANG=C referenceListing
  # The dialog opens in the current folder: one of Persian letters.
  folder="$work/نامه‌ها"
  mkdir -p "$folder/بایگانی ۱۴۰۱"
  for name in "نامهٔ اداری.txt" "گزارش ماه سوم ۱۴۰۲.txt" "فهرست کالا.txt"; do
    printf 'x' >"$folder/$name"
  done
  cd "$folder"
  export LANG=fa_IR.UTF-8
  start persian '^Zarvelin$'
  # The window's own texts as they are, and the text box's cells left to
  # right: the listing is drawn as it is in English.
  waitFor 10 theListing "$work/listing-fa.png" || fail "on a Persian desktop the listing is not drawn as it is in English"
  eval "$(x getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/window-fa.png"
  for attempt in 1 2 3; do
    x mousemove --window "$window" 60 10 click 1
    waitFor 10 findDialog "$app" "$window" && break
  done
  [ -n "$dialog" ] || fail "no file dialog appeared after Open was pressed"
  title=$(x getwindowname "$dialog")
  [ "$title" = "بازکردن" ] || fail "the file dialog's title is '$title', not Persian 'Open'"
  sleep 0.5
  eval "$(x getwindowgeometry --shell "$dialog")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/file-dialog-fa.png"
  x windowfocus --sync "$dialog" || true
  dialogGone() { windowGone "$dialog" || ! x search --all --onlyvisible --pid "$app" --name '.' | grep -qx "$dialog"; }
  x key Escape
  waitFor 5 dialogGone || fail "Escape did not close the file dialog"
  waitFor 5 titleIs "Zarvelin   " || fail "after a cancel the title is '$(x getwindowname "$window")'"
  closeIt
  echo "PASS: the file dialog in Persian, the window's own texts as they are"
  ;;

*)
  fail "unknown mode $mode"
  ;;
esac
