#!/usr/bin/env bash
# Sets the machine up, builds the engine and runs it on the sample project.
#   ./run.sh                      headless: 600 frames at 60 Hz (about 10 s), then a clean exit
#   ./run.sh --no-bootstrap       skip the dependency check
#   ./run.sh --demo               the demo game's project (projects/DemoGame) instead of projects/Sample
#   ./run.sh -- <engine options>  run with these options instead of the defaults
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bootstrap=1
project="$root/projects/Sample/Sample.zorvproj"
engine_args=(--headless --frames=600)
while [ $# -gt 0 ]; do
  case "$1" in
    --no-bootstrap) bootstrap=0; shift ;;
    --demo) project="$root/projects/DemoGame/DemoGame.zorvproj"; shift ;;
    --) shift; engine_args=("$@"); break ;;
    *) echo "usage: $0 [--no-bootstrap] [--demo] [-- <engine options>]" >&2; exit 2 ;;
  esac
done

[ $bootstrap -eq 1 ] && ./tools/bootstrap.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zorv-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target ZorvEngine

# The user's options come last: of two "--project" options the last one wins.
exec "$build/engine/app/ZorvEngine" --project="$project" "${engine_args[@]}"
