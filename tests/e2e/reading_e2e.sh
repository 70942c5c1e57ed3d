#!/usr/bin/env bash
# A Persian letter whose lines are not padded, as a reader meets it: the real
# program on an X server of its own (Xvfb), started with the letter. It must
# open at the letter's right edge, its lines ending there; Ctrl with plus
# and the wheel make it larger and keep it there, Ctrl+0 brings it back.
#   reading_e2e.sh PROGRAM FIXTURE OUT
# The window as it opened is left in OUT (right-edge.png, the one in docs/).
set -euo pipefail
program=$1 fixture=$2 out=$3
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$out"
startX
file="$work/unpadded letter.txt"
cp "$fixture" "$file"
"$program" "$file" >"$work/program.out" 2>"$work/program.err" &
app=$!
pids+=($app)
waitFor 15 findWindow "$app" '^Zarvelin' || fail "no window appeared: $(cat "$work/program.err")"
boxOf "$window"

# Ink of the left and the right third of the text box (without its scroll
# bar), into $left and $right.
thirds() {
  shoot "$work/screen.png" "$work/box.png" || return 1
  local w h
  read -r w h < <(identify -format '%w %h' "$work/box.png")
  left=$(convert "$work/box.png" -crop "$((w / 3))x${h}+0+0" +repage -colorspace gray -threshold 60% -format '%[fx:1-mean]' info:)
  right=$(convert "$work/box.png" -crop "$((w / 3))x${h}+$((w - 20 - w / 3))+0" +repage -colorspace gray -threshold 60% -format '%[fx:1-mean]' info:)
  [[ $left =~ $number && $right =~ $number ]]
}
# The letter at the right: ink in the right third, next to none in the left.
atTheRight() {
  thirds || return 1
  awk -v l="$left" -v r="$right" 'BEGIN { exit !(r > 0.015 && l < 0.002) }'
}
waitFor 10 atTheRight || fail "the letter is not at the right edge (ink: left third ${left:-unmeasured}, right third ${right:-unmeasured})"
sleep 0.3
cp "$work/box.png" "$work/opened.png"
opened=$right
eval "$(x getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/right-edge.png"
echo "opened: ink left third $left, right third $right"

x windowfocus --sync "$window" || true
x mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
# Ctrl+plus twice, then a notch of Ctrl+wheel: three steps larger.
x key ctrl+plus ctrl+plus
x keydown ctrl click 4 keyup ctrl
larger() {
  atTheRight || return 1
  awk -v r="$right" -v o="$opened" 'BEGIN { exit !(r > o * 1.3) }'
}
waitFor 10 larger || fail "Ctrl+plus and Ctrl+wheel did not make the letter larger at the right (right third ${right:-unmeasured}, opened $opened)"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/zoomed.png"
echo "zoomed: ink left third $left, right third $right"

x key ctrl+0
asOpened() {
  shoot "$work/screen.png" "$work/box.png" || return 1
  local changed
  changed=$(differing "$work/opened.png" "$work/box.png")
  [[ $changed =~ $number ]] && [ "$changed" -lt 200 ]
}
waitFor 10 asOpened || fail "Ctrl+0 did not bring the letter back as it opened"

[ ! -s "$work/program.err" ] || fail "the program reported: $(cat "$work/program.err")"
closeAndWait "$window" "$app"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: opened at the right edge, larger with Ctrl+plus and Ctrl+wheel, back with Ctrl+0"
