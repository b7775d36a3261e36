// The project module's side of the editor's project service.

#include "app/editor/ProjectModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "app/project/ProjectModule.h"
#include "editor/shell/services/ProjectService.h"

namespace zorv::app {

namespace {
class ProjectEditorService final : public editor::ProjectService {
public:
    explicit ProjectEditorService(Engine& engine) : m_engine(engine) {}
    void SettingsApplied() override {
        // Looks the module up at the time of the call and passes it the engine to apply the
        // settings to. Without a project module the call does nothing and the caller is not told.
        if (ProjectModule* project = m_engine.Find<ProjectModule>()) project->ReapplyProjectSettings(m_engine);
    }
    // The engine answers from the one registry the whole program shares, so the result does not
    // depend on which project is open.
    bool IsGameModuleRegistered(const std::string& name) override { return m_engine.IsGameModuleRegistered(name); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::ProjectService> MakeProjectEditorService(Engine& engine) {
    return std::make_shared<ProjectEditorService>(engine);
}

}  // namespace zorv::app
