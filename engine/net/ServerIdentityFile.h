#pragma once
// The server's key file: its 32-byte seed as 64 hex digits and a line end,
// private to the user account, and the start-up step that loads or creates it.

#include <string>

#include "net/ServerIdentity.h"

namespace zorv::net {

enum class IdentityFileStatus {
    Loaded,
    Missing,
    Malformed,   // not 64 hex digits followed only by blanks and line ends
    Unreadable,  // exists but cannot be read
};

IdentityFileStatus ReadServerIdentityFile(const std::string& path, ServerIdentity& identity);
bool LoadServerIdentity(ServerIdentity& identity, const std::string& path);
// Mode 0600 through a temporary sibling and a rename; creates missing folders.
bool SaveServerIdentity(const ServerIdentity& identity, const std::string& path);

// Loads the identity at `path`, or creates and saves one when there is no file.
// A malformed or unreadable file stops the server (false, one error line)
// rather than silently becoming a new identity that pinned clients refuse.
bool PrepareServerIdentity(const std::string& path, ServerIdentity& identity);

// "<Saved>/Net/server_identity.key".
std::string DefaultServerIdentityPath(const std::string& savedDirectory);

}  // namespace zorv::net
