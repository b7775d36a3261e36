// Voice payloads: the input as a relayed frame a client parses, and as the
// payload of a Voice message the server's relay takes from one admitted
// connection while two others listen.
#include <cstdint>
#include <vector>

#include "net/ITransport.h"
#include "net/NetMessage.h"
#include "net/NetworkManager.h"
#include "net/VoicePayloads.h"
#include "net/VoiceRelay.h"

namespace {

// Hands the manager three connection requests once and swallows what it sends.
class QuietTransport final : public zorv::net::ITransport {
public:
    bool Listen(std::uint16_t) override { return true; }
    bool Connect(const std::string&, std::uint16_t) override { return false; }
    void Disconnect() override {}
    void ClosePeer(std::uint32_t) override {}
    bool Send(std::uint32_t, const std::uint8_t*, std::size_t, bool) override { return true; }
    std::vector<zorv::net::ReceivedMessage> Poll() override { return std::move(pending); }
    std::uint32_t PopNewConnection() override { return zorv::net::kInvalidConnectionId; }
    std::uint32_t PopDisconnected() override { return zorv::net::kInvalidConnectionId; }
    std::vector<zorv::net::ReceivedMessage> pending;
};

// A server with connections 1, 2 and 3 admitted.
zorv::net::NetworkManager& Server() {
    static zorv::net::NetworkManager* network = [] {
        auto* made = new zorv::net::NetworkManager();
        auto transport = std::make_unique<QuietTransport>();
        zorv::net::NetMessage request(zorv::net::MessageType::ConnReq);
        request.Finalize();
        for (std::uint32_t id = 1; id <= 3; ++id) transport->pending.push_back({id, request.Serialize()});
        zorv::net::NetworkConfig config;
        config.timeoutSeconds = 0.0f;
        made->Initialize(config, std::move(transport));
        made->StartServer(1);
        made->Update(0.01);
        return made;
    }();
    return *network;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::net;
    const std::vector<std::uint8_t> payload(data, data + size);
    if (auto frame = ParseRelayedVoiceFrame(payload)) {
        volatile std::uint8_t sink = 0;
        for (std::uint16_t i = 0; i < frame->size; ++i) sink = sink ^ frame->data[i];  // the bytes it points at
    }

    VoiceRelay relay(Server(), VoiceRelayConfig{});
    relay.SetPeerIdentity(1, 11, 1);
    relay.SetPeerIdentity(2, 12, 1);
    relay.SetPeerIdentity(3, 13, 2);
    relay.SetPeerPosition(1, 0.0f, 0.0f, 0.0f);
    relay.SetPeerPosition(2, 1.0f, 0.0f, 0.0f);
    NetMessage message(MessageType::Voice);
    message.payload = payload;
    relay.OnMessage(1, message);
    relay.OnMessage(99, message);  // a sender the relay has not met
    relay.Update(0.016f);
    return 0;
}
