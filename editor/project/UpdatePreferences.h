#pragma once
// The update check's one editor preference: "updates"."autoCheck" in the
// editor preferences document, which the project browser's Settings page edits.

namespace zorv::editor::update {

// True when the file, the "updates" object or its "autoCheck" boolean is missing.
bool IsAutoCheckEnabled();
// Sets "updates"."autoCheck", keeping every other key (an "updates" that is
// not an object starts again empty); false when the file could not be written.
bool SetAutoCheckPreference(bool enabled);

}  // namespace zorv::editor::update
