#include "ui/SearchMatch.h"

#include <algorithm>
#include <cctype>

namespace zorv::ui {

bool SearchMatches(std::string_view text, std::string_view search) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), search.begin(), search.end(), same) != text.end() || search.empty();
}

}  // namespace zorv::ui
