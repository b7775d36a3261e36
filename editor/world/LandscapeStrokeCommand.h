#pragma once
// One brush stroke on the landscape (press to release, or one console
// stroke), or its reset, as one step of the level's history: the heightmap
// before and after.

#include <functional>
#include <memory>
#include <string>

#include "editor/shell/commands/EditorCommand.h"
#include "rhi/assets/Heightmap.h"

namespace zorv::editor {

class EditorLandscape;

class LandscapeStrokeCommand final : public EditorCommand {
public:
    struct State {
        rhi::Heightmap heightmap;
        bool inUse = false;
    };
    // `changed` runs after every undo and redo (the level is modified).
    LandscapeStrokeCommand(std::shared_ptr<EditorLandscape> landscape, State before, State after, std::function<void()> changed,
                           std::string name = "Landscape Stroke");
    void Execute() override;
    void Undo() override;
    std::string GetName() const override { return m_name; }

private:
    void Apply(const State& state);

    std::shared_ptr<EditorLandscape> m_landscape;
    State m_before, m_after;
    std::function<void()> m_changed;
    std::string m_name;
};

}  // namespace zorv::editor
