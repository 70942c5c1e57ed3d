#!/usr/bin/env bash
# Persian text copied out of the running viewer, read back as another
# program reads it (xclip): in logical order, as it was typed.
#   copy_e2e.sh PROGRAM PROSE.is PROSE.txt OUT
# PROSE.is is PROSE.txt in Iran System bytes (display order, CR LF lines).
# A word double-clicked and a line dragged over go to PRIMARY; Ctrl+C
# copies the same to CLIPBOARD; Ctrl+A, Ctrl+C the whole text.
set -euo pipefail
program=$1 visual=$2 logical=$3 out=$4
source "$(dirname "$0")/xvfb_session.sh"
mkdir -p "$out"
startX
file="$work/گزارش.is"
cp "$visual" "$file"
"$program" "$file" >"$work/program.out" 2>"$work/program.err" &
app=$!
pids+=($app)
waitFor 15 findWindow "$app" '^Zarvelin' || fail "no window appeared: $(cat "$work/program.err")"
# Wide enough for every line, so a line's two ends are on the screen.
x windowmove --sync "$window" 0 0 || true
x windowsize --sync "$window" 1000 600 || true
x windowfocus --sync "$window" || true
sleep 0.5
eval "$(x getwindowgeometry --shell "$window")"

clip() { timeout 5 xclip -o -selection "$1" 2>/dev/null; }
# The first line of the text box, 480 twips (32 px) below the top.
lineY=42
firstLine=$(head -1 "$logical")

# A double-click on a Persian word of the first line: the word, as it is
# typed. Where its words lie depends on the font's cells: tried from the
# right, where the line starts, until a word with a Persian letter comes.
# (Arabic-script letters start with the bytes D8 to DB in UTF-8.)
persianWord() { printf '%s' "$1" | LC_ALL=C grep -q $'[\xd8-\xdb]'; }
word=""
for ((at = WIDTH - 60; at > 20; at -= 12)); do
  x mousemove --window "$window" $at $lineY click --repeat 2 --delay 80 1
  sleep 0.2
  word=$(clip primary || true)
  persianWord "$word" && break
done
persianWord "$word" || fail "no double-click on the first line put a Persian word on PRIMARY (last: '$word')"
found=no
for token in $(printf '%s' "$firstLine" | tr -d '()'); do
  [ "$token" = "$word" ] && found=yes
done
[ "$found" = yes ] || fail "the word double-clicked came back as '$word', no word of '$firstLine'"
echo "word: $word"

# A drag from beyond the line's left end to beyond its right end (onto the
# scroll bar, the view holding the mouse): the line.
x mousemove --window "$window" 4 $lineY mousedown 1
for step in 1 2 3 4; do
  x mousemove --window "$window" $((4 + (WIDTH - 8) * step / 4)) $lineY
  sleep 0.05
done
x mouseup 1
line=""
gotLine() { line=$(clip primary) && [ "$line" = "$firstLine" ]; }
waitFor 5 gotLine || fail "the line dragged over came back as '$line', not '$firstLine'"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/copied-line.png"

# Ctrl+C copies what is selected, the same way.
x key ctrl+c
copied=""
gotCopy() { copied=$(clip clipboard) && [ "$copied" = "$firstLine" ]; }
waitFor 5 gotCopy || fail "Ctrl+C copied '$copied', not '$firstLine'"

# The whole text, line ends as in the file (CR LF), compared byte for byte.
x key ctrl+a ctrl+c
sed 's/$/\r/' "$logical" >"$work/expected.txt"
wholeCopied() { timeout 10 xclip -o -selection clipboard >"$work/copied.txt" 2>/dev/null && cmp -s "$work/expected.txt" "$work/copied.txt"; }
waitFor 10 wholeCopied || fail "Ctrl+A, Ctrl+C copied another text: $(diff <(tr -d '\r' <"$work/expected.txt") <(tr -d '\r' <"$work/copied.txt") | head -5)"
# The bytes themselves for a program that asks for them.
timeout 10 xclip -o -selection clipboard -t application/x-iran-system >"$work/bytes.is"
cmp -s "$visual" "$work/bytes.is" || fail "the bytes on the clipboard are not the file's"

closeAndWait "$window" "$app"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ ! -s "$work/program.err" ] || fail "the program reported: $(cat "$work/program.err")"
echo "PASS: a word and a line on PRIMARY, the line and the whole text on CLIPBOARD, in logical order"
