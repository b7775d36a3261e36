#pragma once
// One undoable edit: Execute applies it (again), Undo takes it back.
// Commands hold plain ids and texts, never pointers into component storage.

#include <string>

namespace zorv::editor {

class EditorCommand {
public:
    virtual ~EditorCommand() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
    virtual std::string GetName() const = 0;
};

}  // namespace zorv::editor
