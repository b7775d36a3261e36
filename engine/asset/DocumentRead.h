#pragma once
// Documents of content read through the virtual file system (deltas, paks,
// loose files) and parsed within their kind's bounds, in one call.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::asset {

// Empty with the cause in `why`, nothing logged: "not found", the read's
// refusal ("larger than N bytes", "not a regular file") or the parse's
// (core::ParseJsonDocument). The caller's one line names the document.
std::optional<nlohmann::json> ReadJsonDocument(std::string_view path, const core::DocumentBounds& bounds,
                                               std::string* why = nullptr);

}  // namespace zorv::asset
