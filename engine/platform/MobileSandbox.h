#pragma once
// The sandbox layout of a mobile build: "MobileSandbox" with "Documents",
// "Caches" and "Temp", and the one builder of paths inside it.

#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::platform {

// Folder kinds of the sandbox; any other value means the sandbox root.
enum class SandboxFolder : std::uint8_t { Documents = 0, Caches = 1, Temp = 2 };

// "MobileSandbox/Documents/" and so on; "MobileSandbox/" for an unknown kind.
std::string_view SandboxPrefix(SandboxFolder folder);

// Prefix plus `relative`, byte for byte. Empty when `relative` is absolute,
// names a drive, holds a ".." component or a NUL byte: a sandbox path never
// leaves its folder.
std::string BuildSandboxPath(SandboxFolder folder, std::string_view relative);

}  // namespace zorv::platform
