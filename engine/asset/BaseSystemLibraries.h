#pragma once
// The shared libraries a packaged game takes from the player's system: the C
// and C++ runtimes, zlib, the Vulkan loader and the display's and sound
// server's client libraries, which every desktop Debian or Ubuntu has and
// which the system's own graphics driver loads as well. Every other library
// the runtime needs ships beside it.

#include <string_view>

namespace zorv::asset {

// By the name a program asks for (its DT_NEEDED or dlopen name).
inline constexpr std::string_view kBaseSystemLibraries[] = {
    // glibc
    "ld-linux-x86-64.so.2", "libc.so.6", "libm.so.6", "libmvec.so.1", "libdl.so.2", "libpthread.so.0", "librt.so.1",
    "libresolv.so.2", "libutil.so.1", "libanl.so.1",
    // GCC's C++ and unwinding runtimes
    "libstdc++.so.6", "libgcc_s.so.1",
    // zlib: a required package of every Debian and Ubuntu, and linked by the graphics driver itself
    "libz.so.1",
    // the Vulkan loader
    "libvulkan.so.1",
    // X11, Wayland and the kernel's display interfaces (SDL opens them when present)
    "libX11.so.6", "libX11-xcb.so.1", "libXau.so.6", "libXdmcp.so.6", "libXext.so.6", "libXrandr.so.2",
    "libXrender.so.1", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3", "libXss.so.1", "libXtst.so.6",
    "libxkbcommon.so.0", "libxkbcommon-x11.so.0", "libwayland-client.so.0", "libwayland-cursor.so.0",
    "libwayland-egl.so.1", "libdecor-0.so.0", "libdrm.so.2", "libgbm.so.1", "libEGL.so.1", "libudev.so.1",
    "libdbus-1.so.3",
    // sound servers (the audio library opens them when present, else it runs silent)
    "libasound.so.2", "libpulse.so.0", "libpulse-simple.so.0", "libpipewire-0.3.so.0", "libjack.so.0",
};

// Families named by their prefix: every "libxcb*.so.*" of X11.
inline constexpr std::string_view kBaseSystemLibraryPrefixes[] = {"libxcb"};

inline bool IsBaseSystemLibrary(std::string_view name) {
    for (std::string_view base : kBaseSystemLibraries)
        if (name == base) return true;
    for (std::string_view prefix : kBaseSystemLibraryPrefixes)
        if (name.starts_with(prefix) && name.find(".so") != std::string_view::npos) return true;
    return false;
}

}  // namespace zorv::asset
