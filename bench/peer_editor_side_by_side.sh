#!/usr/bin/env bash
# ZorvEngine's editor and a peer editor (Godot 3.2's, Debian's godot3) measured side by side in one run, on
# one Mesa build: the system's, whose lavapipe Vulkan driver draws ours (the ICD
# /usr/share/vulkan/icd.d/lvp_icd.x86_64.json, package mesa-vulkan-drivers) and whose llvmpipe GL driver draws
# the peer (package libgl1-mesa-dri); the bootstrap's Mesa in /opt/zorv-deps is left out, as its build has
# no GL driver the peer could use. The table's header names the package versions and the renderer each editor
# reported. Each editor runs under its own Xvfb display at WxH, pinned to the same cores with taskset, with two
# rasteriser threads (LP_NUM_THREADS=2); the display server, whose speed both editors' frames wait on, and
# the probe run on cores of their own, the same for both. Ours opens a copy of the shipped Sample; the peer opens a project this
# script writes with the Sample's kinds of content: a 20 m ground plane and a 1 m box with the Sample's
# colours and roughness, a directional light at the Sample's sun direction with shadows, a camera, and the
# procedural sky a new project of the peer's has (ours draws its sky in every scene). Both start on fresh
# user folders. The probe (bench/peer_editor_probe.py) sends input through XTEST, as xdotool does, and reads
# rectangles of the screen with XGetImage every few milliseconds, the same way for both: every other pixel of
# every other row, and of a viewport the same share of its rectangle (the probe's VIEW_SHARE). Rounds
# alternate which editor runs first; the last table holds each figure's median over the rounds and each
# round's ratio.
#
# How each figure is measured:
#   start-up     from the launch to the first poll in which the viewport and the scene tree already show
#                the picture the editor settles on (nothing changed there for 3 s, 15 s at least after
#                the launch); within 2 % of the sampled pixels, so a frame readout may still change.
#                "first" is the first launch on fresh user folders (Mesa's shader cache empty, the peer
#                importing its project); "again" the next launch of the same project, which the other
#                figures are then taken from.
#   idle CPU     the pointer at rest over the window's status bar, nothing moving: the process's user and
#                system time over 10 s (100 % = one core), as /proc/PID/stat gives it. Ours as it starts,
#                with Realtime on; the peer redraws on demand.
#   memory       the process's VmRSS right after the idle figure.
#   click        the pointer rests on a scene-tree row for 1.5 s, then a left click held 60 ms (a hand's
#                click), and again held 20 ms; the time from the press to the first poll showing the row as
#                it is drawn 3 s later (highlighted). The first click on each of two rows is a first use
#                (the peer builds its inspector for it) and is reported apart; then eight warm clicks on
#                the two rows in turn for each hold: the median, and the least and most.
#   flying       right button held in the viewport, A and D held in turn (2 × 1.5 s each way, so the scene
#                stays in view). "counter": the editor's own frame count over the flight, ours from its
#                "Frame stats" log lines (--frame-stats=1), the peer's from Mesa's GALLIUM_HUD=fps dump
#                (GALLIUM_HUD_DUMP_DIR, the HUD itself hidden). "pictures": distinct pictures of the
#                viewport's share seen by the probe, counted the same way for both.
#   idle away    ours with Realtime off (its viewport's RT button clicked), the peer as it is; another
#                window (the probe's own) takes the keyboard focus, the pointer rests on it: CPU over 10 s.
#
#   bench/peer_editor_side_by_side.sh [build dir, default build/release] [window WxH, default 1600x900]
#   ZORV_BENCH_CORES=0-3 (the cores both editors are pinned to), ZORV_BENCH_DISPLAY_CORES=4 (the display
#   server's), ZORV_BENCH_PROBE_CORES=5 (the probe's): three sets apart, which fit a machine of 8 cores as
#   one of 15; ZORV_BENCH_ROUNDS=5 (runs of the pair), ZORV_BENCH_ENGINE=path (another ZorvEngine program to
#   measure, e.g. one built before a change), ZORV_BENCH_SHOTS=folder (each editor's screen after start-up,
#   with the viewport's share outlined, to check the points below against a layout), ZORV_BENCH_VK_ICD=file
#   (another Vulkan driver for ours, e.g. the bootstrap's Mesa; the peer keeps the system's llvmpipe GL).
#
# Needs Xvfb, python3, taskset and godot3 (installed with apt-get when missing and run as root; nothing
# else of the peer's is fetched); the row and viewport points below are those of the two editors' first
# layout at 1600x900.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
size=${2:-1600x900}
cores=${ZORV_BENCH_CORES:-0-3}
display_cores=${ZORV_BENCH_DISPLAY_CORES:-4}
probe_cores=${ZORV_BENCH_PROBE_CORES:-5}
rounds=${ZORV_BENCH_ROUNDS:-5}
shots=${ZORV_BENCH_SHOTS:-}
engine=${ZORV_BENCH_ENGINE:-$root/$build/engine/app/ZorvEngine}
probe="$root/bench/peer_editor_probe.py"
[ -x "$engine" ] || { echo "no $engine: build ZorvEngine first" >&2; exit 1; }
if ! command -v godot3 >/dev/null && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y --no-install-recommends godot3 >&2
fi
peer=$(command -v godot3 || true)
[ -n "$peer" ] || { echo "no godot3 on PATH: apt-get install godot3" >&2; exit 1; }
[ "$size" = 1600x900 ] || echo "note: the probe's points are laid out for 1600x900" >&2
# expand LIST: the cores a taskset list names, one a line.
expand() {
    local part
    for part in ${1//,/ }; do
        if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done
}
online=$(nproc --all)
for set in "$cores" "$display_cores" "$probe_cores"; do
    for core in $(expand "$set"); do
        [ "$core" -lt "$online" ] || { echo "core $core of \"$set\" is not on this machine ($online cores)" >&2; exit 1; }
    done
done
if [ -n "$(printf '%s\n' $(expand "$cores") $(expand "$display_cores") $(expand "$probe_cores") | sort | uniq -d)" ]; then
    echo "the editors' ($cores), the display server's ($display_cores) and the probe's ($probe_cores) cores overlap" >&2
    exit 1
fi
probe_run() { taskset -c "$probe_cores" python3 "$probe" "$@"; }
width=${size%x*}
height=${size#*x}
# One Mesa build for both unless asked: the system's lavapipe for ours, the system's llvmpipe GL for the peer.
vk_icd=${ZORV_BENCH_VK_ICD:-/usr/share/vulkan/icd.d/lvp_icd.x86_64.json}
gl_driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -f "$vk_icd" ] || { echo "no $vk_icd: apt-get install mesa-vulkan-drivers" >&2; exit 1; }
[ -f "$gl_driver" ] || { echo "no $gl_driver: apt-get install libgl1-mesa-dri" >&2; exit 1; }
# A relative library path is the ICD file's folder's.
vk_library=$(python3 -c 'import json, os, sys; p = json.load(open(sys.argv[1]))["ICD"]["library_path"]
print(os.path.normpath(os.path.join(os.path.dirname(sys.argv[1]), p)) if "/" in p else p)' "$vk_icd")
package_of() {  # package_of FILE: "package version" of the Debian package that installed FILE
    local package
    package=$(dpkg-query -S "$1" 2>/dev/null | head -1 | cut -d: -f1)
    [ -n "$package" ] && echo "$package $(dpkg-query -W -f='${Version}' "$package")" || echo "unpackaged"
}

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
    taskset -c "$display_cores" Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    export DISPLAY=":$n"
}
stop_display() {
    # The editor is not this shell's child: wait until it has gone, so what it
    # writes as it quits (its preferences) cannot land in the next round's folders.
    kill "$editor_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$editor_pid" 2>/dev/null || true
    editor_pid=
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# The peer's scene: the Sample's ground, crate, sun and camera with their colours, and the sky of a new
# project (a procedural sky), set in the scene's own environment.
write_peer_project() {
    local dir=$1
    mkdir -p "$dir"
    cat >"$dir/project.godot" <<'EOF2'
config_version=4

[application]
config/name="Sample"
EOF2
    # The sun shines against the Sample's light direction (0.287, 0.766, 0.575): the light's +Z axis.
    cat >"$dir/main.tscn" <<'EOF2'
[gd_scene load_steps=7 format=2]

[sub_resource type="ProceduralSky" id=5]

[sub_resource type="Environment" id=6]
background_mode = 2
background_sky = SubResource( 5 )

[sub_resource type="SpatialMaterial" id=3]
albedo_color = Color( 0.3, 0.45, 0.25, 1 )
roughness = 0.9

[sub_resource type="PlaneMesh" id=1]
material = SubResource( 3 )
size = Vector2( 20, 20 )

[sub_resource type="SpatialMaterial" id=4]
albedo_color = Color( 0.7, 0.45, 0.25, 1 )
roughness = 0.6

[sub_resource type="CubeMesh" id=2]
material = SubResource( 4 )
size = Vector3( 1, 1, 1 )

[node name="Level" type="Spatial"]

[node name="Environment" type="WorldEnvironment" parent="."]
environment = SubResource( 6 )

[node name="Ground" type="MeshInstance" parent="."]
transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.01, 0 )
mesh = SubResource( 1 )

[node name="MainCamera" type="Camera" parent="."]
transform = Transform( -1, 0, 0, 0, 0.94, -0.342, 0, -0.342, -0.94, 0, 5, -12 )
fov = 60.0
far = 500.0

[node name="Crate" type="MeshInstance" parent="."]
transform = Transform( 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 0 )
mesh = SubResource( 2 )

[node name="Sun" type="DirectionalLight" parent="."]
transform = Transform( 0.8947, -0.3421, 0.287, 0, 0.6427, 0.766, -0.4466, -0.6853, 0.575, 0, 10, 0 )
light_color = Color( 1, 0.96, 0.88, 1 )
shadow_enabled = true
EOF2
}

# value NAME FILE: a "name value" line of the probe's output.
value() { awk -v n="$1" '$1 == n { v = $2 } END { print (v == "" ? "nan" : v) }' "$2"; }

# launch WHO: starts the editor on the run's folders and prints the probe's start-up line.
launch() {
    local who=$1 run="$work/$1"
    if [ "$who" = ours ]; then
        (cd "$run" && probe_run start "$pidfile" 15 3 "$view_rect" "$tree_rect" -- \
            env HOME="$run/home" ZORV_USER_DATA_ROOT="$run/userdata" LP_NUM_THREADS=2 VK_DRIVER_FILES="$vk_icd" \
            taskset -c "$cores" "$run/bin/ZorvEngine" --project=Sample/Sample.zorvproj \
            --window=0,0,"$width","$height" --frame-stats=1)
    else
        (cd "$run" && PEER_PROBE_OUTPUT="$run/output.txt" probe_run start "$pidfile" 15 3 "$view_rect" "$tree_rect" -- \
            env HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config" XDG_DATA_HOME="$run/home/.local/share" \
            XDG_CACHE_HOME="$run/home/.cache" LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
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
    local view_rect tree_rect rows first_points row_points fly_point idle_point counter
    pidfile="$run/pid"
    if [ "$who" = ours ]; then
        cp -r "$root/projects/Sample" "$run/Sample"
        mkdir -p "$run/userdata/Quarnel" "$run/bin"
        echo '{"showLauncherOnStartup": false}' >"$run/userdata/Quarnel/editor_prefs.json"
        # The program beside its own Saved folder, so its log stays in the run's folder.
        ln "$engine" "$run/bin/ZorvEngine" 2>/dev/null || cp "$engine" "$run/bin/ZorvEngine"
        # The level viewport: the scene's rectangle under the viewport's tab (its toolbar drawn over it).
        view_rect=0,101,1216,453
        tree_rect=1225,200,270,110
        # The Outliner's Crate and Sun rows.
        rows="1225,262,260,20;1225,291,260,20"
        first_points="1300 272 1300 301"
        row_points="1300 272 1300 301 1300 272 1300 301 1300 272 1300 301 1300 272 1300 301"
        fly_point="608 340"
        idle_point="800 885"
        counter="log=$run/bin/Saved/Logs/Engine.log"
    else
        write_peer_project "$run/project"
        mkdir -p "$run/hud"
        # Its 3D viewport, between the docks, under its toolbar.
        view_rect=258,104,1068,742
        tree_rect=30,110,180,130
        # Its tree starts with the scene's root: Level, Ground, MainCamera, Crate, Sun. Crate and Sun, as ours.
        rows="30,191,170,17;30,217,170,17"
        first_points="80 199 70 225"
        row_points="80 199 70 225 80 199 70 225 80 199 70 225 80 199 70 225"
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
    if [ -n "$shots" ]; then mkdir -p "$shots" && probe_run shot "$shots/round${round}_$who.png" "$view_rect"; fi
    # shellcheck disable=SC2086
    probe_run idle "$editor_pid" 10 $idle_point >>"$out"
    # The first click on each row is a first use, apart from the warm ones after it.
    # shellcheck disable=SC2086
    probe_run click 60 first "$rows" $first_points | sed 's/^first_0_/first_crate_/; s/^first_1_/first_sun_/' |
        grep '^first_[cs]' >>"$out"
    # shellcheck disable=SC2086
    probe_run click 60 click60 "$rows" $row_points >>"$out"
    # shellcheck disable=SC2086
    probe_run click 20 click20 "$rows" $row_points >>"$out"
    # shellcheck disable=SC2086
    probe_run fly "$view_rect" $fly_point a:1.5 d:1.5 a:1.5 d:1.5 "$counter" >>"$out"
    # Ours draws on demand once its RT button (the viewport's bottom right) is clicked; the peer already does.
    # shellcheck disable=SC2086
    if [ "$who" = ours ]; then probe_run tap $rt_point 60; fi
    # shellcheck disable=SC2086
    probe_run idle "$editor_pid" 10 $idle_point away >>"$out"
    if [ "$who" = ours ]; then
        renderer=$(grep -o 'Selected GPU: .*' "$run/bin/Saved/Logs/Engine.log" | tail -1 | cut -d' ' -f3-)
    else
        renderer=$(grep -a -o 'OpenGL ES [0-9.]* Renderer: .*' "$run/output.txt" | tail -1 | cut -d' ' -f5-)
    fi
    echo "renderer_${who} ${renderer:-unknown}" >>"$work/renderers.txt"
    stop_display
}

echo "ZorvEngine editor against $("$peer" --version 2>/dev/null | head -1) editor: ${width}x${height}," \
    "editors on cores $cores, display server on $display_cores, probe on $probe_cores, LP_NUM_THREADS=2," \
    "$rounds round(s), rounds alternating which editor runs first"
echo "  ZorvEngine draws with Vulkan: $vk_icd -> $vk_library ($(package_of "$vk_library"))"
echo "  the peer draws with GL: llvmpipe, $gl_driver ($(package_of "$gl_driver"))"
ratio() {  # ratio NAME DIR: ours / peer of one figure, or "?"
    awk -v o="$(value "$1" "$2/ours.txt")" -v p="$(value "$1" "$2/peer.txt")" 'BEGIN {
        print (o != "nan" && p != "nan" && p + 0 > 0) ? sprintf("%.2f", o / p) : "?" }'
}
row() {  # row LABEL NAME UNIT DIR: one line of the table with the ratio ours / peer (and each round's, for the median)
    local label=$1 name=$2 unit=$3 dir=$4 o p each="" r
    o=$(value "$name" "$dir/ours.txt")
    p=$(value "$name" "$dir/peer.txt")
    if [ "$dir" = "$work/median" ]; then
        for r in $(seq "$rounds"); do each="$each $(ratio "$name" "$work/round$r")"; done
    fi
    awk -v l="$label" -v o="$o" -v p="$p" -v u="$unit" -v r="$(ratio "$name" "$dir")" -v e="$each" 'BEGIN {
        printf "  %-42s %10s %-4s %10s %-4s %8s%s\n", l, o, u, p, u, r, (e == "" ? "" : "   rounds" e) }'
}
table() {  # table TITLE DIR
    echo "$1                                           ZorvEngine            peer   ours/peer"
    row "start-up, first launch" startup_first_s s "$2"
    row "start-up, again" startup_s s "$2"
    row "flying, frames a second (counter)" fly_counter_fps fps "$2"
    row "flying, distinct pictures a second" fly_distinct_fps fps "$2"
    row "first click on a row (Crate), held 60 ms" first_crate_ms ms "$2"
    row "first click on the other row (Sun)" first_sun_ms ms "$2"
    row "click held 60 ms to row drawn (median)" click60_median_ms ms "$2"
    row "click held 60 ms, least" click60_min_ms ms "$2"
    row "click held 60 ms, most" click60_max_ms ms "$2"
    row "click held 20 ms to row drawn (median)" click20_median_ms ms "$2"
    row "click held 20 ms, least" click20_min_ms ms "$2"
    row "click held 20 ms, most" click20_max_ms ms "$2"
    row "idle CPU (100 = one core)" idle_cpu_pct % "$2"
    row "idle, Realtime off, other window focused" idle_away_cpu_pct % "$2"
    row "memory at rest (RSS)" rss_mib MiB "$2"
    row "probe's polls a second while flying" fly_polls_per_s "" "$2"
}
rt_point="1172 537"  # the viewport's RT button in our first layout at 1600x900
for round in $(seq "$rounds"); do
    mkdir -p "$work/round$round"
    if [ $((round % 2)) = 1 ]; then order="ours peer"; else order="peer ours"; fi
    for who in $order; do measure "$who" "$work/round$round/$who.txt"; done
    table "round $round ($order)" "$work/round$round"
done
renderer() { awk -v n="renderer_$1" '$1 == n { $1 = ""; r = substr($0, 2) } END { print (r == "" ? "unknown" : r) }' "$work/renderers.txt"; }
echo "  renderers reported: ZorvEngine \"$(renderer ours)\", the peer \"$(renderer peer)\""
if [ "$rounds" -gt 1 ]; then
    mkdir -p "$work/median"
    for who in ours peer; do
        # shellcheck disable=SC2016
        python3 -c 'import statistics, sys
values = {}
for path in sys.argv[1:]:
    for line in open(path):
        name, _, text = line.partition(" ")
        try:
            number = float(text)
        except ValueError:
            continue
        if number == number:
            values.setdefault(name, []).append(number)
for name, numbers in values.items():
    print(name, "%.2f" % statistics.median(numbers))' "$work"/round*/"$who".txt >"$work/median/$who.txt"
    done
    table "median of $rounds rounds" "$work/median"
fi
