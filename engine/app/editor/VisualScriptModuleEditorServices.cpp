// The visual script module's side of the editor's blueprint runtime service.

#include "app/editor/VisualScriptModuleEditorServices.h"

#include "app/engine/Engine.h"
#include "editor/shell/services/ScriptRuntimeService.h"

namespace zorv::app {

namespace {
class ScriptRuntimeEditorService final : public editor::ScriptRuntimeService {
public:
    explicit ScriptRuntimeEditorService(Engine& engine) : m_engine(engine) {}
    editor::VisualScriptRuntime* Runtime() override { return m_engine.Published<editor::VisualScriptRuntime>(); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::ScriptRuntimeService> MakeScriptRuntimeEditorService(Engine& engine) {
    return std::make_shared<ScriptRuntimeEditorService>(engine);
}

}  // namespace zorv::app
