#pragma once
// The drop half of an inspector's asset path field: the content browser drags
// asset paths as "ASSET" payloads onto the text field drawn just before.

#include <cstddef>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// When an "ASSET" payload is dropped on the last drawn item, writes its path,
// made relative to the current folder and cut to the buffer's capacity
// (terminator included), and returns true.
bool AcceptAssetDrop(ui::Gui& gui, char* buffer, size_t capacity);

}  // namespace zorv::editor
