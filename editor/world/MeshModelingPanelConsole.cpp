// MeshModelingPanel: "editor.meshmodel", which opens, edits, combines,
// places and saves the editable mesh as the window does.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/world/EditMeshPlacement.h"
#include "editor/world/MeshModelingPanel.h"

namespace zorv::editor {

using geometry::EditableMesh;
using geometry::IndexSet;

namespace {

// Accepts the text only when strtof consumes all of it, so "1.5" passes and "1.5x" does not. The
// empty check is needed because an empty string also leaves end on its terminator. isfinite turns
// away "nan", "inf" and overflow such as "1e60". On failure `out` keeps its value, so a caller may
// load it with a default first.
bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// Closes most of the verbs' replies, including refused ones, so a script can read the resulting
// state from any of them. It copes with a missing mesh itself, since the open verb also uses it.
std::string MeshModelingPanel::Stats() const {
    const EditableMesh* mesh = m_document.Mesh();
    if (!mesh) return "no mesh";
    char text[256];
    // The result of Bounds is ignored; if it writes nothing, the reply shows these zeros.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    (void)mesh->Bounds(lo, hi);
    std::snprintf(text, sizeof(text), "%u vertices, %u faces, selected %u verts / %u faces, volume %.4f, bounds %.3f %.3f %.3f .. %.3f %.3f %.3f",
                  mesh->VertexCount(), mesh->FaceCount(), static_cast<unsigned>(m_vertexSelection.size()),
                  static_cast<unsigned>(m_faceSelection.size()), mesh->SignedVolume(), static_cast<double>(lo[0]),
                  static_cast<double>(lo[1]), static_cast<double>(lo[2]), static_cast<double>(hi[0]),
                  static_cast<double>(hi[1]), static_cast<double>(hi[2]));
    return text;
}

// Each lambda below is one verb. args[0] is the verb's own word, so a verb with one operand
// expects a size of 2, and a wrong shape returns the usage text. The lambdas capture `this`, so
// the panel has to outlive the returned commands.
std::vector<EditorConsoleCommand> MeshModelingPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A typed path is the project's; empty when it may be used, else the refusal.
    auto refused = [](std::string& path) -> std::string {
        // An empty path is not an error: it means no path was typed, and open and save each give
        // that their own meaning.
        if (path.empty()) return {};
        // Rewrites the caller's string in place, so the path that is checked is the same one that
        // is later opened or saved.
        path = ConsoleProjectPath(path);
        if (const std::string why = ConsolePathRefusal(path); !why.empty()) return "refused: " + why;
        return {};
    };
    auto open = [this, refused](const Call& call) -> std::string {
        std::string path = call.Rest();
        if (const std::string refusal = refused(path); !refusal.empty()) return refusal;
        (void)Open(call.context, path, false);
        // Open's result is ignored here. Whatever it did, a mesh must exist afterwards for the
        // reply and the following verbs, and NotOpenedReason then tells the two outcomes apart.
        if (!m_document.Mesh()) NewDocument();
        if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason() + "; " + Stats();
        return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + ": " + Stats();
    };
    auto primitive = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        static const std::pair<const char*, Primitive> kinds[] = {
            {"cube", Primitive::Cube}, {"sphere", Primitive::Sphere}, {"plane", Primitive::Plane}, {"cylinder", Primitive::Cylinder}};
        for (const auto& [name, kind] : kinds) {
            // The name is compared as text through std::string, exactly and with case, so "Cube"
            // falls through to the usage reply.
            if (call.args[1] != name) continue;
            ReplaceWithPrimitive(kind);
            return std::string(name) + ": " + Stats();
        }
        return call.usage;
    };
    auto mode = [this](const Call& call) -> std::string {
        if (call.args.size() != 2 || (call.args[1] != "vertex" && call.args[1] != "face")) return call.usage;
        // Only the mode changes; both selections stay, so switching back finds the earlier one.
        m_mode = call.args[1] == "face" ? 1 : 0;
        return "mode " + call.args[1];
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        if (args[1] == "all" && args.size() == 2) {
            // The mode decides only what "all" means. "vert" and "face" name their own kind and
            // work in either mode.
            if (m_mode == 1) SelectAllFaces();
            else SelectAllVertices();
        } else if (args[1] == "clear" && args.size() == 2) {
            ClearSelection();
        } else if ((args[1] == "vert" || args[1] == "face") && args.size() >= 3) {
            for (size_t i = 2; i < args.size(); ++i) {
                uint32_t index = 0;
                if (!ParseConsoleId(args[i], index)) return call.usage;
                const bool selected = args[1] == "face" ? m_faceSelection.count(index) : m_vertexSelection.count(index);
                // The panel offers only a toggle, so an index already selected is skipped to make
                // the verb additive. With "select vert 3 3" the second 3 finds itself selected and
                // stays; a blind toggle would clear it again.
                if (!selected) args[1] == "face" ? ToggleFace(index) : ToggleVertex(index);
            }
        } else {
            return call.usage;
        }
        return "selected: " + Stats();
    };
    auto extrude = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() > 2) return call.usage;
        // Starts from the stored distance, so a bare "extrude" repeats the last one. A typed
        // distance is stored before the tool runs, because RunTool takes no distance argument.
        float distance = m_extrudeDistance;
        if (args.size() == 2 && !ParseFloat(args[1], distance)) return call.usage;
        m_extrudeDistance = distance;
        // Read before RunTool, so the reply describes the selection the tool was given and not
        // whatever it leaves behind.
        const bool any = !m_faceSelection.empty();
        RunTool(Tool::Extrude);
        return (any ? "extruded: " : "nothing extruded: ") + Stats();
    };
    auto subdivide = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        RunTool(Tool::Subdivide);
        return "subdivided: " + Stats();
    };
    auto smooth = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // Weight and iterations come together or not at all; without them the stored settings are
        // used.
        if (args.size() != 1 && args.size() != 3) return call.usage;
        if (args.size() == 3) {
            float weight = 0.0f, iterations = 0.0f;
            if (!ParseFloat(args[1], weight) || !ParseFloat(args[2], iterations)) return call.usage;
            SetSmoothWeight(weight);
            // Clamped while still a float, because converting a float outside the int32_t range is
            // undefined. Typing 1e12 becomes 1000 here, and 2.7 is cut to 2, before the setter
            // sees it.
            SetSmoothIterations(static_cast<int32_t>(std::clamp(iterations, -1.0f, 1000.0f)));
        }
        RunTool(Tool::Smooth);
        // Prints the stored count, which is the one in force after the setter, not the number as
        // typed.
        return "smoothed (" + std::to_string(m_smoothIterations) + " iterations): " + Stats();
    };
    auto flip = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        RunTool(Tool::FlipNormals);
        return "flipped: " + Stats();
    };
    auto boolean = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // Six words are the verb, the operation, "box" and three sizes; nine add the offset. The
        // size test comes first, so args[2] is read only when it exists.
        if ((args.size() != 6 && args.size() != 9) || args[2] != "box") return call.usage;
        static const std::pair<const char*, EditableMesh::BooleanOp> ops[] = {{"union", EditableMesh::BooleanOp::Union},
                                                                              {"subtract", EditableMesh::BooleanOp::Subtract},
                                                                              {"intersect", EditableMesh::BooleanOp::Intersect}};
        // A miss yields the end pointer, which is tested below before op->second is read.
        const auto* op = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return args[1] == o.first; });
        // Slots 0 to 2 hold the sizes and 3 to 5 the offset, which stays zero in the short form.
        // With at most nine words the last index written is 8 - 3 = 5.
        float v[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 3; i < args.size(); ++i) {
            if (!ParseFloat(args[i], v[i - 3])) return call.usage;
        }
        if (op == std::end(ops)) return call.usage;
        EditableMesh box = EditableMesh::Box(v[0], v[1], v[2]);
        IndexSet all;
        // TranslateVertices moves a set of indices, so shifting the whole box means listing every
        // vertex.
        for (uint32_t i = 0; i < box.VertexCount(); ++i) all.insert(i);
        (void)box.TranslateVertices(all, v[3], v[4], v[5]);
        // The box is a temporary operand; the result goes into the panel's own mesh. After a
        // refusal the appended counts are those of the unchanged mesh.
        const EditableMesh::BooleanStatus status = RunBoolean(box, op->second);
        if (status != EditableMesh::BooleanStatus::Ok) {
            return "boolean " + args[1] + " refused: status " + std::to_string(static_cast<int>(status)) + " (" +
                   EditableMesh::BooleanStatusText(status) + "); " + Stats();
        }
        return "boolean " + args[1] + ": " + Stats();
    };
    auto stats = [this](const Call& call) -> std::string { return call.args.size() == 1 ? Stats() : call.usage; };
    auto place = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        // The mesh is dereferenced without a test because the callback at the end of this function
        // starts a document when there is none.
        const std::optional<geometry::PlacedEditMesh> placed = geometry::PlaceEditableMesh(*m_document.Mesh());
        if (!placed) return "not placed";
        return "placed entity " + std::to_string(placed->entityIndex) + " with mesh " + std::to_string(placed->meshId);
    };
    auto save = [this, refused](const Call& call) -> std::string {
        std::string path = call.Rest();
        if (const std::string refusal = refused(path); !refusal.empty()) return refusal;
        // No path means Save and a typed one means SaveToFile. Path() is read after the save, so
        // the reply names the document's path as it then stands.
        const bool saved = path.empty() ? Save() : SaveToFile(path);
        return saved ? "saved " + Path() : std::string("not saved");
    };
    auto close = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        return RequestCloseReply();
    };
    // The table copies the lambdas. Each row pairs a word with its usage and handler, so a new
    // verb needs its lambda above, a row here and its word in the help text.
    AssetEditorVerbTable table{"editor.meshmodel",
                               "Edit the editable mesh as the Mesh Modeling editor does: editor.meshmodel "
                               "open|primitive|mode|select|extrude|subdivide|smooth|flip|boolean|stats|place|save|close.",
                               "the Mesh Modeling editor is not open",
                               {{"open", "[path]", open, true},
                                {"primitive", "cube|sphere|plane|cylinder", primitive},
                                {"mode", "vertex|face", mode},
                                {"select", "all|clear|vert <i...>|face <i...>", select},
                                {"extrude", "[distance]", extrude},
                                {"subdivide", "", subdivide},
                                {"smooth", "[weight iterations]", smooth},
                                {"flip", "", flip},
                                {"boolean", "union|subtract|intersect box <sx sy sz> [<dx dy dz>]", boolean},
                                {"stats", "", stats},
                                {"place", "", place},
                                {"save", "[path]", save},
                                {"close", "", close}},
                               {}};
    // An open editor without a mesh starts one before any of its words.
    return {AssetEditorVerbCommand(std::move(table), [this] {
        // Tested first, so a command sent to a closed editor does not start a document in it.
        if (!IsOpen()) return false;
        if (!m_document.Mesh()) NewDocument();
        return true;
    })};
}

}  // namespace zorv::editor
