#pragma once
// The engine's downloadable content mounts as the editor's DLC window reaches them.

#include <memory>

namespace zorv::editor {
class ContentService;
}

namespace zorv::app {

class Engine;

// Asks the content module on each use.
std::shared_ptr<editor::ContentService> MakeContentEditorService(Engine& engine);

}  // namespace zorv::app
