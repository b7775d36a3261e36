#!/bin/sh
# A player's machine in a folder: a minimal Debian 12 root holding only the base
# system, the display's client libraries and Mesa, to run a packaged game in.
#   tools/debian-root.sh make [<root>]                  build it (debootstrap, about a minute and a half, 450 MB)
#   tools/debian-root.sh run <root> <game folder> [arguments...]
#                                                       run the game's run.sh inside it, on this display
# The root defaults to /var/cache/zorv-debian-root (ZORV_DEBIAN_ROOT). The
# packages come from the machine's own Debian mirror, read from its apt sources.
# "run" needs no privileges where unprivileged user namespaces are allowed.
set -eu
PATH=$PATH:/usr/sbin:/sbin

default_root=${ZORV_DEBIAN_ROOT:-/var/cache/zorv-debian-root}

# Vulkan and the display, as SDL and Mesa's software driver open them; nothing
# the game itself links (it ships those beside it).
packages=libvulkan1,mesa-vulkan-drivers,libx11-6,libx11-xcb1,libxext6,libxcursor1,libxi6,libxrandr2,libxfixes3,libxss1,libxtst6,libxkbcommon0,libxkbcommon-x11-0,libwayland-client0,libwayland-cursor0,libdecor-0-0

mirror() {
  m=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    m=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$m" ] && [ -f /etc/apt/sources.list ]; then
    m=$(awk '$1=="deb"{for(i=2;i<=NF;i++) if ($i ~ /:\/\//) {print $i; exit}}' /etc/apt/sources.list)
  fi
  [ -n "$m" ] || { echo "debian-root: cannot find the machine's Debian mirror" >&2; exit 1; }
  echo "$m"
}

case "${1:-}" in
  make)
    root=${2:-$default_root}
    if [ -x "$root/usr/bin/env" ] && [ -f "$root/usr/share/vulkan/icd.d/lvp_icd.x86_64.json" ]; then
      echo "debian-root: $root is ready"
      exit 0
    fi
    command -v debootstrap >/dev/null 2>&1 || { echo "debian-root: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
    [ "$(id -u)" = 0 ] || { echo "debian-root: making the root needs root (debootstrap)" >&2; exit 1; }
    rm -rf "$root.partial"
    debootstrap --variant=minbase --include="$packages" bookworm "$root.partial" "$(mirror)"
    rm -rf "$root.partial/var/cache/apt/archives/"*.deb
    rm -rf "$root"
    mv "$root.partial" "$root"
    echo "debian-root: made $root"
    ;;
  run)
    [ $# -ge 3 ] || { echo "usage: $0 run <root> <game folder> [arguments...]" >&2; exit 2; }
    if [ "${ZORV_IN_DEBIAN_ROOT:-}" != 1 ]; then
      ZORV_IN_DEBIAN_ROOT=1 exec unshare --user --map-root-user --mount --pid --fork --mount-proc -- "$0" "$@"
    fi
    root=$2
    game=$3
    shift 3
    # The root is never written: the game, the display's socket and a writable
    # /tmp come in through mounts of this namespace only, gone when it ends.
    mount --rbind /proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs home "$root/tmp"
    mkdir -p "$root/tmp/.X11-unix" "$root/tmp/game" "$root/tmp/home"
    chmod 700 "$root/tmp/home"
    [ ! -d /tmp/.X11-unix ] || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mount --bind "$game" "$root/tmp/game"
    auth=
    if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
      cp "$XAUTHORITY" "$root/tmp/home/.Xauthority"
      auth=XAUTHORITY=/tmp/home/.Xauthority
    fi
    unset ZORV_IN_DEBIAN_ROOT
    exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/home DISPLAY="${DISPLAY:-}" $auth \
      XDG_RUNTIME_DIR=/tmp/home LANG=C.UTF-8 /tmp/game/run.sh "$@"
    ;;
  *)
    echo "usage: $0 make [<root>] | run <root> <game folder> [arguments...]" >&2
    exit 2
    ;;
esac
