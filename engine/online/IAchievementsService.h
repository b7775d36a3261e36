#pragma once
// Achievements defined by the running program, with each signed-in user's
// progress and unlocks kept by the service. Main thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

struct AchievementDefinition {
    std::string id;
    std::string displayName;
    std::string description;
    std::uint32_t maxProgress = 1;
};

struct AchievementState {
    std::string id;
    std::uint32_t progress = 0;
    bool unlocked = false;
    std::uint64_t unlockedAt = 0;  // seconds since 1970; 0 when never
};

class IAchievementsService {
public:
    virtual ~IAchievementsService() = default;
    virtual void DefineAchievement(const AchievementDefinition& definition) = 0;
    virtual std::vector<AchievementDefinition> GetDefinitions() const = 0;
    virtual bool Unlock(std::string_view id) = 0;
    virtual bool SetProgress(std::string_view id, std::uint32_t progress) = 0;
    virtual bool IsUnlocked(std::string_view id) = 0;
    virtual std::uint32_t GetProgress(std::string_view id) = 0;
    virtual std::vector<AchievementState> GetStates() = 0;
};

}  // namespace zorv::online
