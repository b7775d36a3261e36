#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build, as many at once as there are cores.
#   tests/fuzz/run.sh <fuzz build folder>                    the gate CI runs
#   tests/fuzz/run.sh <fuzz build folder> --explore SECONDS  a longer search, by hand
# The gate is the same on every run of the same tree: each target starts from
# the seeds kept in tests/fuzz/seeds/<target> and the test fixtures of its
# format only, with a fixed seed and a fixed number of inputs, so a tree that
# passed keeps passing and one that failed fails again until it is mended.
# --explore runs each target for SECONDS from a random seed and keeps what it
# learns in <build>/fuzz-corpus/<target> for the next exploring run.
# A crash leaves its input in <build>/fuzz-crashes/<target>/; add it to the
# target's seeds when the fault is mended, so every gate run tries it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <fuzz build folder> [--explore SECONDS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
explore=0
seconds=0
if [ $# -ge 2 ]; then
  [ "$2" = --explore ] && [ $# -eq 3 ] && [[ "$3" =~ ^[0-9]+$ ]] ||
    { echo "usage: $0 <fuzz build folder> [--explore SECONDS]" >&2; exit 2; }
  explore=1
  seconds=$3
fi
# Inputs each target runs in the gate, about 20 s of a core at most; a target
# slower per input runs fewer.
default_runs=100000
declare -A runs=(
  [lua_source]=12000
  [online_store]=1500
  [pak]=50000
  [project_file]=45000
  [save_game]=13000
  [server_identity]=18000
  [user_settings]=17000
  [verse_source]=33000
  [vroz]=24000
  [synth_sound]=75000
)
fixtures=$root/tests/fixtures
seeds=$root/tests/fuzz/seeds
generated=$build/fuzz-generated

# Seed folders of a target beyond its own kept seeds; every target built is
# run, listed here or not.
declare -A extra=(
  [pak]="$generated/pak"
  [delta_pak]="$generated/delta_pak"
  [zmsh]="$generated/zmsh"
  [ztex]="$generated/ztex"
  [dds]="$generated/dds"
  [ktx2]="$generated/ktx2"
  [scene_json]="$fixtures/world/scenes $root/projects/Sample/Scenes"
  [vroz]="$generated/vroz"
  [prefab]="$fixtures/world/prefabs"
  [entity_document]="$fixtures/world/scenes $fixtures/world/prefabs"
  [ofpa_scene]="$generated/ofpa_scene"
  [project_file]="$root/projects/Sample"
  [physical_material]=""
  [config]=""
  [user_settings]=""
  [command_line]=""
  [widget_file]=""
  [verse_source]="$fixtures/verse $fixtures/verse/run"
)

# The longest input each target is given: past its format's bounds, so the
# refusals are reached too (nesting deeper than a reader allows, more values
# than it counts, files larger than it reads). Without one, libFuzzer keeps to
# the longest seed and never tries the inputs of 100 KB and more the deep and
# wide documents need. A target not named here gets the default.
default_max_len=1200000
declare -A max_len=(
  # Documents whose readers stop at 1 MiB, 64 KiB or less.
  [sound_cue]=1100000
  [synth_sound]=1100000
  [pack_manifest]=1100000
  [physical_material]=70000
  [texture_settings]=70000
  [telemetry_consent]=70000
  # Packets and payloads: a datagram, a voice frame, an identity.
  [net_datagram]=70000
  [reliable_channel]=70000
  [replication]=70000
  [rpc]=70000
  [voice_payload]=70000
  [server_identity]=70000
  [command_line]=70000
)

rm -rf "$generated"
"$build/tests/fuzz/zorv_fuzz_make_seeds" "$generated" "$fixtures"

# The gate runs without address randomisation: pointers that reach compared
# values would otherwise steer the mutations differently on each run.
fixed=()
if [ $explore -eq 0 ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed=(setarch "$(uname -m)" -R)
  else
    echo "fuzz: this machine does not allow turning address randomisation off; runs may differ" >&2
  fi
fi

mkdir -p "$build/fuzz-logs"
targets=()
for exe in "$build"/tests/fuzz/zorv_fuzz_*; do
  target=${exe##*/zorv_fuzz_}
  [ "$target" = make_seeds ] && continue
  targets+=("$target")
done

# At most one target a core at a time: each may hold up to its RSS limit.
batch=$(nproc)
failed=()
passed=0
for ((first = 0; first < ${#targets[@]}; first += batch)); do
  declare -A pids=()
  for target in "${targets[@]:first:batch}"; do
    crashes=$build/fuzz-crashes/$target
    if [ $explore -eq 1 ]; then
      corpus=$build/fuzz-corpus/$target
      budget=(-max_total_time="$seconds")
    else
      # The inputs the gate finds are its own and gone with it: the next run starts alike.
      corpus=$build/fuzz-gate/$target
      rm -rf "$corpus"
      budget=(-seed=1 -runs="${runs[$target]:-$default_runs}" -reload=0)
    fi
    mkdir -p "$corpus" "$crashes"
    dirs=("$corpus")
    [ -d "$seeds/$target" ] && dirs+=("$seeds/$target")
    for d in ${extra[$target]:-}; do [ -d "$d" ] && dirs+=("$d"); done
    ZORV_FUZZ_SCRATCH=$build/fuzz-scratch/$target \
    "${fixed[@]}" "$build/tests/fuzz/zorv_fuzz_$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${max_len[$target]:-$default_max_len}" \
      -artifact_prefix="$crashes/" -print_final_stats=1 "${dirs[@]}" >"$build/fuzz-logs/$target.log" 2>&1 &
    pids[$target]=$!
  done
  for target in "${!pids[@]}"; do
    if wait "${pids[$target]}"; then
      runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$target.log" | grep -o '[0-9]*$' || echo '?')
      echo "fuzz $target: ok ($runs inputs)"
      passed=$((passed + 1))
    else
      failed+=("$target")
      echo "fuzz $target: FAILED, input kept in $build/fuzz-crashes/$target/"
      tail -n 40 "$build/fuzz-logs/$target.log"
    fi
  done
  unset pids
done
rm -rf "$build/fuzz-scratch" "$build/fuzz-gate"
echo "fuzz: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that failed: ${failed[*]}"; exit 1; }
