// Datagrams of every type into a listening server and a connecting client: the
// first byte picks the side and the source port, then 2-byte lengths split the
// rest into datagrams. Replies go to 127.0.0.1 only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/DatagramProtocol.h"
#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "platform/UdpSocket.h"

namespace {

constexpr int kMaxDatagramsPerInput = 64;

const zorv::net::ServerIdentity& Identity() {
    static const zorv::net::ServerIdentity identity = [] {
        zorv::net::Key32 seed;
        seed.fill(7);
        return zorv::net::ServerIdentity::FromSeed(seed);
    }();
    return identity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    using namespace zorv::net;
    static const std::uint32_t loopback = zorv::platform::ResolveIPv4("127.0.0.1").value_or(0x0100007F);
    const bool server = (data[0] & 1) != 0;
    UdpTransport transport;
    transport.SetServerIdentity(Identity());
    zorv::platform::UdpEndpoint from{loopback, static_cast<std::uint16_t>(9 + (data[0] >> 1))};
    if (server) {
        if (!transport.Listen(0)) return 0;
    } else {
        // The discard port: the hello goes nowhere, and datagrams "from" it are the server's.
        from.port = 9;
        if (!transport.Connect("127.0.0.1", 9)) return 0;
    }
    std::vector<ReceivedMessage> out;
    std::size_t pos = 1;
    for (int n = 0; n < kMaxDatagramsPerInput && pos + 2 <= size; ++n) {
        std::size_t length = static_cast<std::size_t>(data[pos]) | (static_cast<std::size_t>(data[pos + 1]) << 8);
        pos += 2;
        length = std::min({length, size - pos, kMaxDatagramSize});
        if (length > 0) transport.HandleDatagram(data + pos, length, from, out);
        pos += length;
        transport.Update(0.02);
    }
    return 0;
}
