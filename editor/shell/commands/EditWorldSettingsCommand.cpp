#include "editor/shell/commands/EditWorldSettingsCommand.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/DocumentFiles.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

void EditWorldSettingsCommand::Apply(const std::string& text) {
    const nlohmann::json document = core::ParseSceneFragment(text);
    // A text that does not parse leaves the world as it is rather than resetting it to the defaults.
    if (document.is_discarded() || !document.is_object()) {
        core::Log<"Editor">(core::LogLevel::Warning, "Edit World Settings: settings text is not a JSON object; world left unchanged");
        return;
    }
    m_world.SetResource(core::WorldSettingsFromJson(document));
}

std::unique_ptr<EditorCommand> MakeEditWorldSettingsCommand(core::World& world, std::string before, std::string after) {
    return std::make_unique<EditWorldSettingsCommand>(world, std::move(before), std::move(after));
}

std::string WorldSettingsText(core::World& world) {
    return core::WorldSettingsToJson(GetWorldSettingsOrDefault(world)).dump();
}

}  // namespace zorv::editor
