#!/usr/bin/env bash
# The editor's GPU frame against the same scene in a game window the size of the
# editor's viewport panel, on the shipped Sample: both runs log the renderer's
# "r.profilegpu" table after a fixed number of frames, and the script prints the
# two average frame times and their ratio (near 1 when the editor shades only
# what its viewport shows).
#
#   bench/viewport_gpu_ratio.sh [build dir, default build/release] [window WxH, default 1600x900]
#
# Needs a display (run it under xvfb-run on a headless machine) and a Vulkan device.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
size=${2:-1600x900}
engine="$root/$build/engine/app/ZorvEngine"
[ -x "$engine" ] || { echo "no $engine: build ZorvEngine first" >&2; exit 1; }
width=${size%x*}
height=${size#*x}
frames=60

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/projects/Sample" "$work/Sample"
mkdir -p "$work/userdata/Quarnel" "$work/home"
echo '{"showLauncherOnStartup": false}' >"$work/userdata/Quarnel/editor_prefs.json"

# The program beside its own Saved folder, so the runs' logs stay in the work folder.
mkdir -p "$work/bin"
ln "$engine" "$work/bin/ZorvEngine" 2>/dev/null || cp "$engine" "$work/bin/ZorvEngine"
log="$work/bin/Saved/Logs/Engine.log"
# One run; prints its log.
run() {
    rm -f "$log"
    (cd "$work" && env HOME="$work/home" ZORV_USER_DATA_ROOT="$work/userdata" "$work/bin/ZorvEngine" "$@" >"$work/out.txt" 2>&1) || true
    cat "$log" 2>/dev/null || true
}
# The "Frame" row's average and least of the last r.profilegpu table in a log.
frame_avg() { grep -A2 "r.profilegpu report" | awk '$1 == "Frame" { avg = $3 } END { print avg }'; }
frame_min() { grep -A2 "r.profilegpu report" | awk '$1 == "Frame" { least = $4 } END { print least }'; }

editor_log=$(run --project=Sample/Sample.zorvproj --window=0,0,"$width","$height" --frames=$((frames + 10)) \
    "--exec=wait 6;editor.viewport rect;r.profilegpu.auto $frames")
rect=$(echo "$editor_log" | sed -n 's/.*editor.viewport rect -> rect \([0-9]*\) \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\3 \4/p' | tail -1)
[ -n "$rect" ] || { echo "the editor reported no viewport rectangle" >&2; exit 1; }
panel_w=${rect% *}
panel_h=${rect#* }
editor_ms=$(echo "$editor_log" | frame_avg)
editor_min=$(echo "$editor_log" | frame_min)

game_log=$(run --game --project=Sample/Sample.zorvproj --window=0,0,"$panel_w","$panel_h" --frames=$((frames + 10)) \
    "--exec=wait 6;r.profilegpu.auto $frames")
game_ms=$(echo "$game_log" | frame_avg)
game_min=$(echo "$game_log" | frame_min)

echo "editor ${width}x${height}, viewport ${panel_w}x${panel_h}: GPU frame ${editor_ms:-?} ms average, ${editor_min:-?} ms least"
echo "game window ${panel_w}x${panel_h}: GPU frame ${game_ms:-?} ms average, ${game_min:-?} ms least"
if [ -n "$editor_ms" ] && [ -n "$game_ms" ]; then
    awk -v e="$editor_ms" -v g="$game_ms" -v em="$editor_min" -v gm="$game_min" \
        'BEGIN { if (g > 0 && gm > 0) printf "ratio editor / game: %.2f average, %.2f least\n", e / g, em / gm }'
fi
