#pragma once
// One foliage brush stroke (paint or erase, press to release), or the
// clearing of every instance, as one step of the level's history: the
// instance list before and after.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"
#include "effects/FoliageDB.h"

namespace zorv::editor {

class EditorFoliage;

class FoliageStrokeCommand final : public EditorCommand {
public:
    using Instances = std::vector<rhi::FoliageInstance>;
    // `changed` runs after every undo and redo (entities synchronised, the level modified).
    FoliageStrokeCommand(std::shared_ptr<EditorFoliage> foliage, Instances before, Instances after, std::function<void()> changed,
                         std::string name = "Foliage Stroke");
    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }

private:
    void Apply(const Instances& instances);

    std::shared_ptr<EditorFoliage> m_foliage;
    Instances m_before, m_after;
    std::function<void()> m_changed;
    std::string m_name;
};

}  // namespace zorv::editor
