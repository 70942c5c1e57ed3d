#!/usr/bin/env bash
# The viewer as a user meets it: the real program on an X server of its own
# (Xvfb), Open pressed with the mouse, a file typed into Qt's real file
# dialog, then the window's title and what the text box drew are checked.
# Screenshots are left in the output folder (viewer.png is the README's).
# Every wait is bounded: the test fails rather than hangs.
set -euo pipefail
program=$1 fixture=$2 out=$3
mkdir -p "$out"
source "$(dirname "$0")/xvfb_session.sh"
startX

mkdir -p "$work/letters"
file="$work/letters/sample letter.txt"
cp "$fixture" "$file"
before=$(stat -c '%Y %s' "$file")
sum=$(md5sum < "$file")

"$program" >"$work/program.log" 2>&1 &
app=$!
pids+=($app)

waitFor 15 findWindow "$app" '^Zarvelin' || fail "no window titled Zarvelin appeared: $(cat "$work/program.log")"
title=$(x getwindowname "$window")
[ "$title" = "Zarvelin" ] || fail "the title is '$title', not 'Zarvelin'"

# The text box's area on the screen, and how much of it is ink. A window
# that is up need not be painted yet: every look at the screen is polled.
eval "$(x getwindowgeometry --shell "$window")"
box="$((WIDTH - 24))x$((HEIGHT - 60))+$((X + 2))+$((Y + 36))"
number='^[0-9.e+-]+$'
ink() { convert "$1" -colorspace gray -threshold 60% -format '%[fx:1-mean]' info:; }
shoot() { import -window root "$1" && convert "$1" -crop "$box" +repage "$2"; }
listingDrawn() {
  shoot "$out/initial.png" "$work/before.png" || return 1
  inkBefore=$(ink "$work/before.png")
  [[ $inkBefore =~ $number ]] && awk -v a="$inkBefore" 'BEGIN { exit !(a > 0.02) }'
}
waitFor 10 listingDrawn || fail "the text box drew no listing (ink ${inkBefore:-unmeasured})"

# Press Open: the button runs across the top of the window. A click that
# comes before the window takes input is lost: click again.
for attempt in 1 2 3; do
  x mousemove --window "$window" 60 10 click 1
  waitFor 10 findDialog "$app" "$window" && break
done
[ -n "$dialog" ] || fail "no file dialog appeared after Open was pressed"
x windowfocus --sync "$dialog" || true
sleep 0.3
x type --delay 15 "$file"
expected="Zarvelin   $file"
titleIs() { [ "$(x getwindowname "$window")" = "$expected" ]; }
# Return may first close the file name's completion list; press it again
# while the dialog is still there. Then the file is read and the title set.
dialogGone() { windowGone "$dialog" || ! x search --all --onlyvisible --pid "$app" --name '.' | grep -qx "$dialog"; }
for attempt in 1 2 3; do
  x key Return
  waitFor 3 dialogGone && break
done
dialogGone || fail "the file dialog stayed open after Return"
waitFor 10 titleIs || fail "the title is '$(x getwindowname "$window")', not '$expected'"
kill -0 "$app" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"

# What the text box drew before and after: the letter's glyphs must have
# replaced the listing's.
letterDrawn() {
  shoot "$out/screen.png" "$work/after.png" || return 1
  inkAfter=$(ink "$work/after.png")
  changed=$(compare -metric AE -fuzz 10% "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [[ $inkAfter =~ $number && $changed =~ $number ]] &&
    awk -v a="$inkAfter" -v c="$changed" 'BEGIN { exit !(a > 0.02 && a < 0.6 && c > 2000) }'
}
waitFor 10 letterDrawn ||
  fail "the text box does not show the letter: ink ${inkAfter:-unmeasured} (the letter's is between 0.02 and 0.6), ${changed:-unmeasured} pixels changed (more than 2000 expected)"
echo "ink before $inkBefore, after $inkAfter; pixels changed: $changed"

# Wider and taller, the whole letter shows (the window for the README).
x windowsize "$window" 700 560
grown() { eval "$(x getwindowgeometry --shell "$window")"; [ "$WIDTH" = 700 ] && [ "$HEIGHT" = 560 ]; }
waitFor 5 grown || fail "the window did not take the size 700x560"
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/viewer.png"

[ "$(stat -c '%Y %s' "$file")" = "$before" ] || fail "the file's time or size changed"
[ "$(md5sum < "$file")" = "$sum" ] || fail "the file's bytes changed"
kill -0 "$app" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
settings=$(find "$XDG_CONFIG_HOME" -type f 2>/dev/null || true)
[ -z "$settings" ] || fail "the program wrote settings: $settings"
# Closing the window ends the program.
timeout 10 python3 "$(dirname "$0")/close_window.py" "$window"
waitFor 10 ended "$app" || fail "the program still runs after its window was closed"
wait "$app" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
echo "PASS: title '$expected', the letter drawn, closed"
