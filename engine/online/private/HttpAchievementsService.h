#pragma once
// Achievements defined in this process, unlocked and progressed on the server;
// every query fetches the states anew.

#include <map>

#include "online/IAchievementsService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpAchievementsService final : public IAchievementsService {
public:
    explicit HttpAchievementsService(HttpOnlineClient& client) : m_client(client) {}
    void DefineAchievement(const AchievementDefinition& definition) override;
    std::vector<AchievementDefinition> GetDefinitions() const override;
    bool Unlock(std::string_view id) override;
    bool SetProgress(std::string_view id, std::uint32_t progress) override;
    bool IsUnlocked(std::string_view id) override;
    std::uint32_t GetProgress(std::string_view id) override;
    std::vector<AchievementState> GetStates() override;

private:
    HttpOnlineClient& m_client;
    std::map<std::string, AchievementDefinition, std::less<>> m_definitions;
};

}  // namespace zorv::online
