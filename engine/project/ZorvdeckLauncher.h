#pragma once
// Finding and starting the Zorvdeck launcher, the maker's separate program
// that shows content packs and installs engine versions.

#include <string>

namespace zorv::editor {

// The launcher's web page, opened when the program is not installed.
inline constexpr const char* kZorvdeckWebPage = "https://www.zorvengine.com/zorvdeck";

// $ZORVDECK_EXE when it names a regular file, else <XDG data home>/Zorvdeck/Zorvdeck
// when that is one; empty when neither is. Starts nothing.
std::string FindZorvdeckExecutable();

// Starts the launcher on its assets page for `ids` ("--show-assets=" + ids),
// or opens its web page when it is not installed or does not start. True when
// either was handed over.
bool ShowAssetsInZorvdeck(const std::string& ids);

}  // namespace zorv::editor
