#pragma once
// The offline matchmaking service: one in-memory queue shared by the local
// users who sign in one after another; nothing is stored.

#include "online/IMatchmakingService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubMatchmakingService final : public IMatchmakingService {
public:
    explicit LocalStubMatchmakingService(IIdentityService* identity) : m_identity(identity) {}

    std::string CreateTicket(std::string_view gameMode, std::uint32_t maxPlayers) override;
    bool CancelTicket(std::string_view ticketId) override;
    std::vector<MatchmakingTicket> GetTickets() const override { return m_queue; }
    void SetMatchFoundCallback(std::function<void(const Match&)> callback) override { m_callback = std::move(callback); }
    std::uint32_t ProcessQueue() override;

private:
    IIdentityService* m_identity;
    std::vector<MatchmakingTicket> m_queue;  // oldest first
    std::uint64_t m_nextTicket = 1;
    std::uint64_t m_nextMatch = 1;
    std::function<void(const Match&)> m_callback;
};

}  // namespace zorv::online
