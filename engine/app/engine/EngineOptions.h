#pragma once
// The command line read once into typed settings: the engine main builds this
// after the workspace layout has rewritten the path options, and every
// subsystem's start-up receives the part it needs. Nothing below the
// application reads the command line itself.

#include <cstdint>
#include <optional>
#include <string>

#include "net/NetworkStartup.h"

namespace zorv::core {
class CommandLine;
}

namespace zorv::app {

// An option whose text is also quoted in its step's log line: the value is
// absent when the text is not an accepted value.
template <typename T>
struct CheckedOption {
    std::string text;
    std::optional<T> value;
};

// Cook settings read from "--cook-textures" and "--cook-mobile-tier".
enum CookTextureFormat : uint32_t {
    CookTexture_BC7 = 1u << 0,
    CookTexture_ASTC = 1u << 1,
    CookTexture_ETC2 = 1u << 2,
};

struct CookOptions {
    uint32_t textureFormats = CookTexture_BC7 | CookTexture_ASTC;
    int32_t mobileTier = 1;  // 0 low, 1 medium, 2 high
};

struct WindowPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct EngineOptions {
    // Commandlets: present only when given with "=".
    std::optional<std::string> cook;
    std::optional<std::string> cookOut;
    std::optional<std::string> cookPlatform;
    std::optional<std::string> validatePack;
    std::optional<std::string> addPack;
    std::optional<std::string> package;
    std::optional<std::string> packageOut;  // "--out"
    std::optional<std::string> exeName;     // "--exe-name"
    std::optional<std::string> runtimeExe;  // "--runtime-exe"
    std::optional<std::string> packageUnusedPacks;  // "--package-unused-packs"
    // The raw cook option texts; ParseCookOptions checks them.
    std::optional<std::string> cookTextures;
    std::optional<std::string> cookMobileTier;

    // Run mode.
    std::optional<std::string> renderTest;
    bool renderTestAccept = false;
    bool game = false;
    bool server = false;
    bool listen = false;    // only without server
    bool headless = false;  // server implies it
    bool touchControls = false;
    bool appleCaps = false;

    // Content.
    std::optional<std::string> project;
    std::optional<std::string> pak;
    std::optional<std::string> scene;
    std::optional<std::string> locale;  // "--locale"
    std::optional<std::string> peds;    // "--peds": the crowd size a game module may take instead of its own

    // Start-up.
    std::optional<CheckedOption<uint32_t>> workers;  // 1..64
    std::optional<CheckedOption<WindowPlacement>> window;  // x,y,w,h with w >= 160, h >= 120
    std::optional<std::string> windowTitle;
    std::optional<CheckedOption<double>> maxFps;             // clamped to [5, 1000]; 0 uncapped
    std::optional<CheckedOption<double>> frameStatsSeconds;  // at least 0.5 s; the flag alone or 0 or less: 5 s
    std::optional<std::string> mobileTier;    // read by ParseMobileTierOption
    bool systemFont = false;                  // the UI font from the host's fonts, not the built-in one

    // Main loop.
    std::optional<std::string> framesText;
    uint64_t frameLimit = 0;  // 0 unless the text is a whole number above 0
    bool framesFlag = false;
    // --fixed-frame-time: every frame simulates exactly one fixed step, however
    // long it took, so a run of N frames covers the same game time on any machine.
    bool fixedFrameTime = false;
    std::optional<std::string> screenshot;
    std::optional<CheckedOption<int32_t>> tickRate;  // Hz, 1..240
    // "--shutdown-grace": seconds a signalled shutdown may stand still before
    // the program is ended anyway, 0.5..600.
    std::optional<CheckedOption<double>> shutdownGrace;
    std::optional<std::string> exec;
    net::NetworkStartOptions network;  // "--server", "--listen", "--connect" and their settings
    std::optional<std::string> healthPort;  // checked by the health step
    std::optional<std::string> healthBind;

    // Online back end: "--online-url", the key from "--online-api-key", an
    // owner-only "--online-api-key-file" or ZORV_ONLINE_API_KEY, and
    // "--online-allow-http" for plain http to a host off this machine.
    std::optional<std::string> onlineUrl;
    std::optional<std::string> onlineApiKey;
    std::optional<std::string> onlineApiKeyFile;
    bool onlineAllowHttp = false;
};

// Reads every option the engine knows. Bad values are kept as absent; the
// steps that use them log their own lines.
EngineOptions ReadEngineOptions(const core::CommandLine& commandLine);

// The options of this run, set by the engine main.
const EngineOptions& GetEngineOptions();
void SetEngineOptions(EngineOptions options);

// Checks "--cook-textures" and "--cook-mobile-tier" and stores them; false
// (one ERR line) on a bad value. Absent options keep the stored values.
bool ParseCookOptions(const EngineOptions& options);
CookOptions& GetCookOptions();

}  // namespace zorv::app
