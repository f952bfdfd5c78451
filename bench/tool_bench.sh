#!/usr/bin/env bash
# Renders one scene (1920x1080, 300 frames, 10 pictures with alpha moving, scaling
# and rotating over a moving background) with trundlewick render --jobs 1 --raw-out
# and, when ffmpeg is installed, with an equivalent ffmpeg filter graph on one
# thread, both to /dev/null; prints both frame rates and their ratio, the tool's
# own overhead, then --jobs scaling from 1 to the core count. With ffmpeg it also
# times the raw pipe (ffmpeg's frames through --raw-in --raw-out) at one job against
# the filter graph, and the README's whole pipe with the demo show at 720x480 and
# 1920x1080 with --jobs 8, beside the same pipe without the tool, and both again
# with x264's default preset in place of the README's veryfast. Each figure is
# printed beside its target. Every case runs ROUNDS times (3 unless the environment
# says otherwise) and keeps its best time, since other work on the machine only ever
# slows a run down.
# Usage: bench/tool_bench.sh [path/to/trundlewick]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/native/bin/trundlewick}
[ -x "$tool" ] || { echo "tool_bench: build the tool first ($tool)"; exit 1; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
frames=300 size=1920x1080

# Ten pictures of the demo, each moving, scaling and rotating over the whole show.
pics=(sun star ring tiles sun star ring tiles sun star)
{
  echo '{"length": 300, "pictures": ['
  for i in "${!pics[@]}"; do
    [ "$i" -gt 0 ] && echo ','
    x0=$((40 + i * 55)); x1=$((600 - i * 50)); y0=$((60 + i * 35)); y1=$((420 - i * 30))
    echo "{\"file\": \"${pics[$i]}.tga\", \"keys\": [
      {\"frame\": 0, \"x\": $x0, \"y\": $y0, \"width\": 90, \"height\": 90, \"rotation\": 0},
      {\"frame\": 299, \"x\": $x1, \"y\": $y1, \"width\": 180, \"height\": 150, \"rotation\": $((180 + i * 20))}]}"
  done
  echo ']}'
} >"$work/scene.json"
"$tool" build "$work/scene.json" -o "$work/scene.twk" --pictures "$root/demo/pictures"

rate() {  # rate SECONDS -> frames per second
  awk -v s="$1" -v f="$frames" 'BEGIN { printf "%.1f", f / s }'
}
rounds=${ROUNDS:-3}
timed() {  # timed COMMAND... -> the best of $rounds runs' seconds
  local start end best=
  for _ in $(seq "$rounds"); do
    start=$(date +%s.%N); "$@"; end=$(date +%s.%N)
    best=$(awk -v a="$start" -v b="$end" -v best="$best" 'BEGIN { s = b - a; if (best != "" && best < s) s = best; printf "%.3f", s }')
  done
  echo "$best"
}
render() {
  "$tool" render "$work/scene.twk" --size $size --frames 0:$((frames - 1)) --pictures "$root/demo/pictures" \
    --quiet "$@" >/dev/null
}

tool_s=$(timed render --pattern moving --raw-out --jobs 1)
echo "trundlewick --jobs 1 --raw-out: $(rate "$tool_s") frames/s"
# The overhead: the same frames with a still background the tool fills once.
still_s=$(timed render --raw-out --jobs 1)
echo "  with a still background: $(rate "$still_s") frames/s (moving background and raw output cost $(awk -v a="$tool_s" -v b="$still_s" 'BEGIN { printf "%.1f", (a - b) / a * 100 }')% of the time)"

if command -v ffmpeg >/dev/null; then
  # The same motion: each picture scaled, rotated and overlaid with time expressions.
  inputs=() graph="[0:v]null[bg0]"
  for i in "${!pics[@]}"; do
    inputs+=(-loop 1 -i "$root/demo/pictures/${pics[$i]}.tga")
    x0=$((40 + i * 55)); x1=$((600 - i * 50)); y0=$((60 + i * 35)); y1=$((420 - i * 30))
    k=3 t="(n/299)"
    graph+=";[$((i + 1)):v]scale=w='(90+90*$t)*$k':h='(90+60*$t)*$k':eval=frame,rotate=a='($((180 + i * 20))*$t)*PI/180':c=none:ow=hypot(iw\,ih):oh=ow[p$i]"
    graph+=";[bg$i][p$i]overlay=x='($x0+($x1-$x0)*$t)*$k-w/2':y='($y0+($y1-$y0)*$t)*2.25-h/2':eval=frame[bg$((i + 1))]"
  done
  # -filter_complex_threads: a complex graph's filters run on threads of their own otherwise.
  ff_s=$(timed ffmpeg -v error -threads 1 -filter_threads 1 -filter_complex_threads 1 -f lavfi -i "testsrc2=s=$size:r=30000/1001:d=10.01" \
    "${inputs[@]}" -filter_complex "$graph" -map "[bg${#pics[@]}]" -frames:v $frames -f rawvideo -pix_fmt bgra -y /dev/null)
  echo "ffmpeg filter graph, one thread: $(rate "$ff_s") frames/s"
  echo "ratio trundlewick / ffmpeg: $(awk -v a="$ff_s" -v b="$tool_s" 'BEGIN { printf "%.2f", a / b }')"
  # The raw pipe: the same source frames made by ffmpeg and read from stdin.
  ffmpeg_frames() {  # ffmpeg_frames SIZE FRAMES: ffmpeg's test pattern as raw bgra frames on stdout
    ffmpeg -v error -threads 1 -f lavfi -i "testsrc2=s=$1:r=30000/1001" -frames:v "$2" -f rawvideo -pix_fmt bgra -
  }
  pipe_s=$(timed bash -c "$(declare -f ffmpeg_frames); ffmpeg_frames $size $frames | \"$tool\" render \"$work/scene.twk\" --size $size \
    --pictures \"$root/demo/pictures\" --raw-in --raw-out --jobs 1 --quiet >/dev/null")
  echo "raw pipe (ffmpeg | trundlewick --raw-in --raw-out --jobs 1): $(rate "$pipe_s") frames/s," \
    "$(awk -v a="$ff_s" -v b="$pipe_s" 'BEGIN { printf "%.2f", a / b }') x the filter graph (target 5)"
  # The README's pipe with the demo show, 600 frames (the last pictures hold still),
  # from a video that ffmpeg decodes, and what its parts reach alone.
  sed 's/"length": 150/"length": 600/' "$root/demo/show.json" >"$work/demo.json"
  "$tool" build "$work/demo.json" -o "$work/demo.twk" --pictures "$root/demo/pictures"
  for case in "720x480 300" "1920x1080 100"; do
    read -r dims target <<<"$case"
    ffmpeg -v error -f lavfi -i "testsrc2=s=$dims:r=30000/1001" -frames:v 600 -c:v libx264 -preset ultrafast \
      -pix_fmt yuv420p -y "$work/in.mp4"
    decode="ffmpeg -v error -i \"$work/in.mp4\" -f rawvideo -pix_fmt bgra -"
    tool_pipe="\"$tool\" render \"$work/demo.twk\" --size $dims --pictures \"$root/demo/pictures\" --raw-in --raw-out --jobs 8 --quiet"
    # The README's encoder (x264's veryfast preset), and x264's default preset beside it.
    encoder() { echo "ffmpeg -v error -f rawvideo -pix_fmt bgra -s $dims -r 30000/1001 -i - -c:v libx264 $1 -pix_fmt yuv420p -y \"$work/out.mp4\""; }
    encode=$(encoder "-preset veryfast") encode_default=$(encoder "")
    decode_s=$(timed bash -c "$decode | cat >/dev/null")
    tool_s8=$(timed bash -c "$decode | $tool_pipe | cat >/dev/null")
    plain_s=$(timed bash -c "$decode | $encode")
    readme_s=$(timed bash -c "$decode | $tool_pipe | $encode")
    default_s=$(timed bash -c "$decode | $tool_pipe | $encode_default")
    plain_default_s=$(timed bash -c "$decode | $encode_default")
    per() { awk -v s="$1" 'BEGIN { printf "%.1f", 600 / s }'; }
    echo "README pipe, demo show, $dims, --jobs 8: $(per "$readme_s") frames/s (target $target);" \
      "the same pipe without the tool $(per "$plain_s");" \
      "into cat instead of the encoder $(per "$tool_s8"), the decoder alone into cat $(per "$decode_s") frames/s"
    echo "  with x264's default preset: $(per "$default_s") frames/s; without the tool $(per "$plain_default_s")"
  done
else
  echo "ffmpeg is not installed: the filter-graph comparison is skipped (apt-get install ffmpeg)"
fi

cores=$(nproc)
one=$tool_s
for jobs in 1 2 4 8 16 32 64; do
  [ "$jobs" -gt "$cores" ] && break
  s=$(timed render --pattern moving --raw-out --jobs "$jobs")
  [ "$jobs" -eq 1 ] && one=$s  # the base measured beside the others, under the same load
  echo "--jobs $jobs: $(rate "$s") frames/s, $(awk -v a="$one" -v b="$s" -v n="$jobs" 'BEGIN { printf "%.2f x one job (target %.1f)", a / b, 0.8 * n }')"
done
if [ "$cores" -ne 1 ] && [ $((cores & (cores - 1))) -ne 0 ]; then
  s=$(timed render --pattern moving --raw-out --jobs "$cores")
  echo "--jobs $cores: $(rate "$s") frames/s, $(awk -v a="$one" -v b="$s" -v n="$cores" 'BEGIN { printf "%.2f x one job (target %.1f)", a / b, 0.8 * n }')"
fi
