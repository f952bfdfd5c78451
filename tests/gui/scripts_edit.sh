#!/usr/bin/env bash
# scripts/edit as a person uses it: without a display it says so and ends with 1; on a
# display the editor opens on a show file that does not exist yet, Ctrl+Q applies,
# and the new show is written there. Every wait has a bound; on failure the output
# and the screen are kept.
set -u
edit=$1 shots=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/output
message=$(env -u DISPLAY "$edit" "$work/none.twk" 2>&1)
status=$?
[ $status -eq 1 ] || { echo "scripts/edit without a display ended with $status"; exit 1; }
case $message in *"no display"*) ;; *) echo "scripts/edit without a display said: $message"; exit 1 ;; esac
command -v xdotool >/dev/null || { echo "xdotool is missing"; exit 1; }

show=$work/new.twk
timeout 60 "$edit" "$show" >"$out" 2>&1 &
runner=$!
fail() {
  echo "scripts/edit: $1"; cat "$out"
  mkdir -p "$shots" && command -v import >/dev/null && import -window root "$shots/scripts_edit.png"
  kill "$runner" 2>/dev/null; exit 1
}
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Quenthaven Trundlewick" | head -n1) || fail "no editor appeared"
# A person clicks the editor's empty lower strip to give it the keyboard focus, then
# presses Ctrl+Q; a busy machine may still be opening the editor, so both are tried
# again until the run ends, within a bound.
for _ in $(seq 1 20); do
  geometry=$(xdotool getwindowgeometry --shell "$window") || { sleep 0.5; continue; }
  eval "$geometry"
  xdotool mousemove --sync $((X + 200)) $((Y + HEIGHT - 30)) click 1
  sleep 0.3
  xdotool key ctrl+q
  for _ in $(seq 1 10); do kill -0 "$runner" 2>/dev/null || break 2; sleep 0.2; done
done
wait "$runner"
status=$?
[ $status -eq 0 ] || fail "Ctrl+Q ended with $status"
[ -s "$show" ] || fail "the applied show was not written"
grep -q "applied: the show is written" "$out" || fail "no word of the applied show"
echo "scripts/edit: no display refused; a new show applied with Ctrl+Q and written"
