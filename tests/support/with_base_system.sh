#!/bin/sh
# Runs a program as on a player's machine that has only the base system and a
# graphics driver: in a mount namespace of its own, every shared library of the
# machine's library folders whose name is not listed in <allowed> is hidden.
#   with_base_system.sh <scratch folder> <allowed names file> <program> [arguments...]
# Nothing outside the namespace changes; each run makes its views in a new
# folder under the scratch folder.
set -eu
if [ "${ZORV_BASE_SYSTEM_VIEW:-}" != 1 ]; then
  ZORV_BASE_SYSTEM_VIEW=1 exec unshare --user --map-root-user --mount -- "$0" "$@"
fi
scratch=$(mktemp -d "$1/run.XXXXXX")
allowed=$2
shift 2
n=0
for dir in /usr/lib/x86_64-linux-gnu /opt/zorv-deps/lib; do
  [ -d "$dir" ] || continue
  n=$((n + 1))
  real="$scratch/real$n"
  view="$scratch/view$n"
  mkdir -p "$real" "$view"
  mount --bind "$dir" "$real"
  for entry in "$real"/* "$real"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    name=${entry##*/}
    case "$name" in
      *.so | *.so.*) grep -qxF -- "$name" "$allowed" || continue ;;
    esac
    ln -s "$entry" "$view/$name"
  done
done
# Put in place once every view is made, the system's folder last: the tools
# above, mount too, need it whole.
[ ! -d "$scratch/view2" ] || mount --bind "$scratch/view2" /opt/zorv-deps/lib
mount --bind "$scratch/view1" /usr/lib/x86_64-linux-gnu
unset ZORV_BASE_SYSTEM_VIEW
exec "$@"
