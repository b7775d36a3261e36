#include "editor/panels/details/DetailsRegistration.h"

#include <memory>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/panels/details/ComponentDescriptorRegistry.h"
#include "editor/panels/details/DetailsPanel.h"
#include "editor/panels/details/inspectors/ReflectedInspectors.h"

namespace zorv::editor {

void RegisterDetailsPanel(EditorRegistry& registry) {
    registry.RegisterPanel(std::make_unique<DetailsPanel>(), {"World Outliner", {WindowMenuSection::General, "World Outliner", "Details"}});
    RegisterReflectedComponentTypes();
    // Created now so that the scene writer and reader carry whatever descriptors join later.
    (void)ComponentDescriptorRegistry::Instance();
}

}  // namespace zorv::editor
