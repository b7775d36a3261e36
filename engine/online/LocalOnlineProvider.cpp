#include "online/LocalOnlineProvider.h"

#include "online/LocalStubAchievementsService.h"
#include "online/LocalStubIdentityService.h"

namespace zorv::online {

LocalOnlineProvider::LocalOnlineProvider(std::string rootFolder)
    : m_identity(std::make_unique<LocalStubIdentityService>(rootFolder)),
      m_achievements(std::make_unique<LocalStubAchievementsService>(std::move(rootFolder), m_identity.get())) {}

LocalOnlineProvider::~LocalOnlineProvider() {
    m_achievements.reset();
    m_identity.reset();
}

IIdentityService* LocalOnlineProvider::GetIdentityService() { return m_identity.get(); }
IAchievementsService* LocalOnlineProvider::GetAchievementsService() { return m_achievements.get(); }

}  // namespace zorv::online
