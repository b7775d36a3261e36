#pragma once
// The network of the running session, which the network profiler reads and
// resets; asked on each use, as sessions come and go.

namespace zorv::net {
class NetworkManager;
}

namespace zorv::editor {

class NetworkService {
public:
    virtual ~NetworkService() = default;
    // Null without a session.
    virtual net::NetworkManager* Network() = 0;
};

}  // namespace zorv::editor
