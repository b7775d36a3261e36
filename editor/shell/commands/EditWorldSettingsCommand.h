#pragma once
// A change of the world's settings resource, kept as the settings JSON text
// before and after (the texts the editor wrote itself when the edit was made).

#include <memory>
#include <string>

#include "editor/shell/commands/EditorCommand.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditWorldSettingsCommand final : public EditorCommand {
public:
    EditWorldSettingsCommand(core::World& world, std::string before, std::string after)
        : m_world(world), m_before(std::move(before)), m_after(std::move(after)) {}

    void Execute() override { Apply(m_after); }
    void Undo() override { Apply(m_before); }
    std::string GetName() const override { return "Edit World Settings"; }

private:
    void Apply(const std::string& text);

    core::World& m_world;
    std::string m_before;
    std::string m_after;
};

std::unique_ptr<EditorCommand> MakeEditWorldSettingsCommand(core::World& world, std::string before, std::string after);

// The world's settings (the defaults when it has none) as compact JSON text.
std::string WorldSettingsText(core::World& world);

}  // namespace zorv::editor
