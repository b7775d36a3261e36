/*
 * Wraps a function that works on a world as a console command that takes an editor context.
 */
#include "editor/shell/console/WorldConsoleCommand.h"

#include <utility>

#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

EditorConsoleCommand WorldConsoleCommand(std::string name, std::string help, WorldCommandBody body) {
    return {std::move(name), std::move(help), [body = std::move(body)](EditorContext& context, const std::vector<std::string>& args) {
                // Asked for on each call, so the command follows a change of world.
                core::World* world = context.World();
                if (!world) return std::string("no editor");
                return body(*world, args);
            }};
}

}  // namespace zorv::editor
