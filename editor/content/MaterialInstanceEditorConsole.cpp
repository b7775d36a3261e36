// MaterialInstanceEditor: "editor.matinst", which opens, sets the parent and
// overrides, saves and applies as the screen does, and shows the document.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/content/MaterialInstanceEditor.h"
#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

// A roughness override of 0.5 appears as " roughness 0.5;". The method is not const because the
// row table hands out mutable pointers.
std::string MaterialInstanceEditor::Describe() {
    std::string text = "parent '" + Parent() + "'; overrides:";
    size_t on = 0;
    for (const MaterialInstanceRow& row : MaterialInstanceRows(Overrides())) {
        if (!*row.on) continue;
        ++on;
        text += " " + std::string(row.key);
        for (size_t i = 0; i < row.count; ++i) {
            char number[32];
            // %g prints six significant digits, so the text is for reading and may not give back
            // the exact float.
            std::snprintf(number, sizeof(number), " %g", static_cast<double>(row.value[i]));
            text += number;
        }
        text += ";";
    }
    if (on == 0) text += " none";
    return text;
}

std::vector<EditorConsoleCommand> MaterialInstanceEditor::ConsoleCommands() {
    // An empty rest of the line clears the parent, and a path longer than the field is cut by
    // SetParent.
    auto parent = [this](const AssetEditorVerbCall& call) {
        m_document.SetParent(call.Rest());
        MarkDirty();
        return std::string("parent set");
    };
    // As the window's Save: the scene then reads the written file.
    auto save = [this](EditorContext& context, const std::string& path) {
        // A failed or cancelled save returns before the scene is touched.
        if (!Save(path)) return false;
        if (core::World* world = context.World()) ApplyToScene(*world);
        return true;
    };
    auto apply = [this](const AssetEditorVerbCall& call) -> std::string {
        // ApplyToScene returns silently without a path, so the case is tested here to give the
        // user an answer.
        if (Path().empty()) return "not applied: the instance has no file yet";
        if (core::World* world = call.context.World()) ApplyToScene(*world);
        return "applied " + Path();
    };
    // set and inherit name a parameter of the rows the window shows.
    auto row = [this](bool inherit) {
        return [this, inherit](const AssetEditorVerbCall& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            if (args.size() < 2) return call.usage;
            for (const MaterialInstanceRow& row : MaterialInstanceRows(Overrides())) {
                // Keys are compared exactly, including case, and are the document's keys, not the
                // window's labels.
                if (args[1] != row.key) continue;
                if (inherit) {
                    *row.on = false;
                    // Only the flag was cleared; the stored value stays for when the override is
                    // switched on again.
                    MarkDirty();
                    return "inherited";
                }
                // The verb and the key take two places, so baseColor with its four floats needs
                // six arguments and metallic three.
                if (args.size() != 2 + row.count) return "expected " + std::to_string(row.count) + " value(s)";
                // Numbers are collected here first, so a bad one later in the line leaves the
                // document unchanged. The four places match the widest row, baseColor; a wider row
                // would need a larger array.
                float values[4] = {};
                for (size_t i = 0; i < row.count; ++i) {
                    char* end = nullptr;
                    values[i] = std::strtof(args[2 + i].c_str(), &end);
                    // The end pointer must sit on the terminator, which turns away "0.5x". An
                    // empty argument also ends there and needs its own test. Infinity, NaN and
                    // numbers too large for a float fail the finite test. What passes is clamped
                    // for sliders and drag fields, so "set ior 5" stores 3.
                    if (*end != '\0' || args[2 + i].empty() || !std::isfinite(values[i])) return call.usage;
                    // The slider's range where the screen has one.
                    if (row.widget == MaterialInstanceWidget::Slider || row.widget == MaterialInstanceWidget::Drag2) values[i] = std::clamp(values[i], row.min, row.max);
                }
                *row.on = true;
                std::copy(values, values + row.count, row.value);
                MarkDirty();
                return "override set";
            }
            return "no parameter " + args[1];
        };
    };
    // The handlers hold this editor's pointer, so the commands are valid only as long as the
    // editor exists.
    return {VerbCommand({"editor.matinst",
                         "Edit the material instance as its editor does: editor.matinst open|parent|set|inherit|save|close.",
                         "the material instance editor is not open",
                         {OpenVerb("(new)"), {"parent", "[path]", parent}, {"set", "<parameter> <values...>", row(false)},
                          {"inherit", "<parameter>", row(true)}, {"show", "", [this](const AssetEditorVerbCall&) { return Describe(); }},
                          SaveVerb("not saved", save), {"apply", "", apply}, CloseVerb()}})};
}

}  // namespace zorv::editor
