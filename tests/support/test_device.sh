#!/usr/bin/env bash
# Runs one test process on the Vulkan device the tests are written for: the
# lavapipe that tools/bootstrap.sh builds (ray tracing, mesh shaders,
# descriptor indexing), so plain ctest in the build folder runs as ./test.sh
# does. A device the caller chose stays: ./test.sh's second pass names the
# system's lavapipe. Usage: test_device.sh <rich icd file> <command...>
set -u
rich=$1
shift
if [ -z "${VK_DRIVER_FILES:-}" ] && [ -z "${VK_ICD_FILENAMES:-}" ] && [ -f "$rich" ]; then
  export VK_DRIVER_FILES="$rich"
  export ZORV_TEST_VK_DEVICE="${ZORV_TEST_VK_DEVICE:-rich}"
fi
# Tests run side by side, one per core: lavapipe's default of a rasteriser
# thread per core then costs each run a fifth more processor time in
# hand-offs, for no faster frame. A caller's own choice stays.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
# Each test process gets a temporary and a runtime folder of its own, removed
# when it ends, so what a test or a library it loads leaves behind (the sound
# server's client folder, a program's temporary files) does not stay in /tmp.
own=$(mktemp -d "${TMPDIR:-/tmp}/zorv-test.XXXXXX") || exit 1
trap 'rm -rf "$own"' EXIT
trap 'exit 143' TERM INT
mkdir -m 700 "$own/tmp" "$own/runtime" || exit 1
export TMPDIR="$own/tmp"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$own/runtime}"
# Nothing a test does reaches the person at the machine: no session bus (its
# desktop portal shows file dialogs, its file manager windows), and no dialog
# program for the file dialogs SDL would otherwise start from the PATH. A test
# that wants either sets its own; the programs the command-line tests start
# get a desktop of their own from the workspace.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$own/no-bus"
export SDL_FILE_DIALOG_DRIVER="${SDL_FILE_DIALOG_DRIVER:-none}"
"$@"
