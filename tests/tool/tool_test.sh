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

# A show of two pictures, one moving and rotating over the source, one tint brush.
make_show() {
  local folder=${1//\\/\\\\}  # a Windows folder's backslashes, escaped for JSON
  convert -size 24x16 gradient:yellow-green -alpha set -channel A -evaluate set 70% +channel "$work/a.tga"
  convert -size 20x20 xc:white "$work/b.bmp"
  cat >"$work/show.json" <<JSON
{"stamp": 4660, "length": 6, "videoColors": true, "softEdges": true,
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
  for c in render decode info build demo; do
    out=$("$tool" $c --help); check "$c --help" test $? -eq 0
    check "$c --help shows its usage" grep -q "usage: trundlewick $c" <<<"$out"
  done
  ;;

errors)
  make_show "$work/" || exit 1
  head -c 700 show.twk >cut.twk                       # the size field claims more
  printf 'not a show at all, just some text that is long enough to be a header....%.0s' {1..6} >text.twk
  convert -size 8x8 xc:red -compress RLE rle.tga          # a compressed Targa is refused
  mkdir -p clip && convert -size 8x8 xc:blue clip/00002.bmp   # the clip ends after frame 2
  sed 's/"x": 100/"x": "left"/' show.json >bad.json
  head -c 40 show.json >broken.json
  # exit status | message on stderr | command
  while IFS='|' read -r status message args; do
    err=$(eval "\"$tool\" $args" 2>&1 >/dev/null); got=$?
    check "$args: exit $status" test "$got" -eq "$status"
    check "$args: says '$message'" grep -qF -- "$message" <<<"$err"
    check "$args: one line" test "$(wc -l <<<"$err")" -eq 1
  done <<'CASES'
1|missing.twk: cannot open: No such file or directory|render missing.twk -o out
1|cut.twk: damaged show: it should hold|render cut.twk -o out
1|text.twk: not a show file|info text.twk
2|render: unknown option --sparkle|render show.twk -o out --sparkle
2|--size 0x10: expected WxH|render show.twk -o out --size 0x10
2|--raw-in needs --size|render show.twk --raw-in --raw-out
2|--clip in/%s.bmp: the pattern needs exactly one %d|render show.twk -o out --clip in/%s.bmp
2|unknown command frobnicate|frobnicate
1|rle.tga: Can't read compressed images|decode rle.tga out.bmp
1|nothing.bmp: Can't open graphics file|decode nothing.bmp out.bmp
1|frame 3: clip/00003.bmp: Can't open graphics file|render show.twk -o out --clip clip/%05d.bmp --frames 2:4 --jobs 1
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
  "$tool" render show.twk -o tga --background bg.bmp --frames 1:1 --format tga --quiet
  check "--format tga" test -s tga/frame_00001.tga
  check "the show is drawn over the source" bash -c "! cmp -s <(tail -c +55 bg/frame_00000.bmp) <(tail -c +55 bg32.bmp)"
  ;;

jobs)
  make_show "$work/" || exit 1
  "$tool" render show.twk -o one --pattern moving --size 96x64 --frames 0:9 --jobs 1 --quiet
  "$tool" render show.twk -o four --pattern moving --size 96x64 --frames 0:9 --jobs 4 --quiet
  for f in one/*.bmp; do check "--jobs 4 $(basename "$f")" cmp -s "$f" "four/$(basename "$f")"; done
  "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:9 --jobs 1 --quiet >one.raw
  "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:9 --jobs 3 --quiet >three.raw
  check "--jobs 3 --raw-out keeps the frames in order" cmp -s one.raw three.raw
  "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 3 --quiet <one.raw >piped3.raw
  "$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 1 --quiet <one.raw >piped1.raw
  check "--jobs 3 --raw-in --raw-out equals one job" cmp -s piped1.raw piped3.raw
  head -c $((96 * 64 * 4 * 4)) one.raw >short.raw
  err=$("$tool" render show.twk --raw-in --raw-out --size 96x64 --frames 0:9 --jobs 3 --quiet <short.raw 2>&1 >/dev/null)
  check "a short raw input fails" test $? -eq 1
  check "a short raw input names frame 4 ($err)" grep -q "frame 4 is missing or short" <<<"$err"
  # Workers hand raw frames over in slots they reuse: a worker that fails, or a reader
  # that stops, must end the render with its error rather than leave it waiting.
  mkdir -p clip && convert -size 96x64 gradient:navy-orange -type TrueColor bmp3:clip/00000.bmp
  for i in 1 2 3 4 6 7 8 9; do cp clip/00000.bmp "clip/0000$i.bmp"; done
  err=$(timeout 60 "$tool" render show.twk --raw-out --clip clip/%05d.bmp --frames 0:9 --jobs 3 --quiet 2>&1 >/dev/null)
  check "--jobs 3 --raw-out: a failing worker fails the render ($?)" test $? -eq 1
  check "--jobs 3 --raw-out: the failing worker names frame 5 ($err)" grep -q "frame 5: clip/00005.bmp" <<<"$err"
  timeout 60 "$tool" render show.twk --raw-out --pattern moving --size 96x64 --frames 0:29 --jobs 3 --quiet \
    2>stopped.err | head -c $((96 * 64 * 4 * 2)) >/dev/null
  check "--jobs 3 --raw-out: a reader that stops fails the render (${PIPESTATUS[0]})" test "${PIPESTATUS[0]}" -eq 1
  check "--jobs 3 --raw-out: the unwritten frame is named" grep -q "stdout: frame [0-9]* could not be written" stopped.err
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
    --fields upper --pictures "$work" --quiet
  check "native render" test $? -eq 0
  "$src/scripts/wine-run" "$sim" --timebase 30000/1001 --frames 0:5 --total 6 --fields upper \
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
