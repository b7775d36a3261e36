#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test.
#   ./test.sh             bootstrap, configure, build, run all tests (windowed ones under Xvfb)
#   ./test.sh --sanitize  the same unit tests again, built with ASan and UBSan
#   ./test.sh --fuzz      the parsers' libFuzzer targets, built with clang, each from its kept seeds with a
#                         fixed seed and number of inputs, all at once (tests/fuzz/run.sh --explore searches longer)
#   ./test.sh --no-bootstrap  skip the dependency check
# Tests that render run on the Mesa lavapipe the bootstrap builds (ray tracing,
# mesh shaders, descriptor indexing); the device and renderer tests then run
# again on the system's older lavapipe, which has none of those, so the
# fallback paths stay tested. ZORV_TEST_VK_DEVICE tells the tests which one.
# Plain ctest in the build folder gets the first device too: each test starts
# through tests/support/test_device.sh, which picks it when none is named.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

sanitize=0
fuzz=0
bootstrap=1
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --fuzz) fuzz=1 ;;
    --no-bootstrap) bootstrap=0 ;;
    *) echo "usage: $0 [--sanitize | --fuzz] [--no-bootstrap]" >&2; exit 2 ;;
  esac
done

if [ $bootstrap -eq 1 ]; then
  ./tools/bootstrap.sh
  # The player's machine the packaged game is tried on; without it that test is skipped.
  [ $sanitize -eq 1 ] || [ $fuzz -eq 1 ] || tools/debian-root.sh make ||
    echo "test.sh: no minimal Debian root could be made; the packaged game's test in it is skipped" >&2
fi

# The cache sits outside the repo and is shared by every checkout of it.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/zorv-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
# The precompiled headers: ccache cannot see macros or __TIME__ through them,
# and the header is made fresh in each build folder.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

jobs=$(nproc)
if [ $fuzz -eq 1 ]; then
  # Its own build folder: every library instrumented for libFuzzer, ASan and UBSan.
  build=build/fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_FUZZ=ON \
    -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target zorv_fuzz
  exec tests/fuzz/run.sh "$build"
fi
if [ $sanitize -eq 1 ]; then
  build=build/sanitize
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORV_SANITIZE=ON -DZORV_BUILD_BENCH=OFF >/dev/null
  # GPU and window tests are left out: lavapipe's JIT and the X client
  # libraries keep memory until exit by design.
  labels_exclude='gpu|window'
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitize/lsan.supp:print_suppressions=0}
else
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  labels_exclude=''
fi
if [ $sanitize -eq 1 ]; then
  cmake --build "$build" -j "$jobs" --target zorv_headless_tests
else
  cmake --build "$build" -j "$jobs"
fi

ctest_args=(--test-dir "$build" --output-on-failure -j "$jobs" --timeout 300)
[ -n "$labels_exclude" ] && ctest_args+=(-LE "$labels_exclude")

rich_icd="${ZORV_DEPS_PREFIX:-/opt/zorv-deps}/mesa/share/vulkan/icd.d/lvp_icd.x86_64.json"
system_icd=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
for icd in "$rich_icd" "$system_icd"; do
  [ -f "$icd" ] || { echo "test.sh: missing Vulkan device $icd (run tools/bootstrap.sh)" >&2; exit 1; }
done
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp -noreset")

# Each program a test starts has a home of its own, so lavapipe would compile
# every pipeline from nothing at each start: its shader cache is kept outside
# the checkout instead, one per device, as a user's stays between runs and as
# the compiler cache is shared by every checkout (the driver keys each entry
# by its own build and the shader, so no stale pipeline is ever read).
shader_cache=${ZORV_SHADER_CACHE_DIR:-$HOME/.cache/zorv-mesa-shader-cache}
# Tables the renderer computes at every start from nothing that changes (the
# BRDF table: over half a second on lavapipe) are kept in the build folder for
# the next start on the same device and driver. No test needs the folder: a
# missing file is computed and written again.
export ZORV_RENDER_CACHE_DIR="$root/$build/render-cache"

# Windowed tests start an X server each (tests/support/own_display.sh); this
# one is the display any other test finds.
VK_DRIVER_FILES="$rich_icd" ZORV_TEST_VK_DEVICE=rich MESA_SHADER_CACHE_DIR="$shader_cache/rich" \
  "${xvfb[@]}" ctest "${ctest_args[@]}"

if [ $sanitize -eq 0 ]; then
  echo "test.sh: device and renderer tests again on the system lavapipe (fallback paths)"
  # Every GPU test but the windowed program ones, and those program tests whose
  # expectations change with the device (their source reads which one it is):
  # the other windowed program tests draw through the same renderer paths, so
  # a second device only repeats them.
  on_system_device() {
    VK_DRIVER_FILES="$system_icd" ZORV_TEST_VK_DEVICE=system MESA_SHADER_CACHE_DIR="$shader_cache/system" "${xvfb[@]}" \
      ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@"
  }
  on_system_device -L gpu -LE '^(cli|app)$'
  device_suites=$(grep -lE 'ZORV_TEST_VK_DEVICE|OnSystemDevice' tests/cli/window/*.cpp |
    xargs grep -hoE '^TEST(_F|_P)?\([A-Za-z0-9_]+' | sed -E 's/.*\(//' | sort -u | paste -sd '|')
  on_system_device -L '^cli$' -R "^([A-Za-z0-9_]+/)?($device_suites)\\."
fi
