#!/usr/bin/env bash
# The trundlewick tool run as a user runs it: tool_test.sh GROUP TOOL SOURCE_DIR WORK_DIR.
# Fixture pictures are drawn here with ImageMagick, small enough to show each fault.
set -uo pipefail
group=$1 tool=$2 src=$3 work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config   # the engine's settings at their defaults
mkdir -p "$XDG_CONFIG_HOME"
failures=0
check() {  # check DESCRIPTION CONDITION...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
pixels() { tail -c +55 "$1"; }   # a 32-bit BMP's rows, after its 54-byte header
same_pixels() { cmp -s <(pixels "$1") <(pixels "$2"); }
differs() { ! cmp -s "$1" "$2"; }
# A command's prefix to run it on one core: the first this test may use (a CI's CPU
# set may lack core 0).
one_core=(taskset -c "$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')")
# Waits at most a minute for a background process of its own session, then ends
# that session; returns the process's status (137 when it had to be ended).
wait_bounded() {
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$1" 2>/dev/null && { echo "still running after a minute: $1"; kill -KILL -- -"$1"; }
  wait "$1"
}

# A show of two pictures, one moving and rotating over the source, one tint brush:
# make_show FOLDER [LENGTH].
make_show() {
  local folder=${1//\\/\\\\}  # a Windows folder's backslashes, escaped for JSON
  local length=${2:-6}
  convert -size 24x16 gradient:yellow-green -alpha set -channel A -evaluate set 70% +channel "$work/a.tga"
  convert -size 20x20 xc:white "$work/b.bmp"
  cat >"$work/show.json" <<JSON
{"stamp": 4660, "length": $length, "videoColors": true, "softEdges": true,
 "background": "", "soundTrack": "Z:\\\\sounds\\\\theme.wav",
 "pictures": [
  {"file": "${folder}a.tga", "keys": [
    {"frame": 0, "x": 100, "y": 120, "width": 200, "height": 140, "rotation": 0, "amount": 10},
    {"frame": 5, "x": 500, "y": 300, "width": 120, "height": 300, "rotation": 200, "amount": 40,
     "ease": {"type": "In", "speed": 30, "curves": false}}]},
  {"file": "${folder}b.bmp", "effect": "tint", "tint": "#3366ff", "locked": true, "keys": [
    {"frame": 0, "x": 320, "y": 240, "width": 300, "height": 200, "amount": 75,
     "reserved": {"word1": 7, "marked": 1}}]}]}
JSON
  "$tool" build "$work/show.json" -o "$work/show.twk"
}

case $group in
help)
  for c in render decode info build demo preview; do
    out=$("$tool" $c --help); check "$c --help" test $? -eq 0
    check "$c --help shows its usage" grep -q "usage: trundlewick $c" <<<"$out"
  done
  ;;

errors)
  make_show "$work/" || exit 1
  head -c 700 show.twk >cut.twk                       # the size field claims more
  printf 'not a show at all, just some text that is long enough to be a header....%.0s' {1..6} >text.twk
  convert -size 8x8 xc:red -compress RLE rle.tga          # a compressed Targa is refused
  mkdir -p clip && convert -size 8x8 xc:blue clip/00002.bmp && echo damaged >clip/00003.bmp
  sed 's/"x": 100/"x": "left"/' show.json >bad.json
  head -c 40 show.json >broken.json
  sed 's/"effect": "tint"/"efect": "tint"/' show.json >misspelt.json
  sed 's/"amount": 10}/"amount": 10, "colour": 3}/' show.json >stranger.json
  sed 's/"frame": 5/"frame": 0/' show.json >sameframe.json
  sed 's/"frame": 0, "x": 100/"frame": 9, "x": 100/' show.json >backwards.json
  sed 's/"stamp": 4660/"stamp": 4660, "aspect": "3:2"/' show.json >aspect.json
  touch in-the-way
  head -c 100 show.json >short.raw                        # less than one 8x8 raw frame
  echo '{"length": 4, "pictures": []}' >nopics.json        # its length is the JSON's alone
  # exit status | message on stderr | command
  while IFS='|' read -r status message args; do
    err=$(eval "\"$tool\" $args" 2>&1 >/dev/null); got=$?
    check "$args: exit $status" test "$got" -eq "$status"
    check "$args: says '$message'" grep -qF -- "$message" <<<"$err"
    check "$args: one line" test "$(wc -l <<<"$err")" -eq 1
    check "$args: no partial file left" test -z "$(find . -name '*.part')"
  done <<'CASES'
1|missing.twk: cannot open: No such file or directory|render missing.twk -o out
1|cut.twk: damaged show: it should hold|render cut.twk -o out
1|text.twk: not a show file|info text.twk
2|render: unknown option --sparkle|render show.twk -o out --sparkle
2|--size 0x10: expected WxH|render show.twk -o out --size 0x10
2|--raw-in needs --size|render show.twk --raw-in --raw-out
2|render: the show (-) and the --raw-in frames cannot both come from stdin|render - --raw-in --size 8x8 -o out <show.twk
2|--clip in/%s.bmp: the pattern needs exactly one %d|render show.twk -o out --clip in/%s.bmp
2|unknown command frobnicate|frobnicate
1|rle.tga: Can't read compressed images|decode rle.tga out.bmp
1|nothing.bmp: Can't open graphics file|decode nothing.bmp out.bmp
1|frame 3: clip/00003.bmp: Can't read image file|render show.twk -o out --clip clip/%05d.bmp --frames 2:4 --jobs 1
1|frame 3: clip/00003.bmp: Can't read image file|render show.twk -o out --clip clip/%05d.bmp --frames 2:5 --jobs 3
1|frame 1: clip/00001.bmp: Can't open graphics file (clip/00002.bmp exists: give --start-number 1)|render show.twk -o out --clip clip/%05d.bmp --frames 1:2
1|stdin: the raw input is empty: no frame rendered|render show.twk -o out --raw-in --size 8x8 --jobs 1 </dev/null
1|stdin: the raw input is empty: no frame rendered|render show.twk --raw-out --raw-in --size 8x8 --jobs 3 </dev/null
1|stdin: the raw input ends 100 bytes into its first frame, less than one 8x8 frame (256 bytes)|render show.twk -o out --raw-in --size 8x8 --frames 2:4 <short.raw
2|--frames 0:9: the show has 6 frames, 0 to 5|render show.twk -o out --frames 0:9
2|--frames 6:6: the show has 6 frames|render show.twk -o out --frames 6
2|--frames 0:5: the show has 4 frames, 0 to 3|render nopics.json -o out --frames 0:5
2|--aspect 5:4: expected 4:3 or 16:9|render show.twk -o out --aspect=5:4
2|--quiet takes no value|render show.twk -o out --quiet=yes
2|--start-number goes with --clip|render show.twk -o out --start-number 1
2|--fields: a frame of 31 lines cannot be split|render show.twk -o out --fields upper --size 40x31
1|in-the-way: cannot make the folder|render show.twk -o in-the-way
1|/proc/self: cannot write into the folder|render show.twk -o /proc/self
2|--at 6: the show has 6 frames|info show.twk --at 6
1|misspelt.json: pictures[1].efect: unknown key, did you mean effect?|build misspelt.json -o bad.twk
1|stranger.json: pictures[0].keys[0].colour: unknown key|build stranger.json -o bad.twk
1|sameframe.json: pictures[0].keys[1].frame: 0 is the frame of the key before it|build sameframe.json -o bad.twk
1|backwards.json: pictures[0].keys[1].frame: 5 comes before the key before it (9)|build backwards.json -o bad.twk
1|aspect.json: aspect: expected "4:3" or "16:9"|render aspect.json -o out
1|misspelt.json: pictures[1].efect: unknown key|render misspelt.json -o out
2|decode: out.gif: the name must end in .bmp, .tga or .png|decode rle.tga out.gif
1|bad.json: pictures[0].keys[0].x: expected a number|build bad.json -o bad.twk
1|broken.json: not valid JSON|build broken.json -o bad.twk
CASES
  ;;

decode)
  # Each format the readers take, against the same 24-bit picture written as BMP.
  convert -size 17x9 gradient:red-blue -type TrueColor bmp3:ref.bmp
  convert ref.bmp -type TrueColor -compress None ref.tga
  convert ref.bmp -depth 8 -compress None ref.tif
  convert ref.bmp ref.psd
  "$tool" decode ref.bmp ref-out.bmp; check "decode BMP" test $? -eq 0
  "$tool" decode ref.tga ref.tga.bmp; check "decode a Targa from elsewhere" test $? -eq 0
  for f in ref.tif ref.psd; do
    "$tool" decode "$f" "$f.bmp"; check "decode $f" test $? -eq 0
    check "$f has the BMP's pixels" same_pixels ref-out.bmp "$f.bmp"
  done
  # PNG both ways, against ImageMagick's reading of the same pixels.
  convert ref.bmp ref.png
  "$tool" decode ref.png ref-png.png; check "decode a PNG from elsewhere to PNG" test $? -eq 0
  "$tool" decode ref.bmp ref-bmp.png; check "decode BMP to PNG" test $? -eq 0
  for f in ref-png.png ref-bmp.png; do
    check "$f is a PNG" test "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 89504e47
    check "$f holds the BMP's pixels" cmp -s <(convert ref.bmp -depth 8 rgb:-) <(convert "$f" -depth 8 rgb:-)
  done
  "$tool" decode ref.bmp alpha.png --as-loaded --no-blur --no-video-colors
  check "--as-loaded PNG keeps the clear border" test "$(convert alpha.png -format '%[fx:int(255*p{0,0}.a)]/%[fx:int(255*p{8,4}.a)]' info:)" = 0/255
  "$tool" decode ref.bmp again.tga && "$tool" decode again.tga again.bmp
  check "BMP to Targa and back keeps every byte" cmp -s ref-out.bmp again.bmp
  check "written in the picture's own depth (24 bits)" test "$(od -An -tu2 -j28 -N2 ref-out.bmp | tr -d ' ')" = 24
  "$tool" decode ref.bmp loaded.bmp --as-loaded --no-blur --no-video-colors
  check "--as-loaded writes 32 bits" test "$(od -An -tu2 -j28 -N2 loaded.bmp | tr -d ' ')" = 32
  # Inside the transparent border an opaque picture keeps alpha 255.
  check "--as-loaded: opaque inside, clear border" test "$(od -An -tu1 -j$((54 + 4 * (17 * 4 + 8) + 3)) -N1 loaded.bmp | tr -d ' ')/$(od -An -tu1 -j$((54 + 3)) -N1 loaded.bmp | tr -d ' ')" = 255/0
  convert -size 17x9 xc:white -type TrueColor bmp3:white.bmp
  "$tool" decode white.bmp video.bmp --as-loaded --no-blur
  max=$(tail -c +55 video.bmp | od -An -tu1 -v -w4 | awk '{for (i = 1; i <= 3; ++i) if ($i > m) m = $i} END {print m}')
  check "--as-loaded limits white to the video range ($max)" test "$max" -le 235
  if [ -e "$(dirname "$tool")/libKestoJpeg.so" ] || [ -e "$(dirname "$tool")/../kestojpeg/libKestoJpeg.so" ]; then
    convert ref.bmp -quality 95 ref.jpg
    "$tool" decode ref.jpg ref.jpg.bmp; check "decode JPEG" test $? -eq 0
    "$tool" decode - stdin.jpg.bmp <ref.jpg; check "decode a JPEG from stdin" cmp -s ref.jpg.bmp stdin.jpg.bmp
  fi
  ;;

roundtrip)
  make_show "$work/" || exit 1
  "$tool" info --json show.twk >first.json; check "info --json" test $? -eq 0
  "$tool" build first.json -o again.twk; check "build from info's JSON" test $? -eq 0
  check "info --json then build gives the same show bytes" cmp -s show.twk again.twk
  "$tool" info --json again.twk >second.json
  check "build then info --json gives the same JSON" cmp -s first.json second.json
  check "the stamp is kept" grep -q '"stamp": 4660' first.json
  check "the sound track survives" grep -q 'theme.wav' first.json
  check "reserved words survive" grep -q '"word1": 7' first.json
  text=$("$tool" info show.twk)
  check "info names the tint brush" grep -q "effect tint, tint #3366ff, locked, 1 key" <<<"$text"
  check "info shows the ease" grep -q "In, speed 30, no curves" <<<"$text"
  # Every picture record: 334 + 2 x 298 + 3 x 56 + the sound track's 266 + 4.
  check "the show file is the stored show's size" test "$(stat -c %s show.twk)" -eq $((334 + 596 + 168 + 266 + 4))
  "$tool" build "$src/demo/show.json" -o demo.twk; check "the demo show builds" test $? -eq 0
  ;;

sources)
  make_show "$work/" || exit 1
  convert -size 64x48 gradient:navy-orange -type TrueColor bmp3:bg.bmp
  mkdir -p clip && for i in 0 1 2 3; do cp bg.bmp clip/$i.bmp; done
  "$tool" render show.twk -o bg --background bg.bmp --frames 0:3 --quiet; check "render --background" test $? -eq 0
  "$tool" render show.twk -o clipped --clip clip/%d.bmp --frames 0:3 --quiet; check "render --clip" test $? -eq 0
  "$tool" decode bg.bmp bg32.bmp --as-loaded --no-blur --no-video-colors
  # Raw input: the same picture top line first, as ffmpeg's bgra frames are.
  for i in 0 1 2 3; do convert bg.bmp -alpha opaque -depth 8 bgra:-; done >frames.raw
  "$tool" render show.twk -o raw --raw-in --size 64x48 --frames 0:3 --quiet <frames.raw
  check "render --raw-in" test $? -eq 0
  "$tool" render show.twk --raw-out --background bg.bmp --frames 0:3 --quiet >out.raw
  for i in 0 1 2 3; do
    f=frame_0000$i.bmp
    check "frame $i: --clip equals --background" cmp -s bg/$f clipped/$f
    check "frame $i: --raw-in equals --background" cmp -s bg/$f raw/$f
  done
  check "frames move" bash -c "! cmp -s bg/frame_00000.bmp bg/frame_00003.bmp"
  convert bg/frame_00002.bmp -depth 8 bgra:- | cmp -s - <(tail -c +$((64 * 48 * 4 * 2 + 1)) out.raw | head -c $((64 * 48 * 4)))
  check "--raw-out frame 2 is the BMP's frame 2, top line first" test $? -eq 0
  "$tool" render show.twk -o black --frames 0:0 --size 40x30 --quiet
  check "no source: 40x30 frames" test "$(stat -c %s black/frame_00000.bmp)" -eq $((54 + 40 * 30 * 4))
  convert bg.bmp bg.png
  mkdir -p pngclip && cp bg.png pngclip/0.png
  "$tool" render show.twk -o bgpng --background bg.png --frames 0:0 --quiet; check "render --background PNG" test $? -eq 0
  "$tool" render show.twk -o clippng --clip pngclip/%d.png --frames 0:0 --quiet; check "render --clip PNG" test $? -eq 0
  check "a PNG background equals the BMP one" cmp -s bg/frame_00000.bmp bgpng/frame_00000.bmp
  check "a PNG clip equals the BMP background" cmp -s bg/frame_00000.bmp clippng/frame_00000.bmp
  "$tool" render show.twk -o png --background bg.png --frames 0:1 --format png --quiet
  check "--format png writes PNG frames" test "$(head -c 4 png/frame_00001.png | od -An -tx1 | tr -d ' ')" = 89504e47
  check "the PNG frame has the BMP frame's pixels" \
    cmp -s <(convert png/frame_00001.png -depth 8 rgb:-) <(convert bg/frame_00001.bmp -depth 8 rgb:-)
  "$tool" render show.twk -o tga --background bg.bmp --frames 1:1 --format tga --quiet
  check "--format tga" test -s tga/frame_00001.tga
  check "the show is drawn over the source" bash -c "! cmp -s <(tail -c +55 bg/frame_00000.bmp) <(tail -c +55 bg32.bmp)"
  ;;

jobs)
  make_show "$work/" 30 || exit 1
  "$tool" render show.twk -o one --pattern moving --size 96x64 --frames 0:9 --jobs 1 --quiet
  "$tool" render show.twk -o four --pattern moving --size 96x64 --frames 0:9 --jobs 4 --quiet
  for f in one/*.bmp; do check "--jobs 4 $(basename "$f")" cmp -s "$f" "four/$(basename "$f")"; done
  "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:9 --jobs 1 --quiet >one.raw
  "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:9 --jobs 3 --quiet >three.raw
  check "--jobs 3 --raw-out keeps the frames in order" cmp -s one.raw three.raw
  "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 3 --quiet <one.raw >piped3.raw
  "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 1 --quiet <one.raw >piped1.raw
  check "--jobs 3 --raw-in --raw-out equals one job" cmp -s piped1.raw piped3.raw
  # Workers render straight from and into the slots they share; on one core one
  # process reads, renders and writes each frame itself. Both give the same bytes,
  # whole frames and fields alike.
  for fields in none upper; do
    "${one_core[@]}" "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --fields $fields --jobs 1 \
      --quiet <one.raw >alone.raw
    "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --fields $fields --jobs 3 --quiet <one.raw >shared.raw
    check "--fields $fields: --jobs 3 gives the raw frames of one process on one core" cmp -s alone.raw shared.raw
    check "--fields $fields: and not the input's" differs one.raw alone.raw
  done
  check "--fields none: one process on one core equals one job beside its reader" cmp -s piped1.raw <(
    "${one_core[@]}" "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 1 --quiet <one.raw)
  # A show without pictures hands every raw frame back unchanged, at any --jobs.
  echo '{"length": 10, "pictures": []}' >empty.json
  for jobs in 1 3; do
    "$tool" render empty.json --frames 0:9 --raw-in --raw-out --size 96x64 --jobs $jobs --quiet <one.raw >same.raw
    check "--jobs $jobs: a show without pictures passes raw frames through" cmp -s one.raw same.raw
  done
  "$tool" render show.twk -o piped1 --raw-in --size 96x64 --frames 0:9 --jobs 1 --quiet <one.raw
  "$tool" render show.twk -o piped3 --raw-in --size 96x64 --frames 0:9 --jobs 3 --quiet <one.raw
  for f in piped1/*.bmp; do check "--jobs 3 --raw-in to files: $(basename "$f")" cmp -s "$f" "piped3/$(basename "$f")"; done
  # Workers hand raw frames over in slots they reuse: a worker that fails, or a reader
  # that stops, must end the render with its error (said once) rather than leave it waiting.
  mkdir -p clip && convert -size 96x64 gradient:navy-orange -type TrueColor bmp3:clip/00000.bmp
  for i in 1 2 3 4 6 7 8 9; do cp clip/00000.bmp "clip/0000$i.bmp"; done
  echo damaged >clip/00005.bmp
  err=$(timeout 60 "$tool" render show.twk --raw-out --clip clip/%05d.bmp --frames 0:9 --jobs 3 --quiet 2>&1 >/dev/null)
  check "--jobs 3 --raw-out: a failing worker fails the render ($?)" test $? -eq 1
  check "--jobs 3 --raw-out: the parent names frame 5 once ($err)" test "$(grep -c "frame 5: clip/00005.bmp" <<<"$err")" -eq 1
  check "--jobs 3 --raw-out: the failure is the only line" test "$(wc -l <<<"$err")" -eq 1
  # Far more than a pipe holds (the tool asks for 1 MB pipes), so the writes must fail,
  # in one process as in workers.
  for jobs in 1 3; do
    timeout 60 "$tool" render show.twk --raw-out --pattern moving --size 640x480 --frames 0:29 --jobs $jobs --quiet \
      2>stopped.err | head -c $((640 * 480 * 4 * 2)) >/dev/null
    check "--jobs $jobs --raw-out: a reader that stops fails the render (${PIPESTATUS[0]})" test "${PIPESTATUS[0]}" -eq 1
    check "--jobs $jobs --raw-out: the unwritten frame is named" grep -q "stdout: frame [0-9]* could not be written" stopped.err
    check "--jobs $jobs --raw-out: said once" test "$(wc -l <stopped.err)" -eq 1
  done
  ;;

input)
  # A clip or raw input that ends early: every frame it holds is rendered, whatever
  # --jobs, and one warning says how many and why (an error with --strict).
  make_show "$work/" 18 || exit 1
  mkdir -p clip && convert -size 96x64 gradient:navy-orange -type TrueColor bmp3:clip/00000.bmp
  for i in $(seq 1 9); do cp clip/00000.bmp "clip/$(printf %05d "$i").bmp"; done
  "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:9 --jobs 1 --quiet >ten.raw
  frame=$((96 * 64 * 4))
  for jobs in 1 3 default; do
    opt=(--jobs "$jobs"); [ "$jobs" = default ] && opt=()
    rm -rf c r
    err=$("$tool" render show.twk -o c --clip clip/%05d.bmp --quiet "${opt[@]}" 2>&1); got=$?
    check "short clip, jobs $jobs: exit 0" test $got -eq 0
    check "short clip, jobs $jobs: ten frames" test "$(ls c | wc -l)" -eq 10
    check "short clip, jobs $jobs: one line says why ($err)" \
      test "$err" = "trundlewick: clip/%05d.bmp: the clip ends after frame 9 (clip/00010.bmp is missing): rendered 10 of 18 frames"
    err=$("$tool" render show.twk -o r --raw-in --size 96x64 --quiet "${opt[@]}" <ten.raw 2>&1); got=$?
    check "short raw input, jobs $jobs: exit 0" test $got -eq 0
    check "short raw input, jobs $jobs: ten frames" test "$(ls r | wc -l)" -eq 10
    check "short raw input, jobs $jobs: one line says why ($err)" \
      test "$err" = "trundlewick: stdin: the raw input ends after frame 9: rendered 10 of 18 frames"
    out=$(head -c $((frame * 4 + 100)) ten.raw | "$tool" render show.twk --raw-in --raw-out --size 96x64 --quiet "${opt[@]}" 2>err.txt | wc -c)
    check "raw input ending inside frame 4, jobs $jobs: four frames out ($out bytes)" test "$out" -eq $((frame * 4))
    check "raw input ending inside frame 4, jobs $jobs: says so" grep -q "ends 100 bytes into frame 4, not a whole number of 96x64 frames: rendered 4 of 18" err.txt
  done
  "$tool" render show.twk -o s --clip clip/%05d.bmp --strict --quiet 2>err.txt
  check "--strict: a short clip is an error" test $? -eq 1
  check "--strict: says so" grep -q "rendered 10 of 18 frames (--strict)" err.txt
  "$tool" render show.twk -o s --raw-in --size 96x64 --strict --quiet <ten.raw 2>err.txt
  check "--strict: a short raw input is an error" test $? -eq 1
  # Longer inputs: the rest is not rendered, and a raw length that is not whole frames is said.
  for i in $(seq 10 19); do cp clip/00000.bmp "clip/$(printf %05d "$i").bmp"; done
  err=$("$tool" render show.twk -o long --clip clip/%05d.bmp --quiet 2>&1)
  check "a longer clip: a warning ($err)" grep -q "the clip is longer than the show (18 frames): clip/00018.bmp and later" <<<"$err"
  cat ten.raw ten.raw >twenty.raw
  err=$("$tool" render show.twk --raw-out --raw-in --size 96x64 --quiet <twenty.raw 2>&1 >/dev/null)
  check "a longer raw input: a warning ($err)" grep -q "the raw input is longer than the show (18 frames)" <<<"$err"
  check "a longer raw input from a file: no word of a pipe" bash -c "! grep -q pipe <<<\"\$1\"" - "$err"
  err=$(cat twenty.raw | "$tool" render show.twk --raw-out --raw-in --size 96x64 --frames 5:17 --quiet 2>&1 >/dev/null)
  check "a longer raw input through a pipe from frame 5: 13 frames to send ($err)" grep -q "frames:v 13 sends only" <<<"$err"
  err=$( (head -c $((frame * 18)) twenty.raw; head -c 7 ten.raw) | "$tool" render show.twk --raw-out --raw-in --size 96x64 --quiet 2>&1 >/dev/null)
  check "a raw input of 18 frames and 7 bytes: a warning ($err)" grep -q "ends 7 bytes into the frame after frame 17: its length is not a whole number" <<<"$err"
  (head -c $((frame * 18)) twenty.raw; head -c 7 ten.raw) | "$tool" render show.twk --raw-out --raw-in --size 96x64 --quiet --strict 2>err.txt >/dev/null
  check "--strict: a raw input of 18 frames and 7 bytes is an error" test $? -eq 1 -a "$(grep -c "bytes each) (--strict)" err.txt)" -eq 1
  # --start-number: ffmpeg numbers its frame files from 1.
  mkdir -p one && for i in 1 2 3; do cp clip/00000.bmp "one/$(printf %05d "$i").bmp"; done
  "$tool" render show.twk -o numbered --clip one/%05d.bmp --start-number=1 --frames 0:2 --quiet
  check "--start-number 1: frame 0 from file 1" test $? -eq 0 -a -e numbered/frame_00002.bmp
  check "--start-number 1: the same frames as from 0" cmp -s numbered/frame_00001.bmp c/frame_00001.bmp
  ;;

pictures)
  # A picture that cannot be read: one warning per picture from render, info and
  # build; --strict makes it an error before any frame.
  make_show "" || exit 1
  mkdir -p shows/pics away && mv a.tga shows/ && mv b.bmp away/ && cp show.json shows/show.json
  "$tool" build shows/show.json -o shows/show.twk 2>build.err
  check "build: a missing picture is a warning (exit 0)" test $? -eq 0
  check "build: it names the picture ($(cat build.err))" grep -q "shows/show.json: picture 2, b.bmp: Can't open graphics file" build.err
  check "build: one line per missing picture" test "$(wc -l <build.err)" -eq 1
  "$tool" info shows/show.twk >info.out 2>info.err
  check "info: a warning" grep -q "shows/show.twk: picture 2, b.bmp: Can't open graphics file" info.err
  check "info: the picture found beside the show is not marked" bash -c "! grep -q 'a.tga.*cannot be read' info.out"
  check "info: the missing one is marked" grep -q "b.bmp  (cannot be read)" info.out
  err=$("$tool" render shows/show.twk -o out --frames 0:1 --quiet 2>&1)
  check "render: exit 0 with one warning ($err)" test "$err" = "trundlewick: shows/show.twk: picture 2, b.bmp: Can't open graphics file (it renders as the no-picture sign)"
  "$tool" render shows/show.twk -o strict --frames 0:1 --quiet --strict 2>err.txt
  check "render --strict: exit 1" test $? -eq 1
  check "render --strict: no frame written" test ! -e strict/frame_00000.bmp
  check "render --strict: says how many" grep -q "1 picture cannot be read (--strict)" err.txt
  "$tool" build shows/show.json -o strict.twk --strict 2>/dev/null
  check "build --strict: exit 1, no show file" test $? -eq 1 -a ! -e strict.twk
  # The settings file's picture folder and picture messages play no part: a picture
  # only that folder holds stays missing, and each missing one is said once, not once
  # per worker.
  mkdir -p elsewhere && convert -size 30x30 xc:red elsewhere/only.bmp
  echo '{"stamp": 9, "length": 4, "pictures": [
    {"file": "only.bmp", "keys": [{"frame": 0, "x": 320, "y": 240, "width": 200, "height": 200}]},
    {"file": "gone.bmp", "keys": [{"frame": 0, "x": 100, "y": 100, "width": 50, "height": 50}]}]}' >settings.json
  printf '[Trundlewick]\r\nShowPicError=1\r\nAltImageFolder=%s/elsewhere/\r\n' "$work" >"$XDG_CONFIG_HOME/Trundlewick.ini"
  "$tool" render settings.json -o settings --frames 0:3 --jobs 3 --quiet 2>err.txt
  rm "$XDG_CONFIG_HOME/Trundlewick.ini"
  check "a settings file's picture folder and messages: one warning per picture ($(cat err.txt))" \
    test "$(grep -c "picture [12], only.bmp\|picture [12], gone.bmp" err.txt) $(wc -l <err.txt)" = "2 2"
  "$tool" render settings.json -o plain --frames 0:3 --jobs 3 --quiet 2>/dev/null
  check "a settings file's picture folder: the same frames" cmp -s settings/frame_00003.bmp plain/frame_00003.bmp
  # Where a relative name is found: beside the show, then here, then --pictures.
  "$tool" render shows/show.twk -o found --frames 0:1 --quiet --pictures away 2>err.txt
  check "--pictures finds the rest: no warning" test ! -s err.txt
  convert -size 24x16 xc:red a.tga   # a different a.tga in the current folder
  "$tool" render shows/show.twk -o here --frames 0:1 --quiet --pictures away
  check "beside the show comes before the current folder" cmp -s here/frame_00001.bmp found/frame_00001.bmp
  mv shows/a.tga shows/a-away.tga
  "$tool" render shows/show.twk -o cwd --frames 0:1 --quiet --pictures away
  check "then the current folder" differs cwd/frame_00001.bmp found/frame_00001.bmp
  mv a.tga away/a.tga && cp away/a.tga shows/pics/
  "$tool" render shows/show.twk -o alt --frames 0:1 --quiet --pictures away 2>err.txt
  check "then --pictures" test ! -s err.txt
  check "then --pictures: the same frame as from the current folder" cmp -s alt/frame_00001.bmp cwd/frame_00001.bmp
  # render reads a JSON show directly, its pictures beside it.
  mv shows/a-away.tga shows/a.tga
  (cd / && "$tool" render "$work/shows/show.json" -o "$work/json" --frames 0:1 --quiet --pictures "$work/away")
  check "render SHOW.json equals the built show" cmp -s json/frame_00001.bmp found/frame_00001.bmp
  ;;

interrupt)
  # Ctrl-C or a termination request: the frame being written is finished or removed,
  # the render stops with one line and 128 + the signal.
  make_show "$work/" 3000 || exit 1
  for case in "INT 130 group" "TERM 143 parent" "INT 130 parent1"; do
    read -r sig code whom <<<"$case"
    jobs=4; [ "$whom" = parent1 ] && jobs=1
    rm -rf out; setsid "$tool" render show.twk -o out --pattern moving --size 640x480 --jobs $jobs 2>err.txt &
    pid=$!
    for _ in $(seq 600); do [ -e out/frame_00010.bmp ] && break; sleep 0.1; done
    if [ "$whom" = group ]; then kill -s "$sig" -- -"$pid"; else kill -s "$sig" "$pid"; fi
    wait_bounded "$pid"; got=$?
    sleep 0.2
    check "SIG$sig to the $whom: exit $code ($got)" test "$got" -eq "$code"
    check "SIG$sig to the $whom: one line ($(cat err.txt))" test "$(grep -c . err.txt)" -eq 1
    check "SIG$sig to the $whom: says so" grep -q "interrupted by SIG$sig: rendered [0-9]* of 3000 frames" err.txt
    check "SIG$sig to the $whom: no partial file" test -z "$(find out -name '*.part')"
    check "SIG$sig to the $whom: no worker left" bash -c "! pgrep -s $pid >/dev/null"
    last=$(ls out | tail -1)
    check "SIG$sig to the $whom: the last frame is whole" test "$(stat -c %s "out/$last")" -eq $((54 + 640 * 480 * 4))
  done
  # A raw input that stalls after three frames: the process waiting on it (a reader
  # beside the workers, or the one process on one core) stops as the render does.
  frame=$((64 * 48 * 4))
  "$tool" render show.twk --raw-out --pattern moving --size 64x48 --frames 0:2 --jobs 1 --quiet >three.raw
  for case in "INT 130 group 4" "TERM 143 parent 4" "TERM 143 parent 1" "INT 130 group alone"; do
    read -r sig code whom jobs <<<"$case"
    run=("$tool"); [ "$jobs" = alone ] && run=("${one_core[@]}" "$tool") jobs=1
    rm -f feed piped.raw && mkfifo feed
    (cat three.raw; exec sleep 600) >feed &
    feeder=$!
    setsid "${run[@]}" render show.twk --raw-in --raw-out --size 64x48 --jobs $jobs <feed >piped.raw 2>err.txt &
    pid=$!
    for _ in $(seq 600); do [ "$(stat -c %s piped.raw)" -ge $((frame * 3)) ] && break; sleep 0.1; done
    if [ "$whom" = group ]; then kill -s "$sig" -- -"$pid"; else kill -s "$sig" "$pid"; fi
    wait_bounded "$pid"; got=$?
    kill "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null
    sleep 0.2
    what="a stalled raw input, SIG$sig to the $whom, --jobs $jobs"
    check "$what: exit $code ($got)" test "$got" -eq "$code"
    check "$what: one line ($(cat err.txt))" test "$(grep -c . err.txt)" -eq 1
    check "$what: three frames rendered" grep -q "interrupted by SIG$sig: rendered 3 of 3000 frames" err.txt
    check "$what: three frames out" test "$(stat -c %s piped.raw)" -eq $((frame * 3))
    check "$what: no process left" bash -c "! pgrep -s $pid >/dev/null"
  done
  # Ctrl-C typed on a terminal once the progress bar shows: the bar's line is ended
  # before the one line that says so.
  rm -rf out ts
  { for _ in $(seq 600); do grep -q "/3000 frames" ts 2>/dev/null && break; sleep 0.1; done
    printf '\003'
    for _ in $(seq 600); do grep -q "interrupted" ts 2>/dev/null && break; sleep 0.1; done
  } | timeout 120 script -qfec "$tool render show.twk -o out --pattern moving --size 640x480 --jobs 4" ts >/dev/null 2>&1
  got=$?
  check "Ctrl-C on a terminal: exit 130 ($got)" test "$got" -eq 130
  check "Ctrl-C on a terminal: the progress bar was shown" grep -aq "\] [0-9]*/3000 frames" ts
  check "Ctrl-C on a terminal: the message starts a line of its own" \
    grep -aq "^trundlewick: interrupted by SIGINT: rendered [0-9]* of 3000 frames" ts
  check "Ctrl-C on a terminal: no partial file" test -z "$(find out -name '*.part')"
  ;;

stage)
  # The stage is 4:3 (640x480) unless asked, whatever the settings file says.
  make_show "$work/" || exit 1
  printf '[Trundlewick]\r\nAspectMode=5625\r\nVideoColors=0\r\nAlphaBlur=0\r\n' >"$XDG_CONFIG_HOME/Trundlewick.ini"
  # Nor its video colours and soft edges: a description that leaves them out has both on.
  echo '{"length": 3, "pictures": []}' >flags.json
  check "a settings file's video colours and soft edges change no JSON show" \
    test "$("$tool" info --json <("$tool" build flags.json -o -) | grep -c '"videoColors": true\|"softEdges": true')" -eq 2
  err=$("$tool" render show.twk -o standard --frames 0:0 --size 1280x720 2>&1)
  check "the summary names the stage ($err)" grep -q "on a 640x480 (4:3) stage" <<<"$err"
  "$tool" render show.twk -o wide --frames 0:0 --size 1280x720 --aspect 16:9 --quiet
  rm "$XDG_CONFIG_HOME/Trundlewick.ini"
  "$tool" render show.twk -o plain --frames 0:0 --size 1280x720 --quiet
  check "a settings file's 16:9 changes nothing" cmp -s standard/frame_00000.bmp plain/frame_00000.bmp
  check "--aspect 16:9 changes the frame" differs standard/frame_00000.bmp wide/frame_00000.bmp
  sed 's/"stamp": 4660/"stamp": 4660, "aspect": "16:9"/' show.json >wide.json
  "$tool" render wide.json -o fromjson --frames 0:0 --size 1280x720 --quiet
  check "the JSON's \"aspect\" is the stage" cmp -s wide/frame_00000.bmp fromjson/frame_00000.bmp
  "$tool" render wide.json -o override --frames 0:0 --size 1280x720 --aspect 4:3 --quiet
  check "--aspect wins over the JSON" cmp -s standard/frame_00000.bmp override/frame_00000.bmp
  err=$("$tool" build wide.json -o wide.twk 2>&1)
  check "build warns that show files do not hold the aspect ($err)" grep -q "render it with --aspect 16:9" <<<"$err"
  check "info prints the stage" grep -q "^stage: 853x480 (16:9)" <<<"$("$tool" info show.twk --aspect 16:9)"
  check "info SHOW.json takes the JSON's stage" grep -q "^stage: 853x480 (16:9)" <<<"$("$tool" info wide.json)"
  check "info SHOW.json --at: the states on its stage" grep -q "frame 2 on a 853x480 (16:9) stage" <<<"$("$tool" info wide.json --at 2)"
  # A 96 x 96 square on the stage stays square: 96/640 of the frame's width and 96/480
  # of its height (less the picture's transparent border pixel, scaled).
  convert -size 96x96 xc:white sq.bmp
  echo '{"stamp": 7, "length": 1, "softEdges": false, "videoColors": false, "pictures": [{"file": "sq.bmp", "keys": [{"frame": 0, "x": 320, "y": 240, "width": 96, "height": 96}]}]}' >sq.json
  for case in "4:3 1280x960 192 192" "16:9 1280x720 144 144" "4:3 1920x1080 288 216"; do
    read -r aspect size w h <<<"$case"
    "$tool" render sq.json -o "sq$size" --size "$size" --aspect "$aspect" --quiet
    read -r gw gh <<<"$(convert "sq$size/frame_00000.bmp" -trim -format '%w %h' info:)"
    check "a 96x96 square on a $aspect stage at $size is ${w}x$h (${gw}x$gh)" bash -c "[ $gw -ge $((w - 6)) ] && [ $gw -le $w ] && [ $gh -ge $((h - 6)) ] && [ $gh -le $h ]"
  done
  ;;

fields)
  # Both fields of every frame at their own times, interleaved: the first field in
  # time is the whole frame's render at that frame, the other is half a frame later.
  make_show "$work/" || exit 1
  for f in none upper lower; do "$tool" render show.twk -o $f --pattern moving --size 96x64 --frames 0:4 --fields $f --quiet; done
  lines() { tail -c +55 "$1" | od -An -v -tx1 -w384 | awk -v p="$2" '(64 - NR) % 2 == p'; }  # rows of one parity, top line 0
  for i in 0 2 4; do
    f=frame_0000$i.bmp
    check "upper, frame $i: the top line's field is the frame at its time" cmp -s <(lines none/$f 0) <(lines upper/$f 0)
    check "upper, frame $i: the other field is later" differs <(lines none/$f 1) <(lines upper/$f 1)
    check "lower, frame $i: the other field is the frame at its time" cmp -s <(lines none/$f 1) <(lines lower/$f 1)
    check "lower, frame $i: the top line's field is later" differs <(lines none/$f 0) <(lines lower/$f 0)
  done
  # Exactly half a frame later: a white bar moving 20 stage pixels a frame at one speed,
  # on a stage the size of the frame, has its left edge 10 pixels on in the later field.
  convert -size 40x40 xc:white w.bmp
  echo '{"stamp": 7, "length": 11, "softEdges": false, "videoColors": false, "pictures": [{"file": "w.bmp", "keys": [
    {"frame": 0, "x": 100, "y": 240, "width": 40, "height": 200, "ease": {"type": "None", "curves": false}},
    {"frame": 10, "x": 300, "y": 240, "width": 40, "height": 200}]}]}' >bar.json
  edge() { convert "$1" -crop "640x1+0+$2" +repage -depth 8 gray:- | od -An -tu1 -v -w1 | awk '$1 > 128 {print NR - 1; exit}'; }
  for f in none upper lower; do "$tool" render bar.json -o bar-$f --size 640x480 --fields $f --quiet; done
  while read -r f frame top second; do
    got="$(edge bar-$f/frame_0000$frame.bmp 240) $(edge bar-$f/frame_0000$frame.bmp 241)"
    check "--fields $f, frame $frame: the bar's edge on lines 240 and 241 ($got)" test "$got" = "$top $second"
  done <<'EDGES'
none 3 140 140
upper 3 140 150
lower 3 150 140
upper 0 80 90
EDGES
  # The editor's field settings play no part in the order asked for.
  printf '[Trundlewick]\r\nFieldSwap=1\r\nFlopTopField=1\r\n' >"$XDG_CONFIG_HOME/Trundlewick.ini"
  for f in upper lower; do
    "$tool" render bar.json -o swapped-$f --size 640x480 --frames 3 --fields $f --quiet
    check "--fields $f: a settings file's field options change nothing" cmp -s bar-$f/frame_00003.bmp swapped-$f/frame_00003.bmp
  done
  rm "$XDG_CONFIG_HOME/Trundlewick.ini"
  ;;

conventions)
  make_show "$work/" || exit 1
  check "--version" grep -q "^trundlewick [0-9]" <<<"$("$tool" --version)"
  check "render --help shows the README's ffmpeg pipe" grep -q -- "-preset veryfast -pix_fmt yuv420p out.mp4" <<<"$("$tool" render --help)"
  check "the README has the same pipe" grep -q -- "-preset veryfast -pix_fmt yuv420p out.mp4" "$src/README.md"
  "$tool" render show.twk -o a --frames=2 --size=40x30 --format=tga --quiet
  check "--option=value and --frames N" test "$(ls a)" = frame_00002.tga
  echo '{"length": 4, "pictures": []}' >nopics.json
  "$tool" render nopics.json -o nopics --size 8x8 --quiet
  check "a JSON show without pictures: its length is the JSON's" test "$(ls nopics | wc -l)" -eq 4
  # Standard input and output: build, info and decode.
  "$tool" build - -o - <show.json >piped.twk
  check "build - -o -" cmp -s piped.twk show.twk
  check "info - reads stdin" test "$("$tool" info - --json <show.twk)" = "$("$tool" info show.twk --json)"
  "$tool" info show.twk --json -o described.json
  check "info -o FILE writes the same" test "$(cat described.json)" = "$("$tool" info show.twk --json -o -)"
  "$tool" info show.twk -o /proc/self/none 2>err.txt
  check "info -o into a folder that cannot be written: exit 1, one line" test $? -eq 1 -a "$(wc -l <err.txt)" -eq 1
  convert -size 7x5 gradient:red-blue -type TrueColor bmp3:p.bmp
  "$tool" decode p.bmp p-out.bmp
  "$tool" decode - -o - <p.bmp >p-piped.bmp
  check "decode - -o -" cmp -s p-out.bmp p-piped.bmp
  "$tool" decode - --format tga - <p.bmp >p-piped.tga
  "$tool" decode p.bmp p-out.tga
  check "decode --format tga to stdout" cmp -s p-out.tga p-piped.tga
  err=$(echo junk | "$tool" decode - -o - 2>&1 >/dev/null)
  check "decode: stdin is named in the error ($err)" grep -q "^trundlewick: stdin: " <<<"$err"
  # info --at: every picture's state at a frame.
  at=$("$tool" info show.twk --at 5) at3=$("$tool" info show.twk --at 3)
  check "info --at 5: picture 1 at its last key" grep -Eq "^ +1 +500.00 +300.00 +120.00 +300.00 +200.00 +40.00" <<<"$at"
  check "info --at 0 --json" grep -q '"x": 100' <<<"$("$tool" info show.twk --at 0 --json)"
  check "info SHOW.json --at: the same states as the built show" test "$("$tool" info show.json --at 3)" = "$at3"
  ;;

preview)
  # A contact sheet: each chosen frame small, as render draws it, with its number.
  make_show "$work/" 30 || exit 1
  convert -size 160x120 gradient:navy-orange -type TrueColor bmp3:bg.bmp
  "$tool" preview show.twk -o sheet.bmp --frames 0:8 --every 4 --columns 2 --background bg.bmp
  check "preview: exit 0" test $? -eq 0
  check "preview: 2 columns and 2 rows of 160x120 with gaps and labels" \
    test "$(convert sheet.bmp -format '%w %h' info:)" = "338 298"
  "$tool" render show.twk -o small --background bg.bmp --frames 0:8 --quiet
  for case in "0 6 6" "4 172 6" "8 6 152"; do
    read -r frame x y <<<"$case"
    convert sheet.bmp -crop "160x120+$x+$y" +repage -depth 8 rgb:thumb.rgb
    convert "small/frame_0000$frame.bmp" -depth 8 rgb:frame.rgb
    check "preview: frame $frame is the rendered frame" cmp -s thumb.rgb frame.rgb
  done
  # The label under frame 4 holds the digit 4's light pixels; the empty cell has none.
  light() { convert sheet.bmp -crop "$1" +repage -format '%[fx:maxima.r > 0.8 ? 1 : 0]' info:; }
  check "preview: frame 4 is numbered" test "$(light 20x20+172+126)" = 1
  check "preview: no label where no frame is" test "$(light 160x20+172+272)" = 0
  "$tool" preview show.twk -o sheet.png --frames 0:8 --every 4 --columns 2 --background bg.bmp
  check "preview -o SHEET.png: the same sheet as PNG" \
    cmp -s <(convert sheet.png -depth 8 rgb:-) <(convert sheet.bmp -depth 8 rgb:-)
  "$tool" preview show.twk -o default.bmp
  check "preview: about 30 frames by default (30 frames: every one, 6 columns)" \
    test "$(convert default.bmp -format '%w %h' info:)" = "$((6 * 166 + 6)) $((5 * 146 + 6))"
  "$tool" preview show.twk -o huge.bmp --width 4000 2>err.txt
  check "preview: a sheet too large is refused" test $? -eq 2
  ;;

ffmpeg)
  # The README's pipe with ffmpeg at both ends, over a clip of picture files that
  # ffmpeg numbers from 1: the same frames as rendering those files with --clip.
  if ! command -v ffmpeg >/dev/null; then echo "skipped: no ffmpeg"; exit 77; fi
  make_show "$work/" 12 || exit 1
  mkdir -p clip piped
  ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 12 clip/%05d.png
  ffmpeg -v error -i clip/%05d.png -f rawvideo -pix_fmt bgra - |
    "$tool" render show.twk --raw-in --raw-out --size 160x120 --rate 25 --jobs 3 --quiet |
    ffmpeg -v error -f rawvideo -pix_fmt bgra -s 160x120 -r 25 -i - piped/%05d.png
  check "the pipe: every command succeeds (${PIPESTATUS[*]})" test "${PIPESTATUS[*]}" = "0 0 0"
  "$tool" render show.twk -o files --clip clip/%05d.png --start-number 1 --format png --quiet
  check "the pipe: 12 frames out" test "$(ls piped | wc -l)" -eq 12
  for i in 0 5 11; do
    check "the pipe's frame $i is the --clip render's" \
      cmp -s <(convert "piped/$(printf %05d $((i + 1))).png" -depth 8 rgb:-) <(convert "files/frame_$(printf %05d $i).png" -depth 8 rgb:-)
  done
  check "the frames are not the clip's own" differs <(convert piped/00006.png -depth 8 rgb:-) <(convert clip/00006.png -depth 8 rgb:-)
  # The README's encoding to a video: as many frames as the show, from a longer clip
  # cut to the show's length at the first ffmpeg.
  ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 20 -pix_fmt yuv420p clip.mp4
  ffmpeg -v error -i clip.mp4 -frames:v 12 -f rawvideo -pix_fmt bgra - |
    "$tool" render show.twk --raw-in --raw-out --size 160x120 --rate 25 --quiet |
    ffmpeg -v error -f rawvideo -pix_fmt bgra -s 160x120 -r 25 -i - -pix_fmt yuv420p out.mp4
  check "the README pipe to out.mp4 (${PIPESTATUS[*]})" test "${PIPESTATUS[*]}" = "0 0 0"
  check "out.mp4 holds the show's 12 frames" \
    test "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 out.mp4)" = 12
  ;;

windows)
  sim=$src/build/win32/bin/hostsim.exe
  if [ ! -e "$sim" ]; then echo "skipped: no Windows build ($sim)"; exit 77; fi
  export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
  winpath() { local p=${1//\//\\}; echo "Z:$p"; }
  # The show names its pictures the Windows way; natively they come from --pictures.
  make_show "$(winpath "$work/")" || exit 1
  convert -size 64x48 gradient:navy-orange -type TrueColor bmp3:bg.bmp
  mkdir -p native sim
  "$tool" render show.twk -o native --background bg.bmp --frames 0:5 --length 6 --rate 30000/1001 \
    --fields lower --pictures "$work" --quiet
  check "native render" test $? -eq 0
  "$src/scripts/wine-run" "$sim" --timebase 30000/1001 --frames 0:5 --total 6 --field-render \
    --source "$(winpath "$work/bg.bmp")" --block "$(winpath "$work/show.twk")" --out "$(winpath "$work/sim")" --quiet
  check "hostsim render" test $? -eq 0
  for i in 0 1 2 3 4 5; do
    check "frame $i: Windows and Linux pixels are the same" same_pixels native/frame_0000$i.bmp sim/frame_0000$i.bmp
  done
  ;;
*) echo "unknown group $group"; exit 2 ;;
esac

echo "$group: $failures failed"
[ "$failures" -eq 0 ]
