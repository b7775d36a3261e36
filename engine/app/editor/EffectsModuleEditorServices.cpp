// The effects module's side of the editor's effects service.

#include "app/editor/EffectsModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "editor/shell/services/EffectsService.h"

namespace zorv::app {

namespace {
// Stores no manager pointer, as one kept here could outlast the manager. Each call reads what the
// engine has published, and callers must check for null before using it.
class EffectsEditorService final : public editor::EffectsService {
public:
    explicit EffectsEditorService(Engine& engine) : m_engine(engine) {}
    rhi::VFXManager* VfxManager() override { return m_engine.Published<rhi::VFXManager>(); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::EffectsService> MakeEffectsEditorService(Engine& engine) {
    return std::make_shared<EffectsEditorService>(engine);
}

}  // namespace zorv::app
