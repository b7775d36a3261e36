/*
 * Bundles owned commands behind the EditorCommand interface, so that CommandHistory holds them as
 * one entry and a single undo takes back the whole group.
 */
#pragma once
// Several commands applied as one: sub-commands run in order and undo backwards.

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"

namespace zorv::editor {

class CompositeCommand final : public EditorCommand {
public:
    explicit CompositeCommand(std::string name) : m_name(std::move(name)) {}
    void Add(std::unique_ptr<EditorCommand> command) {
        // Null is dropped here because Execute, Undo and RemapEntities dereference the entries
        // unchecked. Adding does not run the command.
        if (command) m_commands.push_back(std::move(command));
    }
    size_t Size() const { return m_commands.size(); }

    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override {
        for (const std::unique_ptr<EditorCommand>& command : m_commands) command->RemapEntities(remap);
    }

private:
    std::string m_name;
    std::vector<std::unique_ptr<EditorCommand>> m_commands;
};

std::unique_ptr<CompositeCommand> MakeCompositeCommand(const char* name);

}  // namespace zorv::editor
