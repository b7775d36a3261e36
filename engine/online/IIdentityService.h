#pragma once
// Who is signed in, and that user's friends list. Every other online service
// asks it for the current user. Main thread.

#include <string_view>
#include <vector>

#include "online/OnlineUser.h"

namespace zorv::online {

class IIdentityService {
public:
    virtual ~IIdentityService() = default;
    // False for an empty id; the user signed in before stays signed in whole.
    virtual bool SignIn(std::string_view uid, std::string_view displayName) = 0;
    virtual void SignOut() = 0;
    virtual bool IsSignedIn() const = 0;
    virtual OnlineUser GetLocalUser() const = 0;
    virtual std::vector<OnlineUser> GetFriends() const = 0;
    virtual bool AddFriend(std::string_view uid, std::string_view displayName) = 0;
    virtual bool RemoveFriend(std::string_view uid) = 0;
};

}  // namespace zorv::online
