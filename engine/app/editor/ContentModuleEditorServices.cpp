// The content module's side of the editor's content service.

#include "app/editor/ContentModuleEditorServices.h"

#include "app/content/ContentModule.h"
#include "app/engine/Engine.h"
#include "editor/shell/services/ContentService.h"

namespace zorv::app {

namespace {
class ContentEditorService final : public editor::ContentService {
public:
    explicit ContentEditorService(Engine& engine) : m_engine(engine) {}
    // The member pointer names both the module to find and the accessor to call on it. Nothing is
    // kept between calls, so callers have to allow for a null answer when there is no content
    // module.
    asset::DlcMountManager* DlcMounts() override { return m_engine.FindVia(&ContentModule::DlcMounts); }

private:
    Engine& m_engine;
};
}  // namespace

std::shared_ptr<editor::ContentService> MakeContentEditorService(Engine& engine) {
    return std::make_shared<ContentEditorService>(engine);
}

}  // namespace zorv::app
