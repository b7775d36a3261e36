#!/usr/bin/env bash
# Installs everything the build and the tests need, from the machine's own
# Debian mirror. Idempotent: on a ready machine it only checks and returns.
set -euo pipefail

PREFIX=${ZORV_DEPS_PREFIX:-/opt/zorv-deps}
CACHE=${ZORV_DEPS_CACHE:-/var/cache/zorv-deps}
SDL3_VERSION=3.2.10
MESA_VERSION=25.0.7   # lavapipe with ray tracing, mesh shaders and bindless, for the tests
MESA_PREFIX="$PREFIX/mesa"
STAMP_VERSION=14   # bump when the package lists below change

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git clang
  libvulkan-dev mesa-vulkan-drivers vulkan-validationlayers vulkan-tools glslc spirv-tools
  libspdlog-dev libfmt-dev libglm-dev nlohmann-json3-dev
  libluajit-5.1-dev python3-dev pybind11-dev
  libopus-dev libstb-dev liblz4-dev sox libsox-fmt-mp3 fonts-dejavu-core
  libcpp-httplib-dev libbrotli-dev libssl-dev
  libassimp-dev assimp-testmodels libsodium-dev libbullet-dev libbullet-extras-dev
  libgtest-dev libgmock-dev libbenchmark-dev libenet-dev
  libtbb-dev prometheus lldb
  xvfb xauth debootstrap
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev
  libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols libdecor-0-dev
  libasound2-dev libpulse-dev libdrm-dev libgbm-dev libegl-dev libudev-dev libdbus-1-dev
  dpkg-dev python3-pil patchelf binutils
  libcgal-dev
)

# Build packages for Mesa's lavapipe (Debian 12's own LLVM 19); libllvm19 is
# what the driver needs at run time.
MESA_BUILD_PACKAGES=(
  llvm-19-dev libllvm19 bison flex glslang-tools python3-mako python3-yaml
  libdrm-dev libexpat1-dev zlib1g-dev libx11-dev libx11-xcb-dev libxcb1-dev libxcb-dri3-dev
  libxcb-present-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-sync-dev libxcb-xfixes0-dev
  libxshmfence-dev libxrandr-dev libxext-dev libxfixes-dev
)
# Once each: dpkg-query reports a package once however often it is named.
mapfile -t ALL_PACKAGES < <(printf '%s\n' "${DEBIAN_PACKAGES[@]}" "${MESA_BUILD_PACKAGES[@]}" | sort -u)

log() { printf '[bootstrap] %s\n' "$*"; }

stamp="$PREFIX/.bootstrap-$STAMP_VERSION"
if [ -f "$stamp" ] && [ -f "$PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ] \
   && [ -f "$PREFIX/.sdl3-$SDL3_VERSION" ] && [ -f "$MESA_PREFIX/.mesa-$MESA_VERSION" ] \
   && [ -f "$MESA_PREFIX/share/vulkan/icd.d/lvp_icd.x86_64.json" ] && command -v glslc >/dev/null; then
  # Quick check that nothing was removed since the last run.
  wanted=$(( ${#ALL_PACKAGES[@]} + 2 ))
  have=$(dpkg-query -W -f='${Status}\n' "${ALL_PACKAGES[@]}" libminiaudio-dev libastcenc-dev 2>/dev/null \
           | grep -c 'install ok installed' || true)
  if [ "$have" -ne "$wanted" ]; then
    log "some packages are missing; reinstalling"
  else
    log "dependencies are ready"
    exit 0
  fi
fi

# --- Debian 12 packages ------------------------------------------------------
missing=()
for p in "${ALL_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${#missing[@]} Debian packages"
  $SUDO apt-get update -qq
  # --no-upgrade: naming a package must not upgrade one the machine already has.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
fi

# --- Packages from the next release, through a private apt state ------------
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1=="deb"{for(i=2;i<=NF;i++) if ($i ~ /:\/\//) {print $i; exit}}' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { log "cannot find the machine's Debian mirror"; exit 1; }

$SUDO mkdir -p "$CACHE/lists/partial" "$CACHE/archives" "$PREFIX"
srcfile="$CACHE/sources.list"
printf 'deb %s trixie main\ndeb %s sid main\ndeb-src %s trixie main\n' "$mirror" "$mirror" "$mirror" \
  | $SUDO tee "$srcfile" >/dev/null
APT_OPTS=(-o "Dir::Etc::sourcelist=$srcfile" -o "Dir::Etc::sourceparts=/nonexistent"
          -o "Dir::State::Lists=$CACHE/lists" -o "Dir::Cache::Archives=$CACHE/archives"
          -o "APT::Get::AllowUnauthenticated=false")
updated=0
next_release_update() {
  if [ $updated -eq 0 ]; then
    log "reading the next release's package lists"
    $SUDO apt-get "${APT_OPTS[@]}" update -qq
    updated=1
  fi
}

newest_version() { # newest version of $1 across trixie and sid
  apt-cache "${APT_OPTS[@]}" madison "$1" 2>/dev/null | awk -F'|' '{gsub(/ /,"",$2); print $2}' \
    | sort -V | tail -n 1
}

# miniaudio (header only): take the newest of trixie and sid.
if ! dpkg-query -W -f='${Status}' libminiaudio-dev 2>/dev/null | grep -q 'install ok installed'; then
  next_release_update
  ver=$(newest_version libminiaudio-dev)
  log "installing miniaudio $ver"
  ( cd "$CACHE/archives" && $SUDO apt-get "${APT_OPTS[@]}" download -qq "libminiaudio-dev=$ver" )
  $SUDO dpkg -i "$CACHE"/archives/libminiaudio-dev_*.deb >/dev/null
fi

# astcenc library.
if ! dpkg-query -W -f='${Status}' libastcenc-dev 2>/dev/null | grep -q 'install ok installed'; then
  next_release_update
  log "installing astcenc"
  ( cd "$CACHE/archives" && $SUDO apt-get "${APT_OPTS[@]}" -t trixie download -qq libastcenc-dev libastcenc5d )
  $SUDO dpkg -i "$CACHE"/archives/libastcenc5d_*.deb "$CACHE"/archives/libastcenc-dev_*.deb >/dev/null
fi

# SDL3, built from the source package into the prefix.
if [ ! -f "$PREFIX/.sdl3-$SDL3_VERSION" ] || [ ! -f "$PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ]; then
  next_release_update
  work="$CACHE/sdl3-build"
  $SUDO rm -rf "$work"; $SUDO mkdir -p "$work"
  log "fetching the SDL3 source package"
  ( cd "$work" && $SUDO apt-get "${APT_OPTS[@]}" source --download-only -qq libsdl3/trixie )
  ( cd "$work" && $SUDO dpkg-source --no-check -x ./*.dsc src >/dev/null )
  srcver=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$work"/*.dsc | head -n 1)
  log "building SDL3 $srcver"
  $SUDO cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  $SUDO cmake --build "$work/build" >/dev/null
  $SUDO cmake --install "$work/build" >/dev/null
  $SUDO rm -f "$PREFIX"/.sdl3-*
  $SUDO touch "$PREFIX/.sdl3-$SDL3_VERSION"
  $SUDO rm -rf "$work"
fi

# Mesa's lavapipe, built from the next release's source package into its own
# folder of the prefix; only the tests point the Vulkan loader at it.
if [ ! -f "$MESA_PREFIX/.mesa-$MESA_VERSION" ] \
   || [ ! -f "$MESA_PREFIX/share/vulkan/icd.d/lvp_icd.x86_64.json" ]; then
  next_release_update
  work="$CACHE/mesa-build"
  $SUDO rm -rf "$work"; $SUDO mkdir -p "$work"
  log "fetching the Mesa source package and meson"
  ( cd "$work" && $SUDO apt-get "${APT_OPTS[@]}" source --download-only -qq mesa/trixie )
  srcver=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$work"/mesa_*.dsc | head -n 1)
  if [ "$srcver" != "$MESA_VERSION" ]; then
    log "the next release's Mesa is $srcver, not $MESA_VERSION; update MESA_VERSION after checking it builds"
    exit 1
  fi
  ( cd "$work" && $SUDO dpkg-source --no-check -x ./mesa_*.dsc src >/dev/null )
  # Debian 12's meson is too old; the next release's is pure Python, so it is
  # unpacked and run from the work folder, never installed.
  ( cd "$work" && $SUDO apt-get "${APT_OPTS[@]}" download -qq meson/trixie )
  $SUDO dpkg -x "$work"/meson_*.deb "$work/meson"
  # meson re-runs itself by path, so its package must sit next to the script.
  $SUDO ln -s ../lib/python3/dist-packages/mesonbuild "$work/meson/usr/bin/mesonbuild"
  printf "[binaries]\nllvm-config = '/usr/bin/llvm-config-19'\npython = '/usr/bin/python3'\n" \
    | $SUDO tee "$work/native.ini" >/dev/null
  log "building Mesa $srcver (lavapipe)"
  mesa_start=$SECONDS
  # A plain PATH: a python from another prefix may lack mako. meson picks
  # ccache up by itself; a one-off build only fills the cache.
  mesa_env=(env PATH=/usr/sbin:/usr/bin:/sbin:/bin CCACHE_DISABLE=1)
  $SUDO "${mesa_env[@]}" /usr/bin/python3 "$work/meson/usr/bin/meson" setup "$work/build" "$work/src" \
    --native-file "$work/native.ini" --prefix="$MESA_PREFIX" --libdir=lib \
    --buildtype=release -Db_ndebug=true -Dplatforms=x11 -Dgallium-drivers= -Dvulkan-drivers=swrast \
    -Dopengl=false -Dglx=disabled -Degl=disabled -Dgles1=disabled -Dgles2=disabled -Dgbm=disabled \
    -Dllvm=enabled -Dshared-llvm=enabled -Dvideo-codecs= -Dgallium-va=disabled \
    -Dgallium-vdpau=disabled -Dgallium-xa=disabled -Dgallium-rusticl=false \
    -Dgallium-opencl=disabled -Dzstd=disabled -Dvalgrind=disabled -Dlibunwind=disabled \
    -Dlmsensors=disabled -Dbuild-tests=false -Dvulkan-layers= -Dtools= >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log"; log "configuring Mesa failed"; exit 1; }
  $SUDO "${mesa_env[@]}" ninja -C "$work/build" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log"; log "building Mesa failed"; exit 1; }
  $SUDO rm -rf "$MESA_PREFIX"
  $SUDO "${mesa_env[@]}" ninja -C "$work/build" install >/dev/null
  # A relative library path lets the prefix move.
  icd="$MESA_PREFIX/share/vulkan/icd.d/lvp_icd.x86_64.json"
  $SUDO sed -i 's|"library_path": *"[^"]*"|"library_path": "../../../lib/libvulkan_lvp.so"|' "$icd"
  grep -q '"../../../lib/libvulkan_lvp.so"' "$icd" || { log "cannot rewrite the library path in $icd"; exit 1; }
  $SUDO touch "$MESA_PREFIX/.mesa-$MESA_VERSION"
  $SUDO rm -rf "$work"
  log "Mesa $srcver built in $(( SECONDS - mesa_start )) s"
fi

$SUDO rm -f "$PREFIX"/.bootstrap-*
$SUDO touch "$stamp"
log "dependencies are ready"
