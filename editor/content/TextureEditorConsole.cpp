// TextureEditor: "editor.texture", the open image's settings and the
// toolbar's buttons from the console.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "editor/content/TextureEditor.h"

namespace zorv::editor {

// Builds the single "editor.texture" console command out of five small handlers that act on the
// open editor. Only the set handler writes to the working settings: it checks the arguments
// completely before it stores one value, then calls SyncDirty and answers with the info text.
// Reimport answers with that same text, while save and close give replies of their own. The
// handlers and the open test capture this, so the commands must not be run after the editor is
// gone.
std::vector<EditorConsoleCommand> TextureEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    const std::string help =
        "Drive the open texture editor: editor.texture set <colorspace|format|mipmaps|maxsize|filter|wrap> <value> | "
        "save [image path] | reimport | close | info.";
    const std::string unknown = "editor.texture: " + help;
    auto info = [this](const Call&) {
        std::string text;
        for (const std::string& line : InfoLines()) text += (text.empty() ? "" : "; ") + line;
        return text;
    };
    auto set = [this, info, unknown](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 3) return unknown;
        char* end = nullptr;
        // The number must fill the whole argument: end still at the start means that no digits
        // were read, and a character left at end refuses text such as "12px".
        const unsigned long value = std::strtoul(args[2].c_str(), &end, 10);
        if (end == args[2].c_str() || *end != '\0') return "editor.texture: '" + args[2] + "' is not a number";
        rhi::TextureSettings& working = m_document.working;
        struct Field {
            const char* name;
            uint8_t* byte;
            unsigned long count;
        };
        // Each entry points straight at a byte in the working settings, and count is one past the
        // highest value, so "format" with count 2 takes 0 and 1.
        const Field fields[] = {
            {"colorspace", &working.srgb, 3}, {"format", &working.compression, 2}, {"filter", &working.filter, 3}, {"wrap", &working.wrap, 3}};
        if (args[1] == "mipmaps") {
            // Unlike the other settings this one has no upper bound: 0 turns mipmaps off and
            // another number turns them on.
            working.generateMips = value != 0;
        } else if (args[1] == "maxsize") {
            if (value > 16384) return "editor.texture: maxsize is 0 to 16384";
            working.maxSize = static_cast<uint32_t>(value);
        } else {
            const auto* field = std::find_if(std::begin(fields), std::end(fields), [&](const Field& f) { return args[1] == f.name; });
            if (field == std::end(fields)) return "editor.texture: unknown setting '" + args[1] + "'";
            if (value >= field->count) return "editor.texture: " + args[1] + " is 0 to " + std::to_string(field->count - 1);
            *field->byte = static_cast<uint8_t>(value);
        }
        SyncDirty();
        return info(call);
    };
    auto save = [this](const Call& call) {
        return Save(call.args.size() > 1 ? call.args[1] : std::string()) ? "saved" : "editor.texture: not saved (see the log)";
    };
    auto reimport = [this, info](const Call& call) {
        Reimport();
        return info(call);
    };
    auto close = [this](const Call&) {
        SyncDirty();
        return RequestCloseReply();
    };
    AssetEditorVerbTable table{"editor.texture",
                               help,
                               "editor.texture: no image is open",
                               {{"set", "<setting> <value>", set},
                                {"save", "[image path]", save},
                                {"reimport", "", reimport},
                                {"close", "", close},
                                {"info", "", info}},
                               {"save"}};
    table.bareWord = "info";
    table.unknown = unknown;
    // Both tests are needed, as an open editor with an empty path counts as having no image.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && !Path().empty(); })};
}

}  // namespace zorv::editor
