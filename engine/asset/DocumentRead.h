#pragma once
// Documents of content read through the virtual file system (deltas, paks,
// loose files) and parsed within their kind's bounds, in one call.

#include <cstdint>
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
// The same for a record that must be a JSON object: "not JSON" and "not a JSON
// object" say what else it is (as core::ReadJsonObjectFile says them).
std::optional<nlohmann::json> ReadJsonObjectDocument(std::string_view path, const core::DocumentBounds& bounds,
                                                     std::string* why = nullptr);
// A text file of the project (the editor's records beside its content) under
// the file layer's rule and `maxBytes`: empty with the cause in `why` ("not
// found", the read's refusal).
std::optional<std::string> ReadTextFile(std::string_view path, std::uint64_t maxBytes, std::string* why = nullptr);

}  // namespace zorv::asset
