#!/usr/bin/env bash
# hostsim --window as a person uses it: the window appears, a click on it is printed
# with its button and position, and closing it ends the program with exit code 0.
# Every wait has a bound; on failure the program's output and the screen are kept.
set -u
hostsim=$1 wine_run=$2 shots=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT
command -v xdotool >/dev/null || { echo "xdotool is missing"; exit 1; }
timeout 60 "$wine_run" "$hostsim" --window >"$out" 2>&1 &
runner=$!
fail() {
  echo "hostsim --window: $1"; cat "$out"
  mkdir -p "$shots" && command -v import >/dev/null && import -window root "$shots/hostsim_window.png"
  kill "$runner" 2>/dev/null; exit 1
}
window=$(timeout 30 xdotool search --sync --name "Trundlewick window test" | head -n1) || fail "no window appeared"
for _ in $(seq 50); do grep -q "^client area at screen" "$out" && break; sleep 0.1; done
read -r X Y < <(sed -n 's/^client area at screen \([0-9-]*\) \([0-9-]*\).*/\1 \2/p' "$out")
[ -n "${X:-}" ] || fail "the program did not say where its window is"
xdotool mousemove --sync $((X + 100)) $((Y + 80)) click 1
for _ in $(seq 50); do grep -q "^event 514" "$out" && break; sleep 0.1; done
grep -q "^event 513 wParam 1 x 100 y 80" "$out" || fail "the click did not arrive at 100, 80"
xdotool key --window "$window" alt+F4
wait "$runner" || fail "ended with $?"
grep -q "window closed: exit code 0" "$out" || fail "closing did not end the run with 0"
echo "hostsim --window: click seen, closed with exit code 0"
