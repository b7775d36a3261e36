#pragma once
// The status text of an entity operation: "Entity copied", "3 entities copied".

#include <cstddef>
#include <string>
#include <string_view>

namespace zorv::editor {

std::string DescribeEntityCount(size_t count, std::string_view verb);

}  // namespace zorv::editor
