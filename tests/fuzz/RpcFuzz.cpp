// RPC payloads as a peer sends them: the input is one message (kind, id,
// length, payload); an RPC message's payload goes to the session's RPC
// manager with the engine's own test RPC and a handler that reads typed arguments.
#include <cstdint>

#include "net/ByteReader.h"
#include "net/NetMessage.h"
#include "net/NetworkManager.h"
#include "net/NetworkStartup.h"
#include "net/RPCManager.h"
#include "net/TestRPC.h"

namespace {

zorv::net::NetworkSession& Session() {
    static zorv::net::NetworkSession* session = [] {
        auto* made = new zorv::net::NetworkSession();
        made->network = std::make_unique<zorv::net::NetworkManager>();
        made->rpc = std::make_unique<zorv::net::RPCManager>();
        zorv::net::RegisterTestRPC(*made);
        made->rpc->Register("fuzz.typed", 1, [](std::uint32_t, zorv::net::ByteReader& arguments) {
            (void)arguments.ReadU8();
            (void)arguments.ReadU32();
            (void)arguments.ReadF32();
            arguments.Skip(arguments.ReadU16());
            (void)arguments.ReadU64();
        });
        return made;
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::net::RPCManager& rpc = *Session().rpc;
    if (auto message = zorv::net::NetMessage::Parse(data, size)) {
        zorv::net::ByteReader reader(message->payload.data(), message->payload.size());
        (void)rpc.Receive(2, reader);
    }
    // The raw bytes as one payload too, so inputs need not carry a message header.
    zorv::net::ByteReader raw(data, size);
    (void)rpc.Receive(2, raw);
    return 0;
}
