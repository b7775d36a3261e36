#pragma once
// cpp-httplib's server with its connections taken over at accept: the head of
// each request is gathered by HttpRequestGate under its limits, and the
// request threads answer complete requests only, one per connection.

#include <httplib.h>

#include "platform/HttpWire.h"

namespace zorv::platform::http_wire {

class HttpRequestGate;

class GuardedHttpServer : public httplib::Server {
public:
    GuardedHttpServer(int workerThreads, const HttpWireServerLimits& limits);

    // After a bind: a longer queue of connections waiting to be accepted than
    // cpp-httplib's 5, so a burst of clients does not make others wait for
    // their connection attempt to be sent again.
    void WidenBacklog();

private:
    class GatedQueue;

    // Called by the accept loop for each connection: hands it to the gate.
    bool process_and_close_socket(socket_t sock) override;
    // On a request thread: answers the request held in `bytes`, writing to `fd`.
    void Serve(int fd, const std::string& bytes);

    HttpWireServerLimits m_limits;
    // The gate of the running accept loop; only that loop's thread uses it.
    HttpRequestGate* m_gate = nullptr;
};

}  // namespace zorv::platform::http_wire
