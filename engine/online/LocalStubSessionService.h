#pragma once
// The offline session service: every session of all local users in one
// shared file under the root folder, read once at construction.

#include <map>
#include <string>

#include "online/ISessionService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubSessionService final : public ISessionService {
public:
    LocalStubSessionService(std::string rootFolder, IIdentityService* identity);

    // Every change is refused (and undone) when it could not be written.
    std::uint64_t CreateSession(const SessionSettings& settings) override;
    bool UpdateSession(const SessionSettings& settings) override;
    bool EndSession() override;
    std::vector<Session> FindSessions(std::string_view gameMode) const override;
    bool JoinSession(std::uint64_t sessionId) override;
    bool LeaveSession() override;
    std::optional<Session> GetCurrentSession() const override;

    std::string FilePath() const { return m_root + "/sessions.json"; }

private:
    bool SignedIn() const;
    const Session* FindLocalUserSession() const;
    bool IsHostOf(const Session& session) const;
    bool LoadFromDisk();
    bool SaveToDisk() const;
    bool Commit(std::uint64_t nextId, std::map<std::uint64_t, Session> sessions);

    std::string m_root;
    IIdentityService* m_identity;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, Session> m_sessions;
};

}  // namespace zorv::online
