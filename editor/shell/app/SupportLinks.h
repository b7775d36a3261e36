#pragma once
// Settings of the build: where the product's documentation and support pages live.

namespace zorv::editor::links {

inline constexpr const char* kEditorManual = "https://docs.quarnel.dev/zorvengine/editor";
inline constexpr const char* kUserManual = "https://docs.quarnel.dev/zorvengine/manual";
inline constexpr const char* kSdkReference = "https://docs.quarnel.dev/zorvengine/cpp-sdk";
inline constexpr const char* kLuaReference = "https://docs.quarnel.dev/zorvengine/lua-api";
inline constexpr const char* kSupportPage = "https://support.quarnel.dev/zorvengine";
inline constexpr const char* kSupportHost = "support.quarnel.dev";

}  // namespace zorv::editor::links
