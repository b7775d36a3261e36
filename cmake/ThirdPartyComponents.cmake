# The open-source components the programs are built with, each with what it is
# used for and the file that carries its copyright and licence terms as the
# machine installed it (Debian's /usr/share/doc/<package>/copyright, or the
# licence a source-built component installs). Read by GenerateBuiltInTexts.cmake
# with DEPS_PREFIX and ROOT set.
set(ZORV_THIRD_PARTY
    "SDL 3|windows, input, audio devices|${DEPS_PREFIX}/share/licenses/SDL3/LICENSE.txt"
    "Vulkan loader|graphics device access|/usr/share/doc/libvulkan-dev/copyright"
    "spdlog|logging|/usr/share/doc/libspdlog-dev/copyright"
    "{fmt}|text formatting|/usr/share/doc/libfmt-dev/copyright"
    "GLM|vector and matrix maths|/usr/share/doc/libglm-dev/copyright"
    "nlohmann/json|JSON documents|/usr/share/doc/nlohmann-json3-dev/copyright"
    "LuaJIT|Lua scripting|/usr/share/doc/libluajit-5.1-dev/copyright"
    "Opus|voice codec|/usr/share/doc/libopus-dev/copyright"
    "stb|images and fonts|/usr/share/doc/libstb-dev/copyright"
    "LZ4|pak compression|/usr/share/doc/liblz4-dev/copyright"
    "libsodium|hashing and transport encryption|/usr/share/doc/libsodium-dev/copyright"
    "OpenSSL|SHA-256 and TLS|/usr/share/doc/libssl-dev/copyright"
    "cpp-httplib|HTTP client and health endpoint|/usr/share/doc/libcpp-httplib-dev/copyright"
    "Brotli|HTTP compression|/usr/share/doc/libbrotli-dev/copyright"
    "Bullet Physics|physics|/usr/share/doc/libbullet-dev/copyright"
    "Assimp|model import|/usr/share/doc/libassimp-dev/copyright"
    "miniaudio|audio mixing|/usr/share/doc/libminiaudio-dev/copyright"
    "astcenc|ASTC texture encoding|/usr/share/doc/libastcenc-dev/copyright"
    "Python (CPython)|editor scripting|/usr/share/doc/libpython3.11/copyright"
    "pybind11|Python bindings of the editor|/usr/share/doc/pybind11-dev/copyright"
    "DejaVu Sans|user interface text|${ROOT}/engine/rhi/fonts/DejaVuSans-LICENSE.txt")
