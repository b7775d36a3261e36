#pragma once
// A user as the identity service reports it: the signed-in user or a friend.

#include <string>

namespace zorv::online {

struct OnlineUser {
    std::string uid;
    std::string displayName;
    bool valid = false;  // the signed-in flag for the current user; true for every friend
};

}  // namespace zorv::online
