/*
 * Implements ITransport in memory, with no sockets or threads. Deliver queues serialized messages
 * that Poll hands out, while Send records what the code under test writes until TakeSent collects
 * it. Public fields script the answers, such as failed connects, stalled peers or new ids, and
 * record calls. Peers are just ids here: nothing checks that one is connected.
 */
#pragma once
// A transport whose traffic a test writes and reads directly.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "net/ITransport.h"
#include "net/NetMessage.h"

namespace zorv::test {

using net::ITransport;
using net::kInvalidConnectionId;
using net::MessageType;
using net::NetMessage;
using net::ReceivedMessage;
using Bytes = std::vector<std::uint8_t>;

class FakeTransport final : public ITransport {
public:
    // Keeps the parsed message, so a test reads type and payload without decoding bytes.
    struct Sent {
        std::uint32_t id;
        NetMessage message;
        bool reliable;
    };

    bool Listen(std::uint16_t) override { return listenOk; }
    bool Connect(const std::string&, std::uint16_t) override {
        // Counts attempts, including those that connectOk makes fail.
        ++connects;
        return connectOk;
    }
    void Disconnect() override { ++disconnects; }
    void ClosePeer(std::uint32_t id) override { closed.push_back(id); }
    bool Send(std::uint32_t id, const std::uint8_t* data, std::size_t size, bool reliable) override {
        // The parse result is used unchecked, so data must be one whole serialized message.
        // Success is reported for any id, even a closed one.
        sent.push_back({id, *NetMessage::Parse(data, size), reliable});
        return true;
    }
    // The exchange leaves the queue empty, so each message is handed out once.
    std::vector<ReceivedMessage> Poll() override { return std::exchange(incoming, {}); }
    std::uint32_t PopNewConnection() override { return Pop(newConnections); }
    std::uint32_t PopDisconnected() override { return Pop(disconnected); }
    std::uint32_t PeerAddress(std::uint32_t id) const override {
        auto found = addresses.find(id);
        // An id without an entry has address 0, so a test lists just the addresses it cares about.
        return found == addresses.end() ? 0 : found->second;
    }

    double UnacknowledgedFor(std::uint32_t id) const override {
        auto found = unacknowledgedFor.find(id);
        // Without an entry a peer counts as having nothing outstanding.
        return found == unacknowledgedFor.end() ? 0.0 : found->second;
    }

    bool IsBehindWindow(std::uint32_t id) const override { return behindWindow.contains(id); }
    double HandshakeRank(std::uint32_t id) const override {
        auto found = ranks.find(id);
        return found == ranks.end() ? 0.0 : found->second;
    }
    bool ServerAnswersButWaits() const override { return serverAnswersButWaits; }

    // Type, sequence and payload must be set before Finalize, and Serialize comes last. Bytes are
    // queued rather than a NetMessage, so the receiver has to parse them.
    void Deliver(std::uint32_t id, MessageType kind, Bytes payload = {}, std::uint16_t sequence = 0) {
        NetMessage m(kind);
        m.sequence = sequence;
        m.writeBuffer = std::move(payload);
        m.Finalize();
        incoming.push_back({id, m.Serialize()});
    }
    // Empties the record, so the next call returns just what was sent after this one.
    std::vector<Sent> TakeSent() { return std::exchange(sent, {}); }

    bool listenOk = true, connectOk = true;
    int connects = 0, disconnects = 0;
    std::vector<Sent> sent;
    std::vector<ReceivedMessage> incoming;
    std::unordered_map<std::uint32_t, double> unacknowledgedFor;
    std::unordered_set<std::uint32_t> behindWindow;
    std::unordered_map<std::uint32_t, double> ranks;  // connection id -> its address's handshake rank
    bool serverAnswersButWaits = false;
    std::vector<std::uint32_t> newConnections, disconnected, closed;
    std::unordered_map<std::uint32_t, std::uint32_t> addresses;  // connection id -> IPv4 address

private:
    // Takes from the back: ids pushed as 1, 2 come out as 2, 1. kInvalidConnectionId tells the
    // caller that the list is empty.
    static std::uint32_t Pop(std::vector<std::uint32_t>& list) {
        if (list.empty()) return kInvalidConnectionId;
        const std::uint32_t id = list.back();
        list.pop_back();
        return id;
    }
};

}  // namespace zorv::test
