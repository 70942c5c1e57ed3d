#!/usr/bin/env bash
# The dialog gallery as a developer meets it: the real program on an X
# server of its own (Xvfb), the arguments typed into its page from the
# keyboard, the operation called, Qt's real dialog answered, and the values
# the gallery reports for the call checked (it writes each call to its
# standard output as "  name = value" lines). One operation per run:
#   gallery_e2e.sh PROGRAM OUTPUT-FOLDER open|save|filetitle|colour|font|print|pagesetup
# Screenshots of the dialog and of the page after the call are left in the
# output folder. Every wait is bounded: the test fails rather than hangs.
set -euo pipefail
program=$1 out=$2 operation=$3
mkdir -p "$out"
work=$(mktemp -d "/tmp/zv gallery.XXXXXX")
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($operation): $*" >&2
  echo "--- the gallery's report:" >&2
  cat "$work/calls.log" >&2 || true
  exit 1
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS LANG LANGUAGE

source "$(dirname "$0")/x_server.sh"
startXvfb 1280x800

files="$work/files dir"
mkdir -p "$files"
printf 'a letter\n' >"$files/letter one.txt"
printf '# notes\n' >"$files/notes.md"

"$program" >"$work/calls.log" 2>"$work/program.log" &
app=$!
pids+=($app)
waitFor 15 findWindow "$app" '^Zarvelin dialogs$' || fail "no window titled 'Zarvelin dialogs' appeared: $(cat "$work/program.log")"

gallery() { x windowfocus --sync "$window" 2>/dev/null || true; }
# Alt+letter goes to the argument whose label has that mnemonic.
setField() { gallery; x key "alt+$1" ctrl+a; x type --delay 5 "$2"; }
page() { gallery; x key "ctrl+$1"; sleep 0.2; }

calls() { grep -cE '^VB[A-Za-z]+ (=|raised)' "$work/calls.log" || true; }
madeCalls=0
# Calls the page's operation; with `dialog`, waits for the dialog to show.
call() {
  gallery
  x key ctrl+Return
  madeCalls=$((madeCalls + 1))
  if [ "${1:-}" = dialog ]; then
    waitFor 10 findDialog "$app" "$window" || fail "no dialog appeared for call $madeCalls"
    x windowfocus --sync "$dialog" 2>/dev/null || true
    sleep 0.3
  fi
}
dialogGone() { ! x search --all --onlyvisible --pid "$app" --name '.' 2>/dev/null | grep -vxq "$window"; }
reported() { [ "$(calls)" -ge "$madeCalls" ]; }
waitReport() { waitFor 10 reported || fail "call $madeCalls was not reported"; }
# The value the last reported call gave `name`.
value() {
  awk -v name="$1" '
    /^VB[A-Za-z]+ (=|raised)/ { delete seen; block = 1 }
    block && index($0, "  " name " = ") == 1 { seen[name] = substr($0, length(name) + 6) }
    END { if (name in seen) print seen[name]; else print "(not reported)" }' "$work/calls.log"
}
expect() {
  local got
  got=$(value "$1")
  [ "$got" = "$2" ] || fail "after call $madeCalls, $1 is $got, not $2"
}
shoot() { import -window root "$out/$1.png"; }
# Whether the pixel at (x, y) of `window` has the colour RRGGBB.
pixelIs() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(x getwindowgeometry --shell "$1")"
  [ "$(import -window root -crop "1x1+$((X + $2))+$((Y + $3))" -depth 8 txt:- 2>/dev/null |
       grep -o '#[0-9A-F]\{6\}' | head -1)" = "#$4" ]
}
# Presses a key in the dialog until it closes (a first Return may only
# close a completion list).
answer() {
  local attempt
  for attempt in 1 2 3; do
    x key "$1"
    waitFor 3 dialogGone && return 0
  done
  fail "the dialog stayed open after $1"
}

case $operation in
open)
  page 1
  setField n "$files"
  setField l "Text (*.txt)|*.txt|All|*.*"
  call dialog
  shoot open-dialog
  x type --delay 10 "letter one.txt"
  answer Return
  waitReport
  expect result True
  expect fileName "\"$files/letter one.txt\""
  expect FileTitle '"letter one.txt"'
  expect Filter '"Text (*.txt)\0*.txt"'
  expect FilterIndex 1
  expect flags 0x00001000
  expect APIReturn 1
  expect ExtendedError 0
  # The second pair shows every file; its pattern comes back with it.
  setField i 2
  call dialog
  x type --delay 10 "notes.md"
  answer Return
  waitReport
  expect fileName "\"$files/notes.md\""
  expect Filter '"All\0*.*"'
  expect FilterIndex 2
  shoot open
  # Cancel empties the texts and gives the index -1.
  call dialog
  answer Escape
  waitReport
  expect result False
  expect fileName '""'
  expect FileTitle '""'
  expect Filter '""'
  expect FilterIndex -1
  expect flags 0x00000000
  expect APIReturn 0
  expect ExtendedError 0
  ;;
save)
  page 2
  setField n "$files"
  setField e txt
  call dialog
  shoot save-dialog
  x type --delay 10 "new letter"
  answer Return
  waitReport
  expect result True
  expect fileName "\"$files/new letter.txt\""
  expect FileTitle '"new letter.txt"'
  flags=$(value flags)
  (( (flags & 0x6) == 0x6 )) || fail "the save dialog's flags $flags lack the overwrite prompt and the hidden read-only box"
  expect APIReturn 1
  # An existing name asks before it is taken; the wrapper writes no file.
  call dialog
  x type --delay 10 "letter one.txt"
  x key Return
  prompt=""
  findPrompt() {
    prompt=$(x search --all --onlyvisible --pid "$app" --name '.' 2>/dev/null | grep -vx "$window" | grep -vx "$dialog" | head -1 || true)
    [ -n "$prompt" ]
  }
  waitFor 5 findPrompt || fail "no overwrite prompt for an existing file"
  shoot save-prompt
  x windowfocus --sync "$prompt" 2>/dev/null || true
  x key alt+y
  waitFor 5 dialogGone || fail "the save dialog stayed open after the prompt was answered"
  waitReport
  expect result True
  expect fileName "\"$files/letter one.txt\""
  [ "$(cat "$files/letter one.txt")" = "a letter" ] || fail "the chosen file was written"
  [ ! -e "$files/new letter.txt" ] || fail "a file was made for the chosen name"
  shoot save
  ;;
filetitle)
  page 3
  setField s "/tmp/some dir/report.final.txt"
  call
  waitReport
  expect result '"report.final.txt"'
  expect APIReturn 0
  expect ExtendedError 0
  setField s "/tmp/some dir/"
  call
  waitReport
  expect result '""'
  shoot filetitle
  ;;
colour)
  page 4
  # A custom colour the caller sets is offered by the dialog and kept.
  setField i 3
  setField v "#00FF00"
  gallery
  x key alt+t
  waitFor 5 grep -q '^CustomColor(3) = 65280 (#00FF00)$' "$work/calls.log" || fail "CustomColor(3) was not set"
  setField c "#336699"
  # FullOpen is ticked with Space, two Tabs after Color. (Its label's Alt+F
  # clicks it too, but when the button's 100 ms animation ends: a call
  # made before then does not see the tick.)
  gallery
  x key alt+c Tab Tab space
  call dialog
  shoot colour-dialog
  x key alt+h ctrl+a
  x type --delay 10 "#FF8000"
  x key Tab alt+a
  # The first custom cell turns orange once the colour is added.
  waitFor 5 pixelIs "$dialog" 24 273 FF8000 || fail "the colour was not added to the custom colours"
  shoot colour-added
  answer Return
  waitReport
  expect result True
  expect Color '33023 (#FF8000)'
  expect 'CustomColor(0)' '33023 (#FF8000)'
  expect 'CustomColor(3)' '65280 (#00FF00)'
  expect APIReturn 1
  shoot colour
  call dialog
  answer Escape
  waitReport
  expect result False
  expect Color '-1 (no colour)'
  expect 'CustomColor(0)' '33023 (#FF8000)'
  expect ExtendedError 0
  ;;
font)
  page 5
  setField n "DejaVu Sans"
  setField z 10.5
  call dialog
  shoot font-dialog
  x key alt+y ctrl+a
  x type --delay 10 Bold
  x key alt+s ctrl+a
  x type --delay 10 14
  answer Return
  waitReport
  expect result True
  expect 'CurFont.Name' '"DejaVu Sans"'
  expect 'CurFont.Size' 14
  expect 'CurFont.Bold' True
  expect 'CurFont.Weight' 700
  expect 'CurFont.Italic' False
  expect PrinterDC 0
  flags=$(value flags)
  (( (flags & 0x41) == 0x41 )) || fail "the font dialog's flags $flags lack screen fonts and the logical font start"
  expect APIReturn 1
  expect ExtendedError 0
  shoot font
  ;;
print)
  page 6
  setField r 1
  setField f 2
  setField t 3
  call dialog
  pdf="$files/test page.pdf"
  # Two collated copies: the copies box and the collate box have no keys
  # of their own and are clicked, once the dialog has unfolded its options
  # and drawn the copies box (white) where it is clicked.
  waitFor 10 pixelIs "$dialog" 391 223 FFFFFF || fail "the print dialog did not show its copies box"
  x mousemove --window "$dialog" 375 223 click 1
  x key ctrl+a
  x type 2
  x mousemove --window "$dialog" 320 250 click 1
  # Then the PDF printer's file.
  x key alt+f ctrl+a
  x type --delay 5 "$pdf"
  sleep 0.3
  shoot print-dialog
  answer Return
  waitReport
  expect result True
  expect PrintRange 1
  expect FromPage 2
  expect ToPage 3
  expect Copies 2
  expect Collate True
  expect APIReturn 1
  expect ExtendedError 0
  expect 'test page' '4 pages printed: pages 2 to 3, 2 copies'
  expect 'DeleteDC(hdc)' True
  shoot print
  [ -s "$pdf" ] || fail "no PDF was printed"
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
  [ "$pages" = 4 ] || fail "the PDF has $pages pages, not 4"
  # Collated: pages 2 and 3 of the first copy, then of the second.
  expected=("Page 2 of 3|Copy 1 of 2" "Page 3 of 3|Copy 1 of 2" "Page 2 of 3|Copy 2 of 2" "Page 3 of 3|Copy 2 of 2")
  for n in 1 2 3 4; do
    text=$(pdftotext -f $n -l $n "$pdf" -)
    IFS='|' read -r pageLine copyLine <<<"${expected[n - 1]}"
    grep -qF "$pageLine" <<<"$text" || fail "PDF page $n does not say '$pageLine': $text"
    grep -qF "$copyLine" <<<"$text" || fail "PDF page $n does not say '$copyLine': $text"
    grep -qF "Chosen: pages 2 to 3" <<<"$text" || fail "PDF page $n does not name the range: $text"
    # The Persian line as a reader finds it: presentation forms, folded
    # to letters.
    python3 -c '
import sys, unicodedata
text = unicodedata.normalize("NFKC", sys.stdin.read())
missing = [w for w in ("چاپ", "آزمایشی") if w not in text]
sys.exit("missing " + ", ".join(missing) + " in " + repr(text) if missing else 0)' <<<"$text" ||
      fail "PDF page $n lacks the Persian line"
  done
  pdftoppm -r 60 -f 1 -l 1 -png "$pdf" "$out/print-pdf"
  ;;
pagesetup)
  page 7
  setField u 1
  setField t 20
  setField l 15
  call dialog
  # Landscape has no key of its own: it is clicked once its round box is
  # drawn (white), until its dot shows.
  waitFor 10 pixelIs "$dialog" 30 201 FFFFFF || fail "the page setup dialog did not show its orientation"
  landscapeChosen() { ! pixelIs "$dialog" 30 201 FFFFFF; }
  for attempt in 1 2 3; do
    x mousemove --window "$dialog" 30 201 click 1
    waitFor 3 landscapeChosen && break
  done
  landscapeChosen || fail "landscape could not be chosen"
  shoot pagesetup-dialog
  answer Return
  waitReport
  expect result True
  expect TopMargin 20
  expect LeftMargin 15
  expect Orientation 2
  expect PaperSize 9
  expect APIReturn 0
  expect ExtendedError 0
  shoot pagesetup
  ;;
*)
  fail "no such operation: $operation"
  ;;
esac

kill -0 "$app" 2>/dev/null || fail "the gallery ended: $(cat "$work/program.log")"
echo "PASS: $operation"
