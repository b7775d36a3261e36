#pragma once
// The running session's network as the editor's network profiler reaches it.

#include <memory>

namespace zorv::editor {
class NetworkService;
}

namespace zorv::app {

class Engine;

// Asks for the session on each use, as sessions come and go.
std::shared_ptr<editor::NetworkService> MakeNetworkEditorService(Engine& engine);

}  // namespace zorv::app
