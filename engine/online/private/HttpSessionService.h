/*
 * Implements the session interface over HTTP; the current session is named by the server's
 * "current" path and not remembered here, so this class keeps no session id.
 */
#pragma once
// Game sessions kept by the server.

#include "online/ISessionService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpSessionService final : public ISessionService {
public:
    explicit HttpSessionService(HttpOnlineClient& client) : m_client(client) {}
    std::uint64_t CreateSession(const SessionSettings& settings) override;
    bool UpdateSession(const SessionSettings& settings) override;
    bool EndSession() override;
    std::vector<Session> FindSessions(std::string_view gameMode) const override;
    bool JoinSession(std::uint64_t sessionId) override;
    bool LeaveSession() override;
    std::optional<Session> GetCurrentSession() const override;

private:
    // Borrowed, not owned: the client has to stay alive as long as this service.
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
