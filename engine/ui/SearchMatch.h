#pragma once
// How a list's search field picks its rows: the same rule for every list, so
// "light" finds "Point Light" wherever a person types it.

#include <string_view>

namespace zorv::ui {

// True when `search` is empty or found in `text`, letters compared without case.
bool SearchMatches(std::string_view text, std::string_view search);

}  // namespace zorv::ui
