#pragma once
// File-system helpers: program and user-data folders, whole-file reads and
// atomic writes. No helper logs; results carry failure.

#include <string>
#include <string_view>

namespace zorv::platform {

bool CreateDirectories(std::string_view path);

}  // namespace zorv::platform
