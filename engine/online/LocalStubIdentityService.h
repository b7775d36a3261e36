#pragma once
// The offline identity service: any non-empty user id signs in; the display
// name and friends list live in one file per user under the root folder.

#include <string>
#include <vector>

#include "online/IIdentityService.h"

namespace zorv::online {

class LocalStubIdentityService final : public IIdentityService {
public:
    explicit LocalStubIdentityService(std::string rootFolder);

    bool SignIn(std::string_view uid, std::string_view displayName) override;
    void SignOut() override;
    bool IsSignedIn() const override { return m_signedIn; }
    OnlineUser GetLocalUser() const override { return {m_uid, m_displayName, m_signedIn}; }
    std::vector<OnlineUser> GetFriends() const override;
    // False also when the change could not be written; memory is then unchanged.
    bool AddFriend(std::string_view uid, std::string_view displayName) override;
    bool RemoveFriend(std::string_view uid) override;

    std::string UserFilePath() const;

private:
    bool LoadFromDisk();
    bool SaveToDisk() const;

    std::string m_root;
    std::string m_uid;
    std::string m_displayName;
    bool m_signedIn = false;
    std::vector<OnlineUser> m_friends;
};

}  // namespace zorv::online
