/*
 * Implements the party interface over HTTP, holding no party data of its own: each call asks the
 * server through the shared request client.
 */
#pragma once
// Parties kept by the server.

#include "online/IPartyService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpPartyService final : public IPartyService {
public:
    explicit HttpPartyService(HttpOnlineClient& client) : m_client(client) {}
    std::uint64_t CreateParty() override;
    std::optional<Party> GetCurrentParty() const override;
    bool LeaveParty() override;
    bool InviteToParty(std::string_view inviteeUid, std::string_view inviteeDisplayName) override;
    std::vector<PartyInvite> GetPendingInvites() const override;
    bool AcceptInvite(std::uint64_t partyId) override;
    bool SendPartyMessage(std::string_view text) override;
    std::vector<PartyMessage> GetPartyMessages(std::uint32_t limit) const override;

private:
    // Borrowed, not owned: the client must outlive this service, since the methods use it on each
    // call.
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
