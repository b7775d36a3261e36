#pragma once
// The platform layer's one voice: an SDL failure becomes a single stderr line
// "[PAL] <operation>: <SDL error>"; callers log the consequence.

namespace zorv::platform::detail {

void ReportSdlFailure(const char* operation);

}  // namespace zorv::platform::detail
