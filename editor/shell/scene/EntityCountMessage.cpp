/*
 * Builds the status text; only a count of 1 is singular, so 0 gives "0 entities copied".
 */
#include "editor/shell/scene/EntityCountMessage.h"

namespace zorv::editor {

std::string DescribeEntityCount(size_t count, std::string_view verb) {
    if (count == 1) return "Entity " + std::string(verb);
    return std::to_string(count) + " entities " + std::string(verb);
}

}  // namespace zorv::editor
