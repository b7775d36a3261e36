// The network's side of the editor's network service.

#include "app/editor/NetworkModuleEditorServices.h"

#include "app/network/EngineNetwork.h"
#include "editor/shell/services/NetworkService.h"
#include "net/NetworkStartup.h"

namespace zorv::app {

namespace {
class NetworkEditorService final : public editor::NetworkService {
public:
    net::NetworkManager* Network() override {
        // The session owns the network object and this hands out a plain pointer to it, so a
        // caller should ask again rather than keep the result past the session's end.
        net::NetworkSession* session = GetEngineNetworkSession();
        return session ? session->network.get() : nullptr;
    }
};
}  // namespace

// The engine goes unused because the session comes from a free function; the parameter keeps the
// signature in line with the other services' makers.
std::shared_ptr<editor::NetworkService> MakeNetworkEditorService(Engine&) { return std::make_shared<NetworkEditorService>(); }

}  // namespace zorv::app
