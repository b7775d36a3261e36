/*
 * Turns the command line into one EngineOptions value and holds the run's settings in two
 * function-local statics, one for the engine options and one for the cook options.
 * ReadEngineOptions mostly records: many texts are copied as given, while options with a range
 * keep their text beside a value that stays empty when the text is refused. It returns its result
 * without storing it, so GetEngineOptions shows defaults until SetEngineOptions is called.
 * ParseCookOptions is a later pass that checks the recorded cook texts and writes the cook
 * settings.
 */
#include "app/engine/EngineOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "core/CommandLine.h"
#include "core/Log.h"
#include "core/NumberParse.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// Gives three outcomes: nothing when the option has no text, text with a value for 1 to 64, and
// text alone for the rest. "65" comes back as text with an empty value, so a later step can still
// quote it.
std::optional<CheckedOption<uint32_t>> ReadWorkers(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("workers");
    if (!text) return std::nullopt;
    CheckedOption<uint32_t> option{*text, std::nullopt};
    option.value = core::ParseWhole<uint32_t>(*text, 1, 64);
    return option;
}

std::optional<CheckedOption<WindowPlacement>> ReadWindow(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("window");
    if (!text) return std::nullopt;
    CheckedOption<WindowPlacement> option{*text, std::nullopt};
    // Four whole numbers between commas, nothing else.
    int32_t parts[4] = {};
    std::string_view rest = *text;
    for (int i = 0; i < 4; ++i) {
        // The fourth number has no comma after it and runs to the end of the text. A fifth part is
        // caught by that: "0,0,800,600,1" leaves "600,1" for the last parse, which is no whole
        // number.
        const size_t comma = i < 3 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos) return option;
        const std::optional<int32_t> part = core::ParseWhole<int32_t>(rest.substr(0, comma));
        if (!part) return option;
        parts[i] = *part;
        // In the last round comma equals rest.size(), and removing one character more than the
        // view holds is undefined, so the count is capped at the size.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // Only the size has a floor here, not the position: 160 by 120 is accepted, while 159 by 120
    // keeps its text and gets no value.
    if (parts[2] > 159 && parts[3] > 119) option.value = WindowPlacement{parts[0], parts[1], parts[2], parts[3]};
    return option;
}

std::optional<CheckedOption<int32_t>> ReadTickRate(const core::CommandLine& commandLine) {
    std::optional<std::string> text = commandLine.Get("tickrate");
    if (!text) return std::nullopt;
    CheckedOption<int32_t> option{*text, std::nullopt};
    option.value = core::ParseWhole<int32_t>(*text, 1, 240);
    return option;
}

// Drops white space anywhere in the piece, not just at its ends, and lowers the case, so " BC 7"
// compares equal to "bc7".
std::string NormalisePiece(std::string_view piece) {
    std::string out;
    for (char c : piece) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u)) continue;
        out.push_back(static_cast<char>(std::tolower(u)));
    }
    return out;
}

// Built on first use, so it does not depend on the order in which other files' statics are
// initialised. Later reads and writes take no lock.
EngineOptions& Current() {
    static EngineOptions options;
    return options;
}

}  // namespace

namespace {

// The three roles exclude each other, with server before listen before connect: given both
// --server and --connect, the connect text is dropped. The remaining settings are copied without a
// check.
net::NetworkStartOptions ReadNetworkOptions(const core::CommandLine& commandLine) {
    net::NetworkStartOptions options;
    options.server = commandLine.Has("server");
    options.listen = !options.server && commandLine.Has("listen");
    if (!options.server && !options.listen) options.connect = commandLine.Get("connect");
    options.port = commandLine.Get("port");
    options.maxConnections = commandLine.Get("max-connections");
    options.maxConnectionsPerAddress = commandLine.Get("max-connections-per-address");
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
    // Repeats the precedence in ReadNetworkOptions. Change both together, or the run mode and the
    // network role would disagree.
    o.listen = !o.server && commandLine.Has("listen");
    o.headless = o.server || commandLine.Has("headless");
    o.touchControls = commandLine.Has("touch-controls");
    o.appleCaps = commandLine.Has("apple-caps");

    o.project = commandLine.Get("project");
    o.pak = commandLine.Get("pak");
    o.scene = commandLine.Get("scene");
    o.locale = commandLine.Get("locale");
    o.peds = commandLine.Get("peds");

    o.workers = ReadWorkers(commandLine);
    o.window = ReadWindow(commandLine);
    o.windowTitle = commandLine.Get("window-title");
    if (std::optional<std::string> maxFps = commandLine.Get("max-fps")) {
        o.maxFps = CheckedOption<double>{*maxFps, std::nullopt};
        // Zero or less becomes 0 for no cap, 3 is raised to 5 and 5000 is lowered to 1000. Text
        // that does not parse leaves the value empty, which is not the same as 0.
        if (std::optional<double> cap = core::ParseWhole<double>(*maxFps))
            o.maxFps->value = *cap > 0.0 ? std::clamp(*cap, 5.0, 1000.0) : 0.0;
    }
    if (std::optional<std::string> stats = commandLine.Get("frame-stats")) {
        o.frameStatsSeconds = CheckedOption<double>{*stats, std::nullopt};
        // A period of 0 or less selects 5 seconds, while a small positive one such as 0.1 is
        // raised to 0.5.
        if (std::optional<double> seconds = core::ParseWhole<double>(*stats))
            o.frameStatsSeconds->value = *seconds > 0.0 ? std::max(*seconds, 0.5) : 5.0;
    } else if (commandLine.Has("frame-stats")) {
        o.frameStatsSeconds = CheckedOption<double>{"", 5.0};
    }
    o.mobileTier = commandLine.Get("mobile-tier");

    o.framesText = commandLine.Get("frames");
    // Only a whole positive number is a limit: "3abc", "0" or an overflow would
    // otherwise read as a limit of 0 or 3 and the run would not end as asked.
    if (o.framesText) {
        // For "abc" the text stays and the limit remains 0, so frameLimit alone cannot tell a
        // refused value from an absent option.
        if (std::optional<uint64_t> n = core::ParseWhole<uint64_t>(*o.framesText, 1)) o.frameLimit = *n;
    }
    o.framesFlag = commandLine.Has("frames");
    o.fixedFrameTime = commandLine.Has("fixed-frame-time");
    o.screenshot = commandLine.Get("screenshot");
    o.tickRate = ReadTickRate(commandLine);
    if (std::optional<std::string> grace = commandLine.Get("shutdown-grace")) {
        o.shutdownGrace = CheckedOption<double>{*grace, std::nullopt};
        // Out-of-range values are refused here, not clamped as for the frame cap: 700 leaves the
        // value empty.
        o.shutdownGrace->value = core::ParseWhole<double>(*grace, 0.5, 600.0);
    }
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
// Assigns into the one static object, so references from GetEngineOptions stay valid and show the
// new settings, but pointers or views into its old strings may not survive.
void SetEngineOptions(EngineOptions options) { Current() = std::move(options); }

// Hands out a writable reference to the single instance, which holds the header's defaults until
// ParseCookOptions or another caller changes it.
CookOptions& GetCookOptions() {
    static CookOptions options;
    return options;
}

// Handles the textures first and the tier second; the first bad option logs its line and ends the
// call.
bool ParseCookOptions(const EngineOptions& options) {
    if (const std::optional<std::string>& textures = options.cookTextures) {
        // Starts from zero, so a given list replaces the stored formats instead of adding to them:
        // "bc7,etc2" gives 1 | 4 = 5.
        uint32_t mask = 0;
        std::string_view rest = *textures;
        bool ok = true;
        while (ok) {
            const size_t comma = rest.find(',');
            // Without a further comma the length is npos, and substr then takes all that is left
            // as the last piece.
            const std::string piece = NormalisePiece(rest.substr(0, comma));
            // Empty pieces are accepted, so a trailing comma does no harm. "none" adds nothing but
            // clears nothing either: "bc7,none" still selects BC7, and only a list with no format
            // in it stores 0.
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
            // Must come before the next line: npos + 1 wraps to 0, so nothing would be removed and
            // the last piece would be read again without end.
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (!ok) {
            core::Log<"App">(LogLevel::Error,
                             "--cook-textures='{}': expected a comma list of bc7/astc/etc2, or all/none/default",
                             *textures);
            return false;
        }
        GetCookOptions().textureFormats = mask;
    }
    if (const std::optional<std::string>& tier = options.cookMobileTier) {
        // Compared exactly as typed, without NormalisePiece, so "Low" is refused although "BC7" is
        // accepted above.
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
