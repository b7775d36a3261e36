#pragma once
// Parties of the signed-in player: create, invite by user id, accept, chat
// and leave, with leadership handed on when the leader leaves. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

struct PartyMember {
    std::string uid;
    std::string displayName;
    bool isLeader = false;
};

struct Party {
    std::uint64_t id = 0;
    std::uint64_t createdAt = 0;       // seconds since 1970
    std::vector<PartyMember> members;  // joining order
};

struct PartyInvite {
    std::uint64_t partyId = 0;
    std::string inviterUid;
    std::string inviterDisplayName;
    std::string inviteeUid;
    std::uint64_t sentAt = 0;
};

struct PartyMessage {
    std::uint64_t partyId = 0;
    std::string fromUid;
    std::string fromDisplayName;
    std::string text;
    std::uint64_t sentAt = 0;
};

class IPartyService {
public:
    virtual ~IPartyService() = default;
    // 0 on failure.
    virtual std::uint64_t CreateParty() = 0;
    virtual std::optional<Party> GetCurrentParty() const = 0;
    virtual bool LeaveParty() = 0;
    virtual bool InviteToParty(std::string_view inviteeUid, std::string_view inviteeDisplayName) = 0;
    // Newest first.
    virtual std::vector<PartyInvite> GetPendingInvites() const = 0;
    virtual bool AcceptInvite(std::uint64_t partyId) = 0;
    virtual bool SendPartyMessage(std::string_view text) = 0;
    // Oldest first; with a limit, the newest `limit` of them.
    virtual std::vector<PartyMessage> GetPartyMessages(std::uint32_t limit) const = 0;
};

}  // namespace zorv::online
