#pragma once
// The offline party service: every party, invite and message of all local
// users in one shared file under the root folder.

#include <map>
#include <string>

#include "online/IPartyService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubPartyService final : public IPartyService {
public:
    LocalStubPartyService(std::string rootFolder, IIdentityService* identity);

    // Every change is refused (and undone) when it could not be written.
    std::uint64_t CreateParty() override;
    std::optional<Party> GetCurrentParty() const override;
    bool LeaveParty() override;
    bool InviteToParty(std::string_view inviteeUid, std::string_view inviteeDisplayName) override;
    std::vector<PartyInvite> GetPendingInvites() const override;
    bool AcceptInvite(std::uint64_t partyId) override;
    bool SendPartyMessage(std::string_view text) override;
    std::vector<PartyMessage> GetPartyMessages(std::uint32_t limit) const override;

    std::string FilePath() const { return m_root + "/parties.json"; }

private:
    struct State {
        std::uint64_t nextId = 1;
        std::map<std::uint64_t, Party> parties;
        std::vector<PartyInvite> invites;
        std::vector<PartyMessage> messages;
    };
    bool SignedIn() const;
    Party* FindLocalUserParty();
    const Party* FindLocalUserParty() const;
    bool LoadFromDisk();
    bool SaveToDisk() const;
    bool Commit(State before);

    std::string m_root;
    IIdentityService* m_identity;
    State m_state;
};

}  // namespace zorv::online
