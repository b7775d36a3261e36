#pragma once
// Matchmaking: the signed-in player queues a ticket for a game mode and a
// group size; a caller runs the queue and each full group becomes a match
// handed to the callback. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

struct MatchmakingTicket {
    std::string ticketId;  // "ticket-" and a number
    std::string playerUid;
    std::string playerDisplayName;
    std::string gameMode;
    std::uint32_t maxPlayers = 1;
    std::uint64_t submittedAt = 0;  // seconds since 1970
};

struct Match {
    std::string matchId;  // "match-" and a number
    std::string gameMode;
    std::vector<std::string> playerUids;  // queue order
};

class IMatchmakingService {
public:
    virtual ~IMatchmakingService() = default;
    // Empty when refused.
    virtual std::string CreateTicket(std::string_view gameMode, std::uint32_t maxPlayers) = 0;
    virtual bool CancelTicket(std::string_view ticketId) = 0;
    virtual std::vector<MatchmakingTicket> GetTickets() const = 0;
    virtual void SetMatchFoundCallback(std::function<void(const Match&)> callback) = 0;
    // The number of matches formed.
    virtual std::uint32_t ProcessQueue() = 0;
};

}  // namespace zorv::online
