#!/usr/bin/env bash
# ZorvEngine's editor and a peer editor (Godot 3.2's, Debian's godot3) measured side by side in one run, on
# the same software rasteriser: each under its own Xvfb display at WxH, pinned to the same cores with
# taskset, two rasteriser threads (LP_NUM_THREADS=2: lavapipe for ours, llvmpipe's GL for the peer). Ours
# opens a copy of the shipped Sample; the peer opens a project this script writes (a ground plane, a box,
# a directional light with shadows and a camera: the Sample's four entities). Both start on fresh user
# folders. The probe (bench/peer_editor_probe.py) sends input through XTEST, as xdotool does, and reads
# small rectangles of the screen with XGetImage every few milliseconds.
#
# How each figure is measured:
#   start-up     from the launch to the first poll in which the viewport and the scene tree already show
#                the picture the editor settles on (nothing changed there for 3 s, 15 s at least after
#                the launch); within 2 % of the sampled pixels, so a frame readout may still change.
#                "first" is the first launch on fresh user folders (Mesa's shader cache empty, the peer
#                importing its project); "again" the next launch of the same project, which the other
#                figures are then taken from.
#   flying       right button held in the viewport, A and D held in turn (2 × 1.5 s each way, so the scene
#                stays in view). "counter": the editor's own frame count over the flight, ours from its
#                "Frame stats" log lines (--frame-stats=1), the peer's from Mesa's GALLIUM_HUD=fps dump
#                (GALLIUM_HUD_DUMP_DIR, the HUD itself hidden). "pictures": distinct pictures of the
#                viewport seen by the probe, counted the same way for both.
#   click        the pointer rests on a scene-tree row for 1.5 s, then a left click; the time from the
#                press to the first poll showing the row as it is drawn 3 s later (highlighted). Four
#                clicks on two rows in turn; the median, and the least and most.
#   idle CPU     the pointer at rest over the window's status bar, nothing moving: the process's user and
#                system time over 10 s (100 % = one core), as /proc/PID/stat gives it.
#   memory       the process's VmRSS right after the idle figure.
#
#   bench/peer_editor_side_by_side.sh [build dir, default build/release] [window WxH, default 1600x900]
#   ZORV_BENCH_CORES=0-3 (the cores both editors are pinned to), ZORV_BENCH_ROUNDS=1 (runs of the pair),
#   ZORV_BENCH_ENGINE=path (another ZorvEngine program to measure, e.g. one built before a change).
#
# Needs Xvfb, python3, taskset and godot3 (apt-get install godot3); the row and viewport points below are
# those of the two editors' first layout at 1600x900.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
size=${2:-1600x900}
cores=${ZORV_BENCH_CORES:-0-3}
rounds=${ZORV_BENCH_ROUNDS:-1}
engine=${ZORV_BENCH_ENGINE:-$root/$build/engine/app/ZorvEngine}
probe="$root/bench/peer_editor_probe.py"
[ -x "$engine" ] || { echo "no $engine: build ZorvEngine first" >&2; exit 1; }
peer=$(command -v godot3 || true)
[ -n "$peer" ] || { echo "no godot3 on PATH: apt-get install godot3" >&2; exit 1; }
[ "$size" = 1600x900 ] || echo "note: the probe's points are laid out for 1600x900" >&2
width=${size%x*}
height=${size#*x}
# The device the tests call rich, when this machine has it; otherwise the loader's choice.
rich_icd=/opt/zorv-deps/mesa/share/vulkan/icd.d/lvp_icd.x86_64.json
if [ -z "${VK_DRIVER_FILES:-}" ] && [ -f "$rich_icd" ]; then export VK_DRIVER_FILES="$rich_icd"; fi

work=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own for each run.
start_display() {
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    export DISPLAY=":$n"
}
stop_display() {
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# The peer's scene: the Sample's ground, crate, sun and camera.
write_peer_project() {
    local dir=$1
    mkdir -p "$dir"
    cat >"$dir/project.godot" <<'EOF'
config_version=4

[application]
config/name="Sample"
EOF
    cat >"$dir/main.tscn" <<'EOF'
[gd_scene load_steps=3 format=2]

[sub_resource type="PlaneMesh" id=1]
size = Vector2( 20, 20 )

[sub_resource type="CubeMesh" id=2]

[node name="Level" type="Spatial"]

[node name="Ground" type="MeshInstance" parent="."]
mesh = SubResource( 1 )

[node name="Crate" type="MeshInstance" parent="."]
transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0 )
mesh = SubResource( 2 )

[node name="Sun" type="DirectionalLight" parent="."]
transform = Transform( 1, 0, 0, 0, 0.5, 0.866, 0, -0.866, 0.5, 0, 10, 0 )
shadow_enabled = true

[node name="Camera" type="Camera" parent="."]
transform = Transform( 1, 0, 0, 0, 0.94, 0.34, 0, -0.34, 0.94, 0, 3, 8 )
EOF
}

# value NAME FILE: a "name value" line of the probe's output.
value() { awk -v n="$1" '$1 == n { v = $2 } END { print (v == "" ? "nan" : v) }' "$2"; }

# launch WHO: starts the editor on the run's folders and prints the probe's start-up line.
launch() {
    local who=$1 run="$work/$1"
    if [ "$who" = ours ]; then
        (cd "$run" && python3 "$probe" start "$pidfile" 15 3 "$view_rect" "$tree_rect" -- \
            env HOME="$run/home" ZORV_USER_DATA_ROOT="$run/userdata" LP_NUM_THREADS=2 \
            taskset -c "$cores" "$run/bin/ZorvEngine" --project=Sample/Sample.zorvproj \
            --window=0,0,"$width","$height" --frame-stats=1)
    else
        (cd "$run" && python3 "$probe" start "$pidfile" 15 3 "$view_rect" "$tree_rect" -- \
            env HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" XDG_DATA_HOME="$run/home/.local/share" \
            XDG_CACHE_HOME="$run/home/.cache" LP_NUM_THREADS=2 GALLIUM_DRIVER=llvmpipe \
            GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_DUMP_DIR="$run/hud" \
            taskset -c "$cores" "$peer" -e --path "$run/project" --resolution "${width}x${height}" \
            --position 0,0 main.tscn)
    fi
    editor_pid=$(cat "$pidfile")
}

# measure WHO OUT: one editor through every step; the probe's lines go to OUT.
measure() {
    local who=$1 out=$2 run="$work/$1"
    rm -rf "$run"
    mkdir -p "$run/home"
    start_display
    local view_rect tree_rect rows row_points fly_point idle_point counter
    pidfile="$run/pid"
    if [ "$who" = ours ]; then
        cp -r "$root/projects/Sample" "$run/Sample"
        mkdir -p "$run/userdata/Quarnel" "$run/bin"
        echo '{"showLauncherOnStartup": false}' >"$run/userdata/Quarnel/editor_prefs.json"
        # The program beside its own Saved folder, so its log stays in the run's folder.
        ln "$engine" "$run/bin/ZorvEngine" 2>/dev/null || cp "$engine" "$run/bin/ZorvEngine"
        view_rect=200,150,800,300
        tree_rect=1225,200,270,110
        rows="1225,262,260,20;1225,291,260,20"
        row_points="1300 272 1300 301 1300 272 1300 301"
        fly_point="608 340"
        idle_point="800 885"
        counter="log=$run/bin/Saved/Logs/Engine.log"
    else
        write_peer_project "$run/project"
        mkdir -p "$run/hud"
        view_rect=400,200,800,500
        tree_rect=30,110,180,120
        rows="30,166,170,17;30,191,170,17"
        row_points="80 174 70 199 80 174 70 199"
        fly_point="790 470"
        idle_point="800 880"
        counter="hud=$run/hud/fps"
    fi
    launch "$who" | sed 's/^startup_s/startup_first_s/' >"$out"
    editor_pid=$(cat "$pidfile")
    kill "$editor_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$editor_pid" 2>/dev/null || true
    [ "$who" = ours ] || rm -f "$run/hud/fps"
    launch "$who" >>"$out"
    # shellcheck disable=SC2086
    python3 "$probe" idle "$editor_pid" 10 $idle_point >>"$out"
    # shellcheck disable=SC2086
    python3 "$probe" click "$rows" $row_points >>"$out"
    # shellcheck disable=SC2086
    python3 "$probe" fly "$view_rect" $fly_point a:1.5 d:1.5 a:1.5 d:1.5 "$counter" >>"$out"
    stop_display
}

echo "ZorvEngine editor against $("$peer" --version 2>/dev/null | head -1) editor: ${width}x${height}," \
    "cores $cores, LP_NUM_THREADS=2, ${VK_DRIVER_FILES:+Vulkan ICD $VK_DRIVER_FILES,} $rounds round(s)"
row() {  # row LABEL NAME UNIT: one line of the table with the ratio ours / peer
    local label=$1 name=$2 unit=$3 o p
    o=$(value "$name" "$work/ours.txt")
    p=$(value "$name" "$work/peer.txt")
    awk -v l="$label" -v o="$o" -v p="$p" -v u="$unit" 'BEGIN {
        r = (o != "nan" && p != "nan" && p + 0 > 0) ? sprintf("%.2f", o / p) : "?"
        printf "  %-34s %10s %-4s %10s %-4s %8s\n", l, o, u, p, u, r }'
}
for round in $(seq "$rounds"); do
    measure ours "$work/ours.txt"
    measure peer "$work/peer.txt"
    echo "round $round                                   ZorvEngine            peer   ours/peer"
    row "start-up, first launch" startup_first_s s
    row "start-up, again" startup_s s
    row "flying, frames a second (counter)" fly_counter_fps fps
    row "flying, distinct pictures a second" fly_distinct_fps fps
    row "click to row highlighted (median)" click_median_ms ms
    row "click, least" click_min_ms ms
    row "click, most" click_max_ms ms
    row "idle CPU (100 = one core)" idle_cpu_pct %
    row "memory at rest (RSS)" rss_mib MiB
done
