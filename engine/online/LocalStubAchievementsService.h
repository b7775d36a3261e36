#pragma once
// The offline achievements service: definitions in memory, each signed-in
// user's progress in one file per user under the root folder.

#include <map>
#include <string>
#include <unordered_map>

#include "online/IAchievementsService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubAchievementsService final : public IAchievementsService {
public:
    LocalStubAchievementsService(std::string rootFolder, IIdentityService* identity);

    void DefineAchievement(const AchievementDefinition& definition) override;
    std::vector<AchievementDefinition> GetDefinitions() const override;
    // False while signed out, for an undefined id, or when the change could
    // not be written (memory is then unchanged).
    bool Unlock(std::string_view id) override;
    bool SetProgress(std::string_view id, std::uint32_t progress) override;
    bool IsUnlocked(std::string_view id) override;
    std::uint32_t GetProgress(std::string_view id) override;
    std::vector<AchievementState> GetStates() override;

    std::string UserFilePath() const;

private:
    void EnsureLoaded();
    bool SaveToDisk() const;
    bool Commit(std::unordered_map<std::string, AchievementState> before);

    std::string m_root;
    IIdentityService* m_identity;
    std::map<std::string, AchievementDefinition, std::less<>> m_definitions;
    std::string m_loadedUser;
    std::unordered_map<std::string, AchievementState> m_states;
};

}  // namespace zorv::online
