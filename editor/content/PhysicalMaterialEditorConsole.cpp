// PhysicalMaterialEditor: "editor.physmat", which opens, edits and saves the
// material as the screen does.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/content/PhysicalMaterialEditor.h"

namespace zorv::editor {

std::vector<EditorConsoleCommand> PhysicalMaterialEditor::ConsoleCommands() {
    using Setter = void (PhysicalMaterialEditor::*)(float);
    // Builds one verb for a float setter, so the three numeric verbs share their parsing. The verb
    // keeps the name as a pointer, which holds because the callers pass literals, and it keeps
    // this editor, which must outlive the commands.
    auto number = [this](const char* name, Setter set) {
        return AssetEditorVerb{name, "<v>", [this, name, set](const AssetEditorVerbCall& call) -> std::string {
                                   char* end = nullptr;
                                   const std::vector<std::string>& args = call.args;
                                   const float v = args.size() == 2 ? std::strtof(args[1].c_str(), &end) : 0.0f;
                                   // The argument count is tested first, as end is still null when
                                   // strtof did not run. Empty text would pass as 0 with end on
                                   // the terminator, so it has its own test. "0.5x" stops at the
                                   // x, and "inf" parses but is not finite; both answer with the
                                   // usage.
                                   if (args.size() != 2 || args[1].empty() || *end != '\0' || !std::isfinite(v)) return call.usage;
                                   (this->*set)(v);
                                   return std::string(name) + " set";
                               }};
    };
    auto opened = [this] {
        char read[160];
        std::snprintf(read, sizeof(read), " (friction %g, restitution %g, density %g)", static_cast<double>(m_document.material.friction),
                      static_cast<double>(m_document.material.restitution), static_cast<double>(m_document.material.density));
        return std::string(read);
    };
    // Unlike the numeric verbs, name and tag have no usage check: whatever Rest() gives goes to
    // the setter, which marks the document dirty.
    auto name = [this](const AssetEditorVerbCall& call) {
        SetName(call.Rest());
        return std::string("name set");
    };
    auto tag = [this](const AssetEditorVerbCall& call) {
        SetSurfaceTag(call.Rest());
        return std::string("tag set");
    };
    // The save verb without a path takes Save(), as the screen does; a given path goes straight to
    // SaveToFile.
    return {VerbCommand({"editor.physmat",
                         "Edit the physical material as the Physical Material editor does: "
                         "editor.physmat open|name|tag|friction|restitution|density|save|close.",
                         "the physical material editor is not open",
                         {OpenVerb("(unsaved)", opened), {"name", "<text>", name}, {"tag", "<text>", tag},
                          number("friction", &PhysicalMaterialEditor::SetFriction),
                          number("restitution", &PhysicalMaterialEditor::SetRestitution),
                          number("density", &PhysicalMaterialEditor::SetDensity),
                          SaveVerb("not saved", [this](EditorContext&, const std::string& path) { return path.empty() ? Save() : SaveToFile(path); }),
                          CloseVerb()}})};
}

}  // namespace zorv::editor
