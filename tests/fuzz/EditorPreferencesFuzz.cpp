// Editor preferences (editor_layout_prefs.json): whatever the reader keeps
// of a document, written back it reads again to the same preferences.
#include <string_view>

#include "editor/shell/settings/EditorPreferences.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::editor::EditorPreferences prefs;
    (void)zorv::editor::ReadEditorPreferences(std::string_view(reinterpret_cast<const char*>(data), size), prefs);
    const std::string written = zorv::editor::WriteEditorPreferences(prefs);
    zorv::editor::EditorPreferences again;
    if (!zorv::editor::ReadEditorPreferences(written, again))
        zorv::fuzz::Broken("editor preferences written back do not read");
    if (zorv::editor::WriteEditorPreferences(again) != written)
        zorv::fuzz::Broken("editor preferences written back read differently");
    return 0;
}
