// ViewportState: the scene's drawing area.

#include "editor/shell/ViewportState.h"

namespace zorv::editor {

void ViewportState::SetDisplay(float width, float height) { display = {0.0f, 0.0f, width, height}; }

}  // namespace zorv::editor
