// Packets into a reliable channel: 2-byte lengths split the input into
// packets (messages, acknowledgements and fragment groups as the peer wrote
// them), read at a clock that moves on, with the channel's own packets built
// in between so acknowledgements and resends run too.
#include <algorithm>
#include <cstdint>

#include "net/DatagramProtocol.h"
#include "net/ReliableChannel.h"

namespace {
constexpr int kMaxPacketsPerInput = 128;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::net::ReliableChannel channel;
    channel.SetMaxPacketSize(zorv::net::kMaxChannelPacket);
    const std::uint8_t hello[] = {1, 2, 3};
    channel.QueueReliable(hello, sizeof hello);
    double now = 0.0;
    std::size_t pos = 0;
    for (int n = 0; n < kMaxPacketsPerInput && pos + 2 <= size; ++n) {
        std::size_t length = static_cast<std::size_t>(data[pos]) | (static_cast<std::size_t>(data[pos + 1]) << 8);
        pos += 2;
        length = std::min({length, size - pos, zorv::net::kMaxChannelPacket});
        for (const auto& message : channel.ReadPacket(data + pos, length, now)) (void)message.size();
        pos += length;
        now += 0.05;
        if (channel.HasPendingSend(now) || channel.AckPending()) (void)channel.BuildPacket(now);
    }
    return 0;
}
