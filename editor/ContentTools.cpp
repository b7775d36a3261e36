#include "editor/ContentTools.h"

#include <memory>

#include "editor/EditorRegistry.h"

namespace zorv::editor {

void RegisterContentTools(EditorRegistry& registry) {
}

}  // namespace zorv::editor
