#pragma once
// Game sessions: the signed-in player hosts one with settings, others find
// public sessions and join by id, the host updates or ends it. Records only:
// nothing connects players. Main thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

enum class SessionVisibility : std::uint8_t { Public = 0, InviteOnly = 1 };

struct SessionSettings {
    std::string gameMode;
    std::string mapName;
    std::uint32_t maxPlayers = 4;
    SessionVisibility visibility = SessionVisibility::Public;
    std::map<std::string, std::string> customSettings;
};

struct SessionMember {
    std::string uid;
    std::string displayName;
    bool isHost = false;
};

struct Session {
    std::uint64_t id = 0;
    std::uint64_t createdAt = 0;  // seconds since 1970
    SessionSettings settings;
    std::vector<SessionMember> members;  // joining order; the host first
};

class ISessionService {
public:
    virtual ~ISessionService() = default;
    // 0 when refused.
    virtual std::uint64_t CreateSession(const SessionSettings& settings) = 0;
    virtual bool UpdateSession(const SessionSettings& settings) = 0;
    virtual bool EndSession() = 0;
    // Public sessions, of one game mode unless it is empty.
    virtual std::vector<Session> FindSessions(std::string_view gameMode) const = 0;
    virtual bool JoinSession(std::uint64_t sessionId) = 0;
    virtual bool LeaveSession() = 0;
    virtual std::optional<Session> GetCurrentSession() const = 0;
};

}  // namespace zorv::online
