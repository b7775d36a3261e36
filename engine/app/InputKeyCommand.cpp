#include "app/InputKeyCommand.h"

#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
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
    return std::string(platform::KeyCodeName(*key)) + (down ? " down" : " up");
}

}  // namespace

void RegisterInputKeyCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "input.key", "input.key <key> down|up: a key event as if typed (the window's event queue)", KeyCommand);
}

}  // namespace zorv::app
