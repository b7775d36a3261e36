/*
 * Tells which program is running, writes its help text and warns about options nobody knows, with
 * one table behind the last two. Each row carries a bit mask of the programs that take the option.
 * Help filters by that mask, while the unknown-option check looks at names only, so an option
 * meant for another program passes without a warning. The table reads no values: a row makes an
 * option listed and known, and nothing more.
 */
#include "app/engine/ProgramOptions.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/CommandLine.h"
#include "core/ConsoleVariables.h"
#include "core/Log.h"
#include "net/Connection.h"

namespace zorv::app {
namespace {

using core::LogLevel;

// One bit for each program, so that a row can name several at once: kEngine | kServer is 3,
// kPlayers is 5 and kAll is 7.
constexpr std::uint8_t kEngine = 1, kServer = 2, kRuntime = 4, kAll = kEngine | kServer | kRuntime;
constexpr std::uint8_t kPlayers = kEngine | kRuntime;

// One row of the table. The value is help text, not a rule that input is checked against, and the
// views rest on string literals.
struct ProgramOption {
    std::string_view name;
    std::string_view value;  // empty: a flag
    std::string_view what;
    std::uint8_t programs;
};

// The range in the table is plain text and cannot follow the constant. A changed seat limit stops
// the build here until the text and this check are both brought up to date.
static_assert(net::kMaxPlayerSeats == 254, "--help's --max-connections range says the seats a server gives");

// Every option any of the programs reads; a name outside it (and outside the console variables) is unknown.
constexpr ProgramOption kOptions[] = {
    {"help", "", "print these options and exit", kAll},
    {"project", "<file.zorvproj or folder>", "the project to open", kAll},
    {"game", "", "play the project's game instead of editing it", kPlayers},
    {"headless", "", "run without a window or rendering", kPlayers},
    {"scene", "<file>", "the scene to load instead of the project's start scene", kAll},
    {"pak", "<file.pak>", "mount a packaged game's pak and play its project", kAll},
    {"launched-from", "<folder>", "the folder run.sh was started in: later relative paths mean that folder", kPlayers},
    {"frames", "<n>", "quit after n frames", kAll},
    {"exec", "<commands>", "console commands to run at start, separated by ';' (\"wait N\" waits N frames)", kAll},
    {"fixed-frame-time", "", "advance the simulation by a fixed step every frame", kAll},
    {"workers", "<1..64>", "job system worker threads", kAll},
    {"tickrate", "<1..240>", "simulation steps a second", kAll},
    {"frame-stats", "[=<seconds>]", "log frame-time figures every few seconds", kAll},
    {"shutdown-grace", "<seconds>", "how long the shutdown may take before it is cut short", kAll},
    {"locale", "<code>", "the language of the game's texts", kAll},
    {"peds", "<n>", "the Pellmoor sample city's crowd size", kAll},
    {"window", "<x,y,w,h>", "the window's position and size", kPlayers},
    {"window-title", "<text>", "the window's title", kPlayers},
    {"max-fps", "<n>", "cap the frame rate (5 to 1000; 0 for none)", kPlayers},
    {"screenshot", "<file.png>", "save the last frame's image (with --frames)", kPlayers},
    {"render-test", "<scene>", "render a test scene and compare it with its baseline", kPlayers},
    {"render-test-accept", "", "with --render-test: take the rendered image as the new baseline", kPlayers},
    {"system-font", "", "draw the UI with the system's font instead of the built-in one", kPlayers},
    {"touch-controls", "", "show the touch controls overlay", kPlayers},
    {"mobile-tier", "<low|medium|high>", "play with a mobile device profile's settings", kPlayers},
    {"apple-caps", "", "run with the device limits of an Apple GPU", kPlayers},
    {"server", "", "run as a dedicated server (headless)", kEngine | kServer},
    {"listen", "", "host the game as a listen server", kPlayers},
    {"connect", "<host[:port]>", "join the server at that address", kPlayers},
    {"port", "<1..65535>", "the UDP port to listen on or connect to (27015)", kAll},
    {"server-key", "<64 hex digits>", "the server's public key, pinned: any other server is refused", kPlayers},
    {"server-identity", "<file>", "the server's key file (made when missing)", kAll},
    // What really seats: a larger value is taken as kMaxPlayerSeats, with a warning.
    {"max-connections", "<1..254>", "players a server seats (32)", kAll},
    {"max-connections-per-address", "<n>", "connections a server takes from one address", kAll},
    {"replication", "<delta|full>", "how a server replicates its world (delta)", kAll},
    {"snapshot-rate", "<1..240>", "replication snapshots a second (30)", kAll},
    {"net-profile", "", "profile the network code's CPU time", kAll},
    {"sim-loss", "<0..1>", "drop this share of outgoing datagrams (testing)", kAll},
    {"sim-latency", "<ms>", "delay outgoing datagrams (testing)", kAll},
    {"sim-jitter", "<ms>", "spread that delay (testing)", kAll},
    {"health-port", "<n>", "serve HTTP health, status and metrics on this port", kAll},
    {"health-bind", "<address>", "the address the health endpoint listens on", kAll},
    {"online-url", "<url>", "the online services' address", kAll},
    {"online-api-key", "<key>", "the online services' key", kAll},
    {"online-api-key-file", "<file>", "read the online services' key from a file", kAll},
    {"online-allow-http", "", "allow the online services over plain HTTP", kAll},
    {"workspace", "<folder>", "an installed engine's workspace folder", kAll},
    {"no-install-layout", "", "run an installed copy as a build folder (writes beside the program)", kAll},
    {"cook", "<folder>", "cook a folder's assets and exit", kEngine},
    {"cook-out", "<folder>", "where --cook writes (Cooked)", kEngine},
    {"cook-platform", "<windows|macos>", "the platform --cook cooks for", kEngine},
    {"cook-textures", "<bc7,astc,etc2|all|none|default>", "the texture formats cooked", kEngine},
    {"cook-mobile-tier", "<low|medium|high>", "the mobile tier textures are cooked for", kEngine},
    {"validate-pack", "<folder>", "check a content pack and exit", kEngine},
    {"add-pack", "<pack>", "add a content pack to --project and exit", kEngine},
    {"package", "<project>", "package a project as a game and exit", kEngine},
    {"out", "<folder>", "where --package writes the game (dist/<Project>)", kEngine},
    {"exe-name", "<name>", "the packaged game's program name", kEngine},
    {"runtime-exe", "<file>", "the runtime program --package ships", kEngine},
    {"package-unused-packs", "<skip>", "leave out asset-pack files the game does not use", kEngine},
};

// The engine leaves the switch for the last return, so a value outside the enumerators counts as
// the engine too.
std::uint8_t ProgramBit(Program program) {
    switch (program) {
        case Program::Server: return kServer;
        case Program::Runtime: return kRuntime;
        case Program::Engine: break;
    }
    return kEngine;
}

// Compares the whole name, case included, and ignores the row's program mask: "cook" is known even
// when the dedicated server is started with it.
bool IsKnown(std::string_view name) {
    return std::any_of(std::begin(kOptions), std::end(kOptions), [&](const ProgramOption& o) { return o.name == name; });
}

}  // namespace

// The build decides first. In a runtime build "--server" does not change the answer, and as the
// name is in the table it brings no warning either. In the other build the flag alone separates
// the server from the engine.
Program CurrentProgram(const core::CommandLine& commandLine) {
#if defined(ZORV_RUNTIME)
    (void)commandLine;
    return Program::Runtime;
#else
    return commandLine.Has("server") ? Program::Server : Program::Engine;
#endif
}

std::string ProgramHelpText(Program program, const std::string& programName) {
    std::string text;
    switch (program) {
        case Program::Engine: text = programName + ": the engine and editor, and its commandlets.\n"; break;
        case Program::Server: text = programName + ": the dedicated server.\n"; break;
        case Program::Runtime: text = programName + ": the game.\n"; break;
    }
    text += "Usage: " + programName + " [options]\n\nOptions:\n";
    const std::uint8_t bit = ProgramBit(program);
    for (const ProgramOption& option : kOptions) {
        // The server's bit is 2, so "cook" with mask 1 is skipped and "server" with mask 3 is
        // listed.
        if ((option.programs & bit) == 0) continue;
        // Help is "-h" as well, as on every command line.
        std::string form = (option.name == "help" ? "  -h, --" : "  --") + std::string(option.name);
        // A value that opens with a bracket brings its own equals sign and is added as it stands,
        // giving "--frame-stats[=<seconds>]". Other values get the sign here, and a flag gets
        // nothing.
        if (option.value.starts_with('[')) form += option.value;
        else if (!option.value.empty()) form += "=" + std::string(option.value);
        // Pads to column 44 so the descriptions line up, with at least two spaces after a longer
        // form. The "--cook-textures" form is 50 characters and becomes 52, pushing only its own
        // description to the right. The new size is above the old one, so no text is cut off.
        form.resize(std::max<size_t>(form.size() + 2, 44), ' ');
        text += form + std::string(option.what) + "\n";
    }
    // Spaced by hand, so a change to the column width above has to be repeated here.
    text += "  --<console variable>=<value>              set a console variable at start\n";
    return text;
}

// Looks at the raw arguments for an exact match, so "--help=x" is not a request. The first
// argument is the program's name and is skipped; the test for an empty list keeps the iterator
// from stepping past the end.
bool IsHelpRequest(const core::CommandLine& commandLine) {
    const std::vector<std::string>& arguments = commandLine.Arguments();
    return std::any_of(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(),
                       [](const std::string& a) { return a == "--help" || a == "-help" || a == "-h"; });
}

// Gathers the written names in a set before logging, so a repeated option is named once and the
// warnings come out in sorted order. The command line itself is left as it was.
void WarnUnknownOptions(const core::CommandLine& commandLine) {
    // Each named as it was written: "-x" given with one dash is "-x".
    std::set<std::string> names;
    // Options with a value are named with two dashes here; the check for a single dash below is
    // made for flags only.
    for (const auto& [name, value] : commandLine.Options()) names.insert("--" + name);
    const std::vector<std::string>& arguments = commandLine.Arguments();
    for (const std::string& flag : commandLine.Flags()) {
        // The flag's name is kept without its dashes, so the raw arguments are searched for the
        // one-dash spelling. If both "-x" and "--x" were given, the warning names "-x".
        const bool single = std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), "-" + flag) !=
                            arguments.end();
        names.insert((single ? "-" : "--") + flag);
    }
    for (const std::string& written : names) {
        // Takes the leading dashes off again for the lookup; dashes inside the name stay, so
        // "--cook-out" is looked up as "cook-out".
        const std::string name = written.substr(written.find_first_not_of('-'));
        // Console variables count as known because help offers them as options too.
        if (IsKnown(name) || core::CVarRegistry::Instance().Find(name)) continue;
        core::Log<"App">(LogLevel::Warning, "Unknown option '{}' ignored; --help lists the options", written);
    }
}

}  // namespace zorv::app
