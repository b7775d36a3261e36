/*
 * Holds tickets in arrival order and turns them into matches only when ProcessQueue is called.
 * CreateTicket queues the signed-in user, whose ticket stays until it is cancelled or matched,
 * even after another user signs in. Tickets group only when both game mode and player count are
 * equal.
 */
#include "online/LocalStubMatchmakingService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

std::string LocalStubMatchmakingService::CreateTicket(std::string_view gameMode, std::uint32_t maxPlayers) {
    if (gameMode.empty() || maxPlayers == 0) return {};
    if (!m_identity || !m_identity->IsSignedIn()) return {};
    const OnlineUser user = m_identity->GetLocalUser();
    // One ticket per user across all game modes; a second request gets an empty id.
    if (std::any_of(m_queue.begin(), m_queue.end(), [&](const MatchmakingTicket& t) { return t.playerUid == user.uid; }))
        return {};
    std::string id = "ticket-" + std::to_string(m_nextTicket++);
    m_queue.push_back({id, user.uid, user.displayName, std::string(gameMode), maxPlayers, local::NowSeconds()});
    return id;
}

bool LocalStubMatchmakingService::CancelTicket(std::string_view ticketId) {
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const MatchmakingTicket& t) { return t.ticketId == ticketId; });
    if (it == m_queue.end()) return false;
    m_queue.erase(it);
    return true;
}

std::uint32_t LocalStubMatchmakingService::ProcessQueue() {
    std::uint32_t formed = 0;
    for (bool again = true; again;) {
        again = false;
        // After a match the scan starts again at the front, because the erase has shifted the
        // positions.
        for (std::size_t i = 0; i < m_queue.size() && !again; ++i) {
            const MatchmakingTicket& first = m_queue[i];
            std::vector<std::size_t> group{i};
            // A group is full as soon as it reaches the size, so a one-player
            // ticket matches at once and the oldest tickets are served first.
            for (std::size_t j = i + 1; j < m_queue.size() && group.size() < first.maxPlayers; ++j) {
                if (m_queue[j].gameMode == first.gameMode && m_queue[j].maxPlayers == first.maxPlayers) group.push_back(j);
            }
            if (group.size() != first.maxPlayers) continue;
            Match match{"match-" + std::to_string(m_nextMatch++), first.gameMode, {}};
            for (std::size_t at : group) match.playerUids.push_back(m_queue[at].playerUid);
            // Erasing from the highest position down keeps the remaining ones valid. With
            // two-player tickets for modes X, Y, X the group is {0, 2}: 2 goes first, then 0,
            // which leaves Y.
            for (auto it = group.rbegin(); it != group.rend(); ++it) m_queue.erase(m_queue.begin() + static_cast<long>(*it));
            // The group has left the queue and the match holds copies, so the callback may create
            // or cancel tickets.
            if (m_callback) m_callback(match);
            ++formed;
            again = true;
        }
    }
    return formed;
}

}  // namespace zorv::online
