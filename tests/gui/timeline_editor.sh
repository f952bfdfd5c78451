#!/usr/bin/env bash
# The timeline as a person uses it, through the built plug-in: hostsim runs Setup on
# a show, the editor opens, real pointer input (xdotool: press, moves at least 20 ms
# apart, release) scrubs, drags and shifts keys, drops a key off the track and moves
# rows; the editor is closed with Apply and the block Setup hands back is read with
# the tool. Screenshots of the timeline go to the shots folder for a person to look
# at. Every wait has a bound; a failure prints what was seen and keeps a screenshot.
set -u
hostsim=$(realpath "$1") wine_run=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4")
shots=$(realpath -m "$5")
work=$(mktemp -d)
runner=""
trap 'cleanup' EXIT
cleanup() {
  [ -n "$runner" ] && kill "$runner" 2>/dev/null
  rm -rf "$work"
}
command -v xdotool >/dev/null || { echo "xdotool is missing"; exit 1; }
command -v import >/dev/null || { echo "ImageMagick is missing"; exit 1; }
mkdir -p "$shots"
picturesWin="Z:${pictures//\//\\}"

fail() {
  echo "timeline: $1"
  [ -f "$work/hostsim.log" ] && cat "$work/hostsim.log"
  import -window root "$shots/timeline_failure.png" 2>/dev/null
  echo "screen kept in $shots/timeline_failure.png"
  exit 1
}

# show NAME PYTHON-EXPRESSION: a show of picture files from the demo folder, written
# as JSON and built into NAME.twk by the tool.
show() {
  python3 - "$work/$1.json" "$picturesWin" "$2" <<'EOF'
import json, sys
out, folder, expression = sys.argv[1], sys.argv[2], sys.argv[3]
def key(frame, x=320, y=240, w=96, h=96, rotation=0, amount=0):
    return {"frame": frame, "x": x, "y": y, "width": w, "height": h, "rotation": rotation, "amount": amount}
def picture(name, keys, effect="normal", locked=False):
    return {"file": folder + "\\" + name + ".tga", "effect": effect, "locked": locked, "keys": keys}
show = eval(expression)
json.dump(show, open(out, "w"))
EOF
  (cd "$work" && timeout 60 "$wine_run" "$tool" build "$1.json" -o "$1.twk" >/dev/null 2>&1) || fail "could not build the show $1"
}

# open_editor SHOW: Setup on the show; waits until the timeline is on the screen and
# sets TX TY (its client area's top-left on the screen), TW, TH and B (the editor's
# client bottom on the screen).
open_editor() {
  rm -f "$work/out.twk"
  (cd "$work" && exec timeout 120 "$wine_run" "$hostsim" --selector setup --block "$1.twk" --save-block out.twk \
    --total "${TOTAL:-300}" >"$work/hostsim.log" 2>&1) &
  runner=$!
  local editor="" _
  for _ in $(seq 150); do
    editor=$(xdotool search --name "Trundlewick" 2>/dev/null | head -n1)
    [ -n "$editor" ] && break
    sleep 0.2
  done
  [ -n "$editor" ] || fail "the editor did not open"
  find_timeline || fail "the timeline did not appear"
  eval "$(xdotool getwindowgeometry --shell "$editor")"
  B=$((Y + HEIGHT - 4))
  EDITOR=$editor
}

# find_timeline [MIN-HEIGHT]: waits until the timeline stands on the screen, painted
# (and at least that high), and sets TX TY (its client area's top-left on the screen),
# TW and TH. The views are unnamed pop-ups; the timeline is the one lowest down.
find_timeline() {
  local timeline="" _ x y w h
  for _ in $(seq 100); do
    timeline=$(for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      xdotool getwindowgeometry --shell "$w" 2>/dev/null | tr '\n' ' '; echo; done |
      awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
             if (v["HEIGHT"] > 30 && v["HEIGHT"] < 300 && v["WIDTH"] > 100 && v["Y"] > best) { best = v["Y"]; line = v["X"] " " v["Y"] " " v["WIDTH"] " " v["HEIGHT"] } }
           END { print line }')
    if [ -n "$timeline" ]; then
      read -r x y w h <<<"$timeline"
      [ "$h" -ge "${1:-0}" ] && timeline_painted "$timeline" && break
    fi
    timeline=""
    sleep 0.2
  done
  [ -n "$timeline" ] || return 1
  TX=$((x + 1)) TY=$((y + 1)) TW=$w TH=$h  # inside the border
}

# The row of a shown timeline is cyan or yellow somewhere along its middle.
timeline_painted() {
  local x y w h
  read -r x y w h <<<"$1"
  import -window root -crop "${w}x1+${x}+$((y + 23))" "$work/row.png" 2>/dev/null || return 1
  convert "$work/row.png" -unique-colors txt:- 2>/dev/null | grep -qiE '#00FFFF|#FFFF00'
}

# frame_x FRAME: client x of a frame at 60 pixels a second (a 300-frame show at 29.97).
frame_x() { echo $((4 + $1 * 60 / ${SCALE:-30})); }
row_y() { echo $((22 + 15 * $1)); }

# move_to X Y: moves the pointer and waits until it is there (xdotool's --sync would
# wait for ever for a move to where the pointer already is).
move_to() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return
  xdotool mousemove --sync "$1" "$2"
}

# drag X1 Y1 X2 Y2 [shift]: press, move in steps at least 20 ms apart, release, all in
# the timeline's client coordinates.
drag() {
  local x1=$(($1 + TX)) y1=$(($2 + TY)) x2=$(($3 + TX)) y2=$(($4 + TY)) i
  move_to "$x1" "$y1"
  sleep 0.05
  [ "${5:-}" = shift ] && xdotool keydown shift
  xdotool mousedown 1
  for i in 1 2 3 4 5 6; do
    sleep 0.03
    move_to $((x1 + (x2 - x1) * i / 6)) $((y1 + (y2 - y1) * i / 6))
  done
  sleep 0.05
  xdotool mouseup 1
  [ "${5:-}" = shift ] && xdotool keyup shift
  sleep 0.3
}

click_at() {
  move_to "$1" "$2"
  sleep 0.05
  xdotool click 1
  sleep 0.4
}

# The expand button stands left of the timeline, near the editor's bottom edge; the
# expanded timeline is taller.
expand() {
  local before=$TH
  click_at $((TX - 1 - 14)) $((B - 22))
  find_timeline $((before + 15)) || fail "the timeline did not expand"
}

press_key() {
  move_to $((TX + 200)) $((TY - 200))  # over the stage
  xdotool key "$1"
  sleep 0.4
}

# key_options KEY: a right click where the pointer is opens the key's options in the
# stage; waits until the stage shows them, then answers with the key.
key_options() {
  local _ opened=""
  import -window root -crop 300x300+$((TX - 200))+$((TY - 400)) "$work/before.png"
  xdotool click 3
  for _ in $(seq 50); do
    sleep 0.1
    import -window root -crop 300x300+$((TX - 200))+$((TY - 400)) "$work/after.png"
    [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" != 0 ] && opened=yes && break
  done
  [ -n "$opened" ] || fail "the key options did not open"
  xdotool key "$1"
  sleep 0.4
}

# apply: Ctrl+Q applies and closes; waits for Setup to hand the block back.
apply() {
  press_key ctrl+q
  local _
  for _ in $(seq 300); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
  wait "$runner" 2>/dev/null
  runner=""
  grep -q "Setup: result 0" "$work/hostsim.log" || fail "Apply did not end Setup with 0"
  (cd "$work" && timeout 60 "$wine_run" "$tool" info out.twk --json >"$work/out.json" 2>/dev/null) ||
    fail "the applied block could not be read"
}

# frames P: the frames of picture P's keys in the applied block; files: the order of
# the pictures by their file names.
frames() { python3 -c "import json,sys; print(' '.join(str(k['frame']) for k in json.load(open(sys.argv[1]))['pictures'][$1]['keys']))" "$work/out.json"; }
files() { python3 -c "import json,sys,ntpath; print(' '.join(ntpath.basename(p['file']).split('.')[0] for p in json.load(open(sys.argv[1]))['pictures']))" "$work/out.json"; }

expect() {  # expect WHAT GOT WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  echo "timeline: $1: $2"
}

shot() { import -window root -crop "$((TW + 40))x$((TH + 40))+$((TX - 30))+$((TY - 20))" "$shots/$1.png"; }

# Four pictures with keys at 0, 30, 60, 90 and 120, worked one after the other in the
# expanded layout: a click on a row's empty part selects its picture.
FIVE_KEYS='{"length": 300, "pictures": [picture(n, [key(0, 100), key(30, 150), key(60, 200), key(90, 250), key(120, 300)]) for n in ["sun", "ring", "star", "lens"]]}'
show keys "$FIVE_KEYS"
open_editor keys
expand
select_row() { click_at $((TX + $(frame_x 250))) $((TY + $(row_y "$1"))); }
# Dragging a key from frame 30 to 75 moves it there and nothing else.
drag "$(frame_x 30)" "$(row_y 0)" "$(frame_x 75)" "$(row_y 0)"
# With Shift, every later key moves by the same amount.
select_row 1
drag "$(frame_x 60)" "$(row_y 1)" "$(frame_x 90)" "$(row_y 1)" shift
# A key dropped off the track at its start is gone.
select_row 2
drag "$(frame_x 120)" "$(row_y 2)" 1 "$(row_y 2)"
# A scrub sets the time where the button is released: Enter stores a key there.
select_row 3
drag "$(frame_x 100)" "$(row_y 3)" "$(frame_x 150)" "$(row_y 3)"
press_key Return
apply
expect "a key dragged from 30 to 75" "$(frames 0)" "0 60 75 90 120"
expect "a Shift-drag of the key at 60 to 90" "$(frames 1)" "0 30 90 120 150"
expect "a key dragged off the track" "$(frames 2)" "0 30 60 90"
expect "a key stored after scrubbing to 150" "$(frames 3)" "0 30 60 90 120 150"

# Undo gives back exactly the keys there were: after a drag between neighbours, after
# a drag past a neighbour (a key recorded as deleted and one as added: two Undos), and
# the key options dialog records its entry only when it is confirmed.
show undo '{"length": 300, "pictures": [picture("sun", [key(0, 100), key(30, 150, 7, 90, 80, 15, 40), key(60, 200), key(90, 250), key(120, 300)])]}'
open_editor undo
drag "$(frame_x 30)" "$(row_y 0)" "$(frame_x 45)" "$(row_y 0)"
press_key ctrl+z
drag "$(frame_x 30)" "$(row_y 0)" "$(frame_x 75)" "$(row_y 0)"
press_key ctrl+z
press_key ctrl+z
# Opened and cancelled: nothing recorded, so Undo takes back the drag before it.
drag "$(frame_x 90)" "$(row_y 0)" "$(frame_x 100)" "$(row_y 0)"
key_options Escape
press_key ctrl+z
# Opened and confirmed: recorded, so Undo takes back the (unchanged) options, not the drag.
drag "$(frame_x 120)" "$(row_y 0)" "$(frame_x 110)" "$(row_y 0)"
key_options Return
press_key ctrl+z
apply
expect "Undo after drags and the key options" "$(frames 0)" "0 30 60 90 110"
key1=$(python3 -c "import json,sys; k=json.load(open(sys.argv[1]))['pictures'][0]['keys'][1]; print(k['x'], k['y'], k['width'], k['height'], k['rotation'], k['amount'])" "$work/out.json")
expect "the key dragged twice and undone" "$key1" "150.0 7.0 90.0 80.0 15.0 40.0"

# Rows: the first key of a row, dragged to another row, moves its picture.
ROWS='{"length": 300, "pictures": [picture(n, [key(0, 100 + 40 * i)]) for i, n in enumerate(["sun", "ring", "star", "lens", "tiles"])]}'
show rows "$ROWS"
open_editor rows
expand
drag "$(frame_x 1)" "$(row_y 4)" "$(frame_x 1)" "$(row_y 1)"
apply
expect "row 4 moved to row 1" "$(files)" "sun ring tiles star lens"
open_editor rows
expand
drag "$(frame_x 1)" "$(row_y 1)" "$(frame_x 1)" "$(row_y 3)"
apply
expect "row 1 moved to row 3" "$(files)" "sun star lens ring tiles"

# Thirty pictures: every row can be scrolled to. The scroll bar's down arrow takes the
# last rows into view; the first key of row 29 dropped on row 26 moves that picture.
THIRTY='{"length": 300, "pictures": [picture(["sun", "ring", "star", "lens", "tiles"][i % 5], [key(0, 100 + i)]) for i in range(30)]}'
show thirty "$THIRTY"
open_editor thirty
expand
for _ in 1 2 3 4 5 6 7 8; do click_at $((TX + TW - 10)) $((TY + TH - 26)); done
CH=$((TH - 2 - 16)) SCROLLED=$((15 * 30 + 20 - CH))  # the vertical scroll at its end
drag "$(frame_x 1)" $(($(row_y 29) - SCROLLED)) "$(frame_x 1)" $(($(row_y 26) - SCROLLED))
shot timeline_thirty_scrolled
apply
# The pictures are told apart by their first key's x: 100 + their first place.
last=$(python3 -c "import json,sys; print(' '.join(str(int(p['keys'][0]['x']) - 100) for p in json.load(open(sys.argv[1]))['pictures'][24:]))" "$work/out.json")
expect "row 29 moved to row 26 after scrolling" "$last" "24 25 26 29 27 28"

# A long show: the horizontal bar reaches the last frames, and a key there can be
# dragged, never beyond the show's last frame.
LONG='{"length": 1800, "pictures": [picture("sun", [key(0), key(1790, 100)])]}'
show long "$LONG"
TOTAL=1800 open_editor long
for _ in 1 2 3 4 5 6 7 8 9 10; do click_at $((TX + TW - 2 - 16 - 16 - 4)) $((TY + TH - 10)); done
CW=$((TW - 2 - 16)) SCROLLED=$((3610 - CW))
drag $(($(frame_x 1790) - SCROLLED)) "$(row_y 0)" $((CW - 3)) "$(row_y 0)"
shot timeline_long_scrolled
apply
expect "the last key dragged to the end of the show" "$(frames 0)" "0 1799"

# Eight pictures with holds, crowded keys, brushes and a locked picture, collapsed and
# expanded; then Enlarge and Contract change the ruler.
EIGHT='{"length": 300, "pictures": [
  picture("sun", [key(0, 100), key(30, 200), key(120, 300), key(200, 300)]),
  picture("ring", [key(0, 140), key(90, 140), key(91, 150), key(150, 300)], "blur"),
  picture("star", [key(0), key(60, 180)], "pixelate"),
  picture("lens", [key(0), key(45, 220), key(240, 400)], "darken"),
  picture("tiles", [key(0), key(120, 300), key(180, 300)], "lighten", True),
  picture("sun", [key(0, 250), key(150, 250), key(250, 350)], "tint"),
  picture("ring", [key(0), key(210, 100)], "no colour"),
  picture("star", [key(0), key(100, 50), key(104, 60), key(280, 70)])]}'
show eight "$EIGHT"
open_editor eight
shot timeline_collapsed
# Collapsed, the first key starts no drag: a press there moves neither key nor row.
drag "$(frame_x 1)" "$(row_y 0)" "$(frame_x 50)" "$(row_y 1)"
expand
shot timeline_expanded
# The ruler's first cells: the same cells, labelled with other times at another scale.
ruler() { import -window root -crop "200x14+${TX}+${TY}" "$work/ruler_$1.png"; }
ruler before
press_key comma
find_timeline 100 || fail "the timeline is gone after Enlarge"
ruler enlarged
shot timeline_enlarged
press_key period
press_key period
find_timeline 100 || fail "the timeline is gone after Contract"
ruler contracted
shot timeline_contracted
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" != 0 ]; }
differs "$work/ruler_before.png" "$work/ruler_enlarged.png" || fail "Enlarge did not change the ruler"
differs "$work/ruler_enlarged.png" "$work/ruler_contracted.png" || fail "Contract did not change the ruler"
echo "timeline: Enlarge and Contract changed the ruler"
apply
expect "the first key pressed in the collapsed layout" "$(frames 0) / $(files)" \
  "0 30 120 200 / sun ring star lens tiles sun ring star"
expect "nothing moved by looking" "$(frames 1)" "0 90 91 150"
echo "timeline: screenshots in $shots"
