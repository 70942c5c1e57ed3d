#!/usr/bin/env bash
# Find as a user meets it: the real program on an X server of its own
# (Xvfb), started with a Persian letter. Ctrl+F opens the bar, a word typed
# in Persian is found and every match on screen is marked, Enter goes to
# the next one and past the last to the first, Esc closes the bar and
# takes the marks away.
#   find_e2e.sh PROGRAM FIXTURE OUT
# The window with the bar open is left in OUT (find.png, the one in docs/).
set -euo pipefail
program=$1 fixture=$2 out=$3
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$out"
startX
persianKeyboard
file="$work/letter.txt"
cp "$fixture" "$file"
"$program" "$file" >"$work/program.out" 2>"$work/program.err" &
app=$!
pids+=($app)
waitFor 15 findWindow "$app" '^Zarvelin' || fail "no window appeared: $(cat "$work/program.err")"
x windowmove --sync "$window" 0 0 || true
x windowsize --sync "$window" 720 560 || true
sleep 0.5
boxOf "$window"
x windowfocus --sync "$window" || true

# The share of the text box's pixels in the marks' colour, into $marked.
marks() {
  shoot "$work/screen.png" "$work/box.png" || return 1
  marked=$(convert "$work/box.png" -fuzz 6% -fill black +opaque 'rgb(255,214,92)' \
           -fill white -opaque 'rgb(255,214,92)' -colorspace gray -format '%[fx:mean]' info:)
  [[ $marked =~ $number ]]
}
marked() { marks && awk -v m="$marked" 'BEGIN { exit !(m > 0.0005) }'; }
unmarked() { marks && awk -v m="$marked" 'BEGIN { exit !(m == 0) }'; }

unmarked || fail "marks before any search (${marked:-unmeasured})"
x key ctrl+f
sleep 0.3
x type --delay 60 'فروش'
waitFor 10 marked || fail "the word typed was not marked on screen (${marked:-unmeasured})"
sleep 0.3
shoot "$work/screen.png" "$work/first.png"
echo "typed: marks cover $marked of the text box"

x key Return
moved() {
  shoot "$work/screen.png" "$work/box.png" || return 1
  local changed
  changed=$(differing "$work/first.png" "$work/box.png")
  [[ $changed =~ $number ]] && [ "$changed" -gt 40 ]
}
waitFor 10 moved || fail "Enter did not go to the next match"
# On past the last of the letter's four, back to the first: the bar says so.
for step in 1 2 3; do
  sleep 0.3
  shoot "$work/screen.png" "$work/first.png"
  x key Return
  waitFor 10 moved || fail "Enter number $((step + 1)) did not go to the next match"
done
sleep 0.3
eval "$(x getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/find.png"

x key Escape
waitFor 10 unmarked || fail "Esc left marks on screen (${marked:-unmeasured})"

[ ! -s "$work/program.err" ] || fail "the program reported: $(cat "$work/program.err")"
closeAndWait "$window" "$app"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: Ctrl+F, a Persian word found and marked, Enter to the next, Esc closes"
