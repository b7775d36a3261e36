// The Static Mesh Editor's console command, a word for each of its buttons and fields.

#include "editor/content/StaticMeshEditor.h"

#include <cstdio>
#include <utility>

#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"

namespace zorv::editor {

// Builds the single editor.staticmesh command from small lambdas, and a verb table maps a typed
// word to one of them. The scale, material, lod and socket words change m_document.working, the
// same copy the window's panels edit, and save or reimport acts on the open model. A handler
// answers with a short text, and input it can't parse mostly gets call.usage back. The lambdas
// capture this, so the returned command must not be run after the editor is gone.
std::vector<EditorConsoleCommand> StaticMeshEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto number = [](const std::string& text, float& out) { return ParseConsoleFloat(text, out); };
    // Shared by the open word, to choose its reply when the path is left out, and by the table at
    // the end, so both agree on what counts as an open model.
    auto hasModel = [this] { return IsOpen() && !Path().empty(); };
    // Only with a path; a bare open is any other word.
    auto open = [this, hasModel](const Call& call) -> std::string {
        if (call.args.size() < 2) return hasModel() ? call.usage : std::string("no model is open");
        (void)Open(call.context, call.Rest(), false);
        char read[96];
        const rhi::MeshSettings& saved = m_document.saved;
        std::snprintf(read, sizeof(read), " (%zu LODs, scale %g)", saved.lods.size(), static_cast<double>(saved.importScale));
        return "opened " + Path() + read;
    };
    auto scale = [this, number](const Call& call) -> std::string {
        float a = 0.0f;
        if (call.args.size() != 2 || !number(call.args[1], a)) return call.usage;
        // Zero and negative scales are refused, as the panel's Import Scale field does, so neither
        // way of editing can store one in the working settings.
        if (a <= 0.0f) return "the scale must be above 0";
        m_document.working.importScale = a;
        return "scale set";
    };
    auto material = [this](const Call& call) {
        m_document.working.material = call.Rest();
        return std::string("material set");
    };
    auto lod = [this, number](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        float a = 0.0f, b = 0.0f;
        if (args.size() == 2) {
            if (args[1] == "add") return AddLod() ? "lod added" : "three LODs at most";
            if (args[1] == "default") {
                SetDefaultLods();
                return "default lods";
            }
            if (args[1] == "clear") {
                ClearLods();
                return "lods cleared";
            }
        }
        // The user counts LODs from 1, because LOD 0 is the model itself, so "remove 2" erases
        // lods[1]. The a >= 1 test comes first: with 0 the subtraction would wrap round to a huge
        // index.
        if (args.size() == 3 && args[1] == "remove" && number(args[2], a))
            return a >= 1.0f && RemoveLod(static_cast<size_t>(a) - 1) ? "lod removed" : "no such lod";
        if (args.size() == 5 && args[1] == "set" && number(args[2], a) && a >= 1.0f) {
            // The index is taken before a is parsed into again, since from here on a holds the
            // reduction and b the screen size. "set 1 0.5 0.2" writes {0.5, 0.2} to lods[0].
            const size_t k = static_cast<size_t>(a) - 1;
            if (k >= m_document.working.lods.size() || !number(args[3], a) || !number(args[4], b)) return "no such lod";
            // The panel's slider ranges.
            m_document.working.lods[k] = {std::clamp(a, 0.01f, 1.0f), std::clamp(b, 0.0f, 1.0f)};
            return "lod set";
        }
        return call.usage;
    };
    auto socket = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        if (call.args[1] == "add") {
            AddSocket();
            return "added " + m_document.working.sockets.back().name;
        }
        if (call.args[1] == "remove") {
            // RemoveSelectedSocket is not asked for a result here, so the list's size before and
            // after tells whether a socket went.
            const size_t before = m_document.working.sockets.size();
            RemoveSelectedSocket();
            return m_document.working.sockets.size() < before ? "socket removed" : "no socket selected";
        }
        return call.usage;
    };
    auto save = [this](const Call& call) {
        const bool saved = Save(call.Rest());
        // Placements are reimported after the save, not before it, and also when the save failed.
        // Without a world this step is skipped.
        if (core::World* world = call.context.World()) ReimportPlacements(*world);
        return std::string(saved ? "saved" : "not saved");
    };
    auto reimport = [this](const Call& call) {
        Reimport();
        if (core::World* world = call.context.World()) ReimportPlacements(*world);
        return "reimported " + Path();
    };
    auto close = [this](const Call&) {
        // The words above change the working settings outside of a draw, so the dirty state is
        // synced here before the close request, as the window's Close button does.
        SyncDirty();
        return RequestCloseReply();
    };
    auto preview = [this, number](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        float a = 0.0f, b = 0.0f;
        // Anything but on or off fails this test, falls through the lod and orbit forms as well,
        // and ends at the usage text.
        if (args.size() == 3 && (args[1] == "sockets" || args[1] == "bounds") && (args[2] == "on" || args[2] == "off")) {
            if (args[1] == "sockets") SetShowSockets(args[2] == "on");
            else SetShowBounds(args[2] == "on");
            return args[1] + " " + args[2];
        }
        if (args.size() == 3 && args[1] == "lod" && number(args[2], a)) {
            // Levels count from 0 here, the model being level 0. With three levels, 0 to 2 are
            // accepted and 3 is refused, which keeps m_previewLod within the loaded levels.
            if (a < 0.0f || a >= static_cast<float>(m_previewLodCount)) return "no such preview lod";
            m_previewLod = static_cast<int>(a);
            return "preview lod " + args[2];
        }
        float wheel = 0.0f;
        if ((args.size() == 4 || args.size() == 5) && args[1] == "orbit" && number(args[2], a) && number(args[3], b) &&
            (args.size() == 4 || number(args[4], wheel))) {
            // There is no return after orbiting: control goes on to the report below, so the reply
            // shows the new yaw, pitch and zoom. A bare "preview" reaches the same report without
            // changing anything.
            Orbit(a, b, wheel);
        } else if (args.size() != 1) {
            return call.usage;
        }
        if (m_previewMesh == rhi::kNoPreviewId) return "no preview";
        char text[320];
        std::snprintf(text, sizeof(text), "preview mesh %u, lod %d of %u, yaw %g pitch %g zoom %g, %zu lines, bounds %g %g %g .. %g %g %g",
                      m_previewMesh, m_previewLod, m_previewLodCount, static_cast<double>(m_orbit.yaw), static_cast<double>(m_orbit.pitch),
                      static_cast<double>(m_orbit.zoom), PreviewLines().size(), static_cast<double>(m_previewMin.x),
                      static_cast<double>(m_previewMin.y), static_cast<double>(m_previewMin.z), static_cast<double>(m_previewMax.x),
                      static_cast<double>(m_previewMax.y), static_cast<double>(m_previewMax.z));
        return text;
    };
    // Rows with an empty handler list further forms of the word above them. The first row's lambda
    // parses them all, so a new form needs both a row here and a branch there.
    AssetEditorVerbTable table{
        "editor.staticmesh",
        "Edit the model's settings as the Static Mesh Editor does: editor.staticmesh open|scale|material|lod|socket|save|reimport|close.",
        "no model is open",
        {{"open", "<path>", open, true},
         {"scale", "<v>", scale},
         {"material", "[path]", material},
         {"lod", "add|default|clear", lod},
         {"lod", "remove <n>", {}},
         {"lod", "set <n> <reduction> <screen size>", {}},
         {"socket", "add|remove", socket},
         {"save", "[path]", save},
         {"reimport", "", reimport},
         {"close", "", close},
         {"preview", "", preview},
         {"preview", "lod <n>", {}},
         {"preview", "orbit <yaw> <pitch> [wheel]", {}},
         {"preview", "sockets|bounds on|off", {}}}};
    return {AssetEditorVerbCommand(std::move(table), hasModel)};
}

}  // namespace zorv::editor
