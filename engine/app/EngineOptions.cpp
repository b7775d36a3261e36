/*
 * Turns the command line into one EngineOptions value and keeps the process-wide copy of it.
 * ReadEngineOptions builds a fresh value without touching that copy; SetEngineOptions stores one
 * and GetEngineOptions hands out a reference to the store. Workers, window and tick rate keep
 * their raw text beside an optional parsed value, so a rejected input can be told from a missing
 * one. Cook settings live in a second static, which ParseCookOptions fills from texts already held
 * in the options, so it needs them read first.
 */
#include "app/EngineOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "app/NumberText.h"
#include "core/CommandLine.h"
#include "core/Log.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// An absent option gives nullopt, while an unusable one gives its text with an empty value: "64"
// yields 64, "65" yields only the text.
std::optional<CheckedOption<uint32_t>> ReadWorkers(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("workers");
    if (!text) return std::nullopt;
    CheckedOption<uint32_t> option{*text, std::nullopt};
    if (std::optional<int64_t> value = ReadWholeInt(*text); value && *value >= 1 && *value <= 64) {
        option.value = static_cast<uint32_t>(*value);
    }
    return option;
}

std::optional<CheckedOption<WindowPlacement>> ReadWindow(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("window");
    if (!text) return std::nullopt;
    CheckedOption<WindowPlacement> option{*text, std::nullopt};
    int x = 0, y = 0, w = 0, h = 0;
    // All four numbers must be read and the size must be at least 160 by 120. "10,20,1280,720" is
    // accepted; "10,20,1280" stops at three fields and "0,0,100,100" is too small, so both keep
    // just their text. The position has no limit and may be negative, as on a monitor left of the
    // main one.
    if (std::sscanf(text->c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) == 4 && w > 159 && h > 119) {
        option.value = WindowPlacement{x, y, w, h};
    }
    return option;
}

std::optional<CheckedOption<int32_t>> ReadTickRate(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("tickrate");
    if (!text) return std::nullopt;
    CheckedOption<int32_t> option{*text, std::nullopt};
    const int64_t hz = ReadLeadingInt(*text);
    // The range is tested on the 64-bit value, before the cast could cut it down to 32 bits. 0 and
    // 241 leave the value empty.
    if (hz >= 1 && hz <= 240) option.value = static_cast<int32_t>(hz);
    return option;
}

std::string NormalisePiece(std::string_view piece) {
    std::string out;
    for (char c : piece) {
        // isspace and tolower take an int that must fit unsigned char; a plain char above 127 may
        // be negative, which is undefined behaviour for them.
        const auto u = static_cast<unsigned char>(c);
        // Spaces inside the piece go as well as those around it, so " BC 7" becomes "bc7".
        if (std::isspace(u)) continue;
        out.push_back(static_cast<char>(std::tolower(u)));
    }
    return out;
}

// The static is built on first use, so there is no start-up order to respect between source files.
// Everyone shares this one object: a later SetEngineOptions assigns into it, and references handed
// out earlier then see the new values.
EngineOptions& Current() {
    static EngineOptions options;
    return options;
}

}  // namespace

namespace {

net::NetworkStartOptions ReadNetworkOptions(const core::CommandLine& commandLine) {
    net::NetworkStartOptions options;
    options.server = commandLine.Has("server");
    // One role wins, in the order server, listen, connect. With both "server" and "connect" given,
    // the connect text is not even read and stays empty.
    options.listen = !options.server && commandLine.Has("listen");
    if (!options.server && !options.listen) options.connect = commandLine.Get("connect");
    options.port = commandLine.Get("port");
    options.maxConnections = commandLine.Get("max-connections");
    options.replication = commandLine.Get("replication");
    options.snapshotRate = commandLine.Get("snapshot-rate");
    options.netProfile = commandLine.Has("net-profile");
    options.simLoss = commandLine.Get("sim-loss");
    options.simLatency = commandLine.Get("sim-latency");
    options.simJitter = commandLine.Get("sim-jitter");
    options.serverIdentity = commandLine.Get("server-identity");
    options.serverKey = commandLine.Get("server-key");
    return options;
}

}  // namespace

EngineOptions ReadEngineOptions(const core::CommandLine& commandLine) {
    EngineOptions o;
    o.cook = commandLine.Get("cook");
    o.cookOut = commandLine.Get("cook-out");
    o.cookPlatform = commandLine.Get("cook-platform");
    o.validatePack = commandLine.Get("validate-pack");
    o.addPack = commandLine.Get("add-pack");
    o.package = commandLine.Get("package");
    o.packageOut = commandLine.Get("out");
    o.exeName = commandLine.Get("exe-name");
    o.runtimeExe = commandLine.Get("runtime-exe");
    o.packageUnusedPacks = commandLine.Get("package-unused-packs");
    o.cookTextures = commandLine.Get("cook-textures");
    o.cookMobileTier = commandLine.Get("cook-mobile-tier");

    o.renderTest = commandLine.Get("render-test");
    o.renderTestAccept = commandLine.Has("render-test-accept");
    o.systemFont = commandLine.Has("system-font");
    o.game = commandLine.Has("game");
    o.server = commandLine.Has("server");
    // Same precedence as in ReadNetworkOptions; the two must agree, or the engine and its network
    // start would take different roles.
    o.listen = !o.server && commandLine.Has("listen");
    // A dedicated server is headless even when "headless" itself is not given.
    o.headless = o.server || commandLine.Has("headless");
    o.touchControls = commandLine.Has("touch-controls");
    o.appleCaps = commandLine.Has("apple-caps");

    o.project = commandLine.Get("project");
    o.pak = commandLine.Get("pak");
    o.scene = commandLine.Get("scene");
    o.locale = commandLine.Get("locale");

    o.workers = ReadWorkers(commandLine);
    o.window = ReadWindow(commandLine);
    o.windowTitle = commandLine.Get("window-title");
    if (std::optional<std::string> maxFps = commandLine.Get("max-fps")) {
        const double cap = ReadLeadingDouble(*maxFps);
        // A positive cap is pulled into 5 to 1000, so 2 becomes 5 and 5000 becomes 1000. Zero or a
        // negative number becomes 0.0, which the frame pacing treats as no cap.
        o.maxFps = cap > 0.0 ? std::clamp(cap, 5.0, 1000.0) : 0.0;
    }
    if (std::optional<std::string> stats = commandLine.Get("frame-stats")) {
        const double seconds = ReadLeadingDouble(*stats);
        // An interval of 0.2 is raised to 0.5 seconds, and zero or less falls back to 5. The
        // branch below gives the same 5 seconds when the switch is present but has no value to
        // read.
        o.frameStatsSeconds = seconds > 0.0 ? std::max(seconds, 0.5) : 5.0;
    } else if (commandLine.Has("frame-stats")) {
        o.frameStatsSeconds = 5.0;
    }
    o.mobileTier = commandLine.Get("mobile-tier");

    o.framesText = commandLine.Get("frames");
    // Only a whole positive number is a limit: "3abc", "0" or an overflow would
    // otherwise read as a limit of 0 or 3 and the run would not end as asked.
    if (o.framesText) {
        if (std::optional<int64_t> n = ReadWholeInt(*o.framesText); n && *n > 0) o.frameLimit = static_cast<uint64_t>(*n);
    }
    // Kept apart from the text and the limit, so that a "frames" switch whose value was missing or
    // rejected can still be noticed.
    o.framesFlag = commandLine.Has("frames");
    o.screenshot = commandLine.Get("screenshot");
    o.tickRate = ReadTickRate(commandLine);
    o.exec = commandLine.Get("exec");
    o.network = ReadNetworkOptions(commandLine);
    o.healthPort = commandLine.Get("health-port");
    o.healthBind = commandLine.Get("health-bind");
    o.onlineUrl = commandLine.Get("online-url");
    o.onlineApiKey = commandLine.Get("online-api-key");
    o.onlineApiKeyFile = commandLine.Get("online-api-key-file");
    o.onlineAllowHttp = commandLine.Has("online-allow-http");
    return o;
}

const EngineOptions& GetEngineOptions() { return Current(); }
void SetEngineOptions(EngineOptions options) { Current() = std::move(options); }

CookOptions& GetCookOptions() {
    static CookOptions options;
    return options;
}

// Options that were not given leave the current cook settings as they are. False means that a
// given text was not understood, and the reason has been logged by then.
bool ParseCookOptions(const EngineOptions& options) {
    if (const std::optional<std::string>& textures = options.cookTextures) {
        uint32_t mask = 0;
        std::string_view rest = *textures;
        bool ok = true;
        while (ok) {
            const size_t comma = rest.find(',');
            // Without a further comma, find returns npos and substr takes all that is left. "bc7,
            // ASTC" is read as "bc7", then "astc", and the loop ends at the break below.
            const std::string piece = NormalisePiece(rest.substr(0, comma));
            // Empty pieces and "none" add no bit but clear none either: "none" alone gives a mask
            // of 0, while "bc7,none" still gives BC7.
            if (piece.empty() || piece == "none") {
            } else if (piece == "bc7") {
                mask |= CookTexture_BC7;
            } else if (piece == "astc") {
                mask |= CookTexture_ASTC;
            } else if (piece == "etc2") {
                mask |= CookTexture_ETC2;
            } else if (piece == "all") {
                mask |= CookTexture_BC7 | CookTexture_ASTC | CookTexture_ETC2;
            } else if (piece == "default") {
                mask |= CookTexture_BC7 | CookTexture_ASTC;
            } else {
                ok = false;
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!ok) {
            core::Log<"App">(LogLevel::Error,
                             "--cook-textures='{}': expected a comma list of bc7/astc/etc2, or all/none/default",
                             *textures);
            return false;
        }
        // Stored only once the whole list has been accepted, so "bc7,foo" does not leave a
        // half-read mask behind.
        GetCookOptions().textureFormats = mask;
    }
    if (const std::optional<std::string>& tier = options.cookMobileTier) {
        // The tier is compared as typed, without NormalisePiece: "High" is refused here although
        // "BC7" is accepted above.
        if (*tier == "low") {
            GetCookOptions().mobileTier = 0;
        } else if (*tier == "medium") {
            GetCookOptions().mobileTier = 1;
        } else if (*tier == "high") {
            GetCookOptions().mobileTier = 2;
        } else {
            core::Log<"App">(LogLevel::Error, "--cook-mobile-tier='{}': expected low, medium or high", *tier);
            return false;
        }
    }
    return true;
}

}  // namespace zorv::app
