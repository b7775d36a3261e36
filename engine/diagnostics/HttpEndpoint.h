#pragma once
// An http(s) address split into scheme, host, port and request target, for the
// crash uploader and the online provider's server address.

#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::core {

struct HttpEndpoint {
    std::string scheme;  // "http" or "https"
    std::string host;
    std::uint16_t port = 0;
    std::string path;  // query and fragment included; "/" when absent
    bool valid = false;
};

HttpEndpoint ParseHttpEndpoint(std::string_view address);

// Hosts that never leave the machine: "localhost" and 127.0.0.0/8.
bool IsLoopbackHost(std::string_view host);

}  // namespace zorv::core
