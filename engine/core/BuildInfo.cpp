/*
 * Describes the running build as text. The small getters return C strings that stay valid for the
 * whole run, taken from literals or from static buffers formatted on first use. GetFullVersion and
 * GetBanner join those pieces into new strings, so a change to a getter shows in both.
 */
#include "core/BuildInfo.h"

#include <cstdio>
#include <mutex>

namespace zorv::core::BuildInfo {
namespace {

constexpr unsigned kMajor = 1;
constexpr unsigned kMinor = 7;
constexpr unsigned kPatch = 0;
constexpr const char* kRule = "========================================";

}  // namespace

const char* GetVersion() {
    // The buffer is filled once; threads that arrive during the first call wait in call_once, so
    // none reads a half-written text.
    static char buffer[32];
    static std::once_flag once;
    std::call_once(once, [] { std::snprintf(buffer, sizeof(buffer), "%u.%u.%u", kMajor, kMinor, kPatch); });
    return buffer;
}

const char* GetConfiguration() { return "Development"; }

// The platform this file was compiled for.
const char* GetPlatform() {
#if defined(_WIN32) && defined(_M_X64)
    return "Windows x64";
#elif defined(__linux__) && defined(__x86_64__)
    return "Linux x64";
#elif defined(__linux__) && defined(__aarch64__)
    return "Linux arm64";
#elif defined(__APPLE__) && defined(__aarch64__)
    return "macOS arm64";
#elif defined(__APPLE__) && defined(__x86_64__)
    return "macOS x64";
#else
    // Reached by any pair of system and processor not listed above, such as 32-bit Windows.
    return "unknown platform";
#endif
}

const char* GetCompiler() {
    static char buffer[64];
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__clang__)
        // Clang is tested first because it defines __GNUC__ as well and would otherwise be
        // reported as GCC.
        std::snprintf(buffer, sizeof(buffer), "Clang %d.%d.%d", __clang_major__, __clang_minor__,
                      __clang_patchlevel__);
#elif defined(__GNUC__)
        std::snprintf(buffer, sizeof(buffer), "GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
        std::snprintf(buffer, sizeof(buffer), "unknown compiler");
#endif
    });
    return buffer;
}

// The preprocessor fills these in when this source is compiled, so rebuilding other sources alone
// leaves the date as it was.
const char* GetBuildDate() { return __DATE__ " " __TIME__; }

std::string GetFullVersion() {
    return std::string("ZorvEngine ") + GetVersion() + " (" + GetConfiguration() + ") [" + GetBuildDate() + "]";
}

std::string GetBanner() {
    std::string text = kRule;
    text += "\n  ZorvEngine ";
    text += GetVersion();
    text += "\n  Build: ";
    text += GetConfiguration();
    text += "\n  Platform: ";
    text += GetPlatform();
    text += "\n  Compiler: ";
    text += GetCompiler();
    text += "\n  Date: ";
    text += GetBuildDate();
    text += "\n";
    text += kRule;
    return text;
}

}  // namespace zorv::core::BuildInfo
