/*
 * Turns the words of two console commands into key and file drop events pushed through the
 * platform layer. Each handler checks its arguments before it pushes, so bad input queues nothing.
 * The reply is a usage line, an error text or an echo of the queued event.
 */
#include "app/InputKeyCommand.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "platform/Input.h"
#include "platform/InputCodes.h"
#include "platform/KeyEventInjection.h"

namespace zorv::app {
namespace {

std::string KeyCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "down" && args[1] != "up")) return "usage: input.key <key> down|up";
    const std::optional<platform::KeyCode> key = platform::KeyCodeFromName(args[0]);
    if (!key) return "error: unknown key '" + args[0] + "'";
    const bool down = args[1] == "down";
    if (!platform::PushKeyEvent(*key, down)) return "error: the key event could not be queued";
    // The answer uses the name the platform gives for the key code, not the word that was typed.
    return std::string(platform::KeyCodeName(*key)) + (down ? " down" : " up");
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
        // The number must fill the whole word: "12px" stops early and is refused. Empty text needs
        // its own test because its start is also its end, and strtof accepts "nan" and "inf",
        // which isfinite turns away.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(out)) return usage;
    }
    std::string path = args[2];  // a path with blanks arrives as several words
    for (size_t i = 3; i < args.size(); ++i) path += " " + args[i];
    // Measured in bytes and only after joining, so the added blanks count too.
    if (path.size() > platform::Input::kMaxDroppedPathBytes) return "error: the path is too long";
    if (!platform::PushFileDropEvent(path, x, y)) return "error: the drop could not be queued";
    return "dropped " + path;
}

}  // namespace

void RegisterInputKeyCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.key", "input.key <key> down|up: a key event as if typed (the window's event queue)", KeyCommand);
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.drop", "input.drop <x> <y> <path>: a file dropped on the window at those pixels (the window's event queue)",
        DropCommand);
}

}  // namespace zorv::app
