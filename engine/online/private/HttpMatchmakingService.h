#pragma once
// Matchmaking tickets queued on the server; a queue run hands the caller's
// new matches to the callback on the calling thread.

#include "online/IMatchmakingService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpMatchmakingService final : public IMatchmakingService {
public:
    explicit HttpMatchmakingService(HttpOnlineClient& client) : m_client(client) {}
    std::string CreateTicket(std::string_view gameMode, std::uint32_t maxPlayers) override;
    // An empty id is refused: it would name the whole ticket collection.
    bool CancelTicket(std::string_view ticketId) override;
    std::vector<MatchmakingTicket> GetTickets() const override;
    void SetMatchFoundCallback(std::function<void(const Match&)> callback) override;
    std::uint32_t ProcessQueue() override;

private:
    HttpOnlineClient& m_client;
    std::function<void(const Match&)> m_onMatchFound;
};

}  // namespace zorv::online
