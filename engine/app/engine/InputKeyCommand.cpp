/*
 * Registers console commands that queue key, text, mouse, file drop, close and focus events
 * through the platform's push functions. The handlers check their words before pushing, and answer
 * with a usage or error line on failure or a short echo on success. That echo means the event was
 * queued, not that it has been handled yet. They keep no input state of their own, so matching a
 * "down" with a later "up" is left to whoever types the commands.
 */
#include "app/engine/InputKeyCommand.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "platform/Input.h"
#include "platform/InputCodes.h"
#include "platform/KeyEventInjection.h"

namespace zorv::app {
namespace {

// The reply uses the name that KeyCodeName gives for the parsed key, so it can differ from the
// word typed.
std::string KeyCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "down" && args[1] != "up" && args[1] != "repeat"))
        return "usage: input.key <key> down|up|repeat";
    const std::optional<platform::KeyCode> key = platform::KeyCodeFromName(args[0]);
    if (!key) return "error: unknown key '" + args[0] + "'";
    const bool repeat = args[1] == "repeat";
    // A repeat is sent as a press with the repeat flag set; no earlier press is checked for.
    const bool down = repeat || args[1] == "down";
    if (!platform::PushKeyEvent(*key, down, repeat)) return "error: the key event could not be queued";
    return std::string(platform::KeyCodeName(*key)) + " " + args[1];
}

// A typed line is a person's: longer than this it is no typing.
constexpr size_t kMaxTypedBytes = 256;

// Reads args[0] alone, where DropCommand joins its words. If the registration began to split the
// line, everything after the first blank would be lost.
std::string TextCommand(const std::vector<std::string>& args) {
    if (args.empty()) return "usage: input.text <text>";
    const std::string& text = args[0];  // the rest of the line as typed
    // Counts bytes, not characters, so UTF-8 text outside ASCII reaches the limit with fewer
    // characters.
    if (text.size() > kMaxTypedBytes) return "error: the text is too long";
    if (!platform::PushTextInputEvent(text)) return "error: the text could not be queued";
    return "typed " + text;
}

std::string DropCommand(const std::vector<std::string>& args) {
    const std::string usage = "usage: input.drop <x> <y> <path>";
    if (args.size() < 3) return usage;
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < 2; ++i) {
        const std::string& text = args[static_cast<size_t>(i)];
        float& out = i == 0 ? x : y;
        char* end = nullptr;
        out = std::strtof(text.c_str(), &end);
        // The end pointer refuses trailing characters such as the "px" in "12px". Empty text needs
        // its own test, because nothing is read and the end pointer still matches. strtof also
        // accepts "inf" and "nan", which isfinite refuses.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(out)) return usage;
    }
    std::string path = args[2];  // a path with blanks arrives as several words
    for (size_t i = 3; i < args.size(); ++i) path += " " + args[i];
    // Checked after the words are joined, since the limit applies to the whole path.
    if (path.size() > platform::Input::kMaxDroppedPathBytes) return "error: the path is too long";
    if (!platform::PushFileDropEvent(path, x, y)) return "error: the drop could not be queued";
    return "dropped " + path;
}

// Window pixels as finite numbers; false on anything else.
bool ParsePixel(const std::string& text, float& out) {
    char* end = nullptr;
    // Written even when the result is false, so a caller must not use the number then.
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// A wheel turn beyond this many steps in one event is no hand's.
constexpr float kMaxWheelSteps = 100.0f;

// Two words move the pointer, four add a button or wheel action, and three are refused because an
// action always needs its second word.
std::string MouseCommand(const std::vector<std::string>& args) {
    const std::string usage = "usage: input.mouse <x> <y> [left|middle|right down|up]";
    if (args.size() != 2 && args.size() != 4) return usage;
    float x = 0.0f, y = 0.0f;
    if (!ParsePixel(args[0], x) || !ParsePixel(args[1], y)) return usage;
    // Must come before the button names, where "wheel" would be unknown and refused.
    if (args.size() == 4 && args[2] == "wheel") {
        float steps = 0.0f;
        // ParsePixel serves here as a plain check for a finite number. The limit holds in both
        // directions: -100 passes and 100.5 does not.
        if (!ParsePixel(args[3], steps) || std::fabs(steps) > kMaxWheelSteps) return usage;
        if (!platform::PushMouseWheelEvent(x, y, steps)) return "error: the mouse event could not be queued";
        return "mouse at " + args[0] + " " + args[1] + ", wheel " + args[3];
    }
    int button = 0;
    bool down = false;
    if (args.size() == 4) {
        // Zero stands for an unknown name here and is refused on the next line, so below this
        // block it can only mean a move without a button.
        button = args[2] == "left" ? 1 : args[2] == "middle" ? 2 : args[2] == "right" ? 3 : 0;
        if (button == 0 || (args[3] != "down" && args[3] != "up")) return usage;
        down = args[3] == "down";
    }
    if (!platform::PushMouseEvent(x, y, button, down)) return "error: the mouse event could not be queued";
    std::string reply = "mouse at " + args[0] + " " + args[1];
    if (button != 0) reply += ", " + args[2] + " " + args[3];
    return reply;
}

// Only queues the request; nothing is closed inside this call.
std::string CloseCommand(const std::vector<std::string>& args) {
    if (!args.empty()) return "usage: input.close";
    if (!platform::PushWindowCloseEvent()) return "error: the close request could not be queued";
    return "close requested";
}

std::string FocusCommand(const std::vector<std::string>& args) {
    using Call = core::ConsoleVerbCall;
    // Static storage lets the lambdas below use the text without capturing it, and keeps it alive
    // however long they are held.
    static const std::string kUsage = "usage: input.focus <on|off>";
    // Builds one handler for each verb. The inner lambda copies the flag, so it stays valid after
    // this outer call has returned.
    const auto focus = [](bool gained) {
        return [gained](const Call& call) -> std::string {
            if (call.args.size() != 1) return kUsage;
            if (!platform::PushWindowFocusEvent(gained)) return "error: the focus change could not be queued";
            return gained ? "focus gained" : "focus lost";
        };
    };
    core::ConsoleVerbTable table;
    table.command = "input.focus";
    table.verbs = {{"on", "", focus(true)}, {"off", "", focus(false)}};
    table.unknown = kUsage;
    table.bare = [](const Call&) { return kUsage; };
    return core::RunConsoleVerbs(table, args);
}

}  // namespace

// The handlers are free functions that hold no object, so nothing has to be kept alive for them
// after registration.
void RegisterInputKeyCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.mouse",
        "input.mouse <x> <y> [left|middle|right down|up | wheel <steps>]: the mouse moved (and a button pressed or "
        "released, or the wheel turned) there, as if by hand",
        MouseCommand);
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.key", "input.key <key> down|up|repeat: a key event as if typed (repeat: the keyboard's auto-repeat of a held key; the "
        "window's event queue)", KeyCommand);
    // The one registration here that names an access level, UserOnly; the others leave it at the
    // default.
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.text", "input.text <text>: text typed into the focused field (the window's event queue)", TextCommand,
        core::ConsoleAccess::UserOnly, 0);
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.drop", "input.drop <x> <y> <path>: a file dropped on the window at those pixels (the window's event queue)",
        DropCommand);
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.close", "input.close: the window's close button pressed (the window manager's close request, through the window's event queue)",
        CloseCommand);
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.focus", "input.focus <on|off>: the window gained or lost the keyboard focus (another window clicked), through its event queue",
        FocusCommand);
}

}  // namespace zorv::app
