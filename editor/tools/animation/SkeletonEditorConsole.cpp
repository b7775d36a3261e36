// SkeletonEditor: "editor.skeleton", which opens, imports, edits sockets,
// saves and plays clips as the window does and reports bones and the pose.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/animation/SkeletonEditor.h"

namespace zorv::editor {

// Builds the single "editor.skeleton" command out of local lambdas, one per verb. They are stored
// in the returned command and run after this function has ended, so they take the helpers (counts,
// boneIndex, number) by copy; a reference to one would dangle. They also hold `this`, so the
// command must not outlive the editor.
std::vector<EditorConsoleCommand> SkeletonEditor::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto number = [](const std::string& text, float& out) { return ParseConsoleFloat(text, out); };
    // Reads the members at the moment of the call, so a handler has to call it after its work for
    // the numbers to describe the result, as in " (40 bones, 2 sockets, 3 clips)".
    auto counts = [this] {
        return " (" + std::to_string(m_bones.size()) + " bones, " + std::to_string(m_document.skeleton.sockets.size()) + " sockets, " +
               std::to_string(m_clips.size()) + " clips)";
    };
    // Turns a typed word into an index into m_bones, or -1. A word that is wholly a number counts
    // as an index and nothing else: with 5 bones "3" gives 3, while "7" gives -1 without a search
    // by name. "3a" stops strtol early and is looked up as a name.
    auto boneIndex = [this](const std::string& text) {
        char* end = nullptr;
        const long index = std::strtol(text.c_str(), &end, 10);
        // On an empty string strtol also ends at the terminator and returns 0, so without the
        // first test a blank word would pick bone 0.
        if (!text.empty() && *end == '\0') {
            return index >= 0 && static_cast<size_t>(index) < m_bones.size() ? static_cast<int32_t>(index) : -1;
        }
        // The match is exact, case included, and the first of several bones with the same name
        // wins.
        for (size_t i = 0; i < m_bones.size(); ++i) {
            if (m_bones[i].Name() == text) return static_cast<int32_t>(i);
        }
        return -1;
    };
    auto open = [this, counts](const Call& call) {
        (void)Open(call.context, call.Rest(), false);
        // Success is judged by the error text, not by what Open returns.
        if (!m_errorText.empty()) return "editor.skeleton: " + m_errorText;
        return "opened " + (Path().empty() ? std::string("(no skeleton)") : Path()) + counts();
    };
    auto import = [this, counts](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        if (!ImportFromModel(call.Rest())) return "editor.skeleton: " + m_errorText;
        return "imported " + call.Rest() + counts();
    };
    auto reimport = [this, counts](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        if (m_document.skeleton.source.empty()) return "editor.skeleton: no source model";
        const std::string model = m_document.SourceToRead(Path());
        // An empty result means the recorded source could not be resolved from the skeleton's own
        // path, so the reply names the source as it is stored.
        if (model.empty()) return "editor.skeleton: the source lies outside the project: " + m_document.skeleton.source;
        if (!ReimportFrom(model)) return "editor.skeleton: " + m_errorText;
        return "reimported " + m_document.skeleton.source + counts();
    };
    auto bones = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        std::string text = std::to_string(m_bones.size()) + " bones:";
        for (size_t i = 0; i < m_bones.size(); ++i) {
            // The number in brackets is the parent's index: "spine(0)" hangs from bone 0. A bone's
            // place in the list is its own index, which select and pose accept.
            text += " " + std::string(m_bones[i].Name()) + "(" + std::to_string(m_bones[i].parent) + ")";
        }
        return text;
    };
    auto select = [this, boneIndex](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        const int32_t index = boneIndex(call.Rest());
        if (index < 0) return "editor.skeleton: no bone " + call.Rest();
        m_selectedBone = index;
        return "selected bone " + std::to_string(index) + " " + std::string(m_bones[static_cast<size_t>(index)].Name());
    };
    auto socket = [this, number, boneIndex](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 2) return call.usage;
        float a = 0.0f, b = 0.0f, c = 0.0f;
        // "add" and "select" come before the lookup of the selected socket because they have to
        // work while none is selected; the other sub-words edit that socket.
        if (args[1] == "add" && args.size() == 2) {
            if (!AddSocket()) return "editor.skeleton: select a bone to add a socket";
            const rhi::SkeletonSocket& s = m_document.skeleton.sockets.back();
            return "added " + s.name + " on " + s.bone;
        }
        // The range is tested on the float before the cast. With 2 sockets, 1.7 is cut to index 1,
        // while -0.5 and 2 are refused; a NaN fails the comparison with 0 and never reaches the
        // cast.
        if (args[1] == "select" && args.size() == 3 && number(args[2], a) && a >= 0.0f && a < static_cast<float>(m_document.skeleton.sockets.size())) {
            m_selectedSocket = static_cast<int32_t>(a);
            return "selected socket " + m_document.skeleton.sockets[static_cast<size_t>(a)].name;
        }
        rhi::SkeletonSocket* selected = m_document.Socket(m_selectedSocket);
        if (!selected) return "editor.skeleton: no socket is selected";
        rhi::SkeletonSocket& s = *selected;
        if (args[1] == "remove" && args.size() == 2) {
            // Copied first because `s` refers to the socket being removed and must not be read
            // afterwards.
            const std::string name = s.name;
            RemoveSelectedSocket();
            return "removed " + name;
        }
        if (args[1] == "name" && args.size() >= 3) {
            s.name = call.Rest(2).substr(0, 63);
            return "renamed to " + s.name;
        }
        if (args[1] == "bone" && args.size() >= 3) {
            const int32_t index = boneIndex(call.Rest(2));
            if (index < 0) return "editor.skeleton: no bone " + call.Rest(2);
            // The socket stores the bone's name, not its index, so "socket bone 2" writes the name
            // of bone 2.
            s.bone = std::string(m_bones[static_cast<size_t>(index)].Name());
            return s.name + " on " + s.bone;
        }
        // The three numbers are parsed before anything is written, so a bad third one leaves the
        // socket as it was.
        if ((args[1] == "move" || args[1] == "rotate") && args.size() == 5 && number(args[2], a) && number(args[3], b) &&
            number(args[4], c)) {
            if (args[1] == "move") {
                s.position = {a, b, c};
            } else {
                // Angles are clamped, not wrapped: "rotate 400 0 -500" stores (360, 0, -360).
                // Positions have no such limit.
                s.rotation = glm::clamp(glm::vec3(a, b, c), glm::vec3(-360.0f), glm::vec3(360.0f));
            }
            char text[160];
            std::snprintf(text, sizeof(text), "%s at (%g, %g, %g) rotated (%g, %g, %g)", s.name.c_str(), static_cast<double>(s.position.x),
                          static_cast<double>(s.position.y), static_cast<double>(s.position.z), static_cast<double>(s.rotation.x),
                          static_cast<double>(s.rotation.y), static_cast<double>(s.rotation.z));
            return text;
        }
        return call.usage;
    };
    auto save = [this, counts](const Call& call) -> std::string {
        if (!Save(call.Rest())) return "editor.skeleton: not saved";
        return "saved " + Path() + counts();
    };
    auto clip = [this, number](const Call& call) -> std::string {
        float a = 0.0f;
        if (call.args.size() != 2 || !number(call.args[1], a)) return call.usage;
        // With 3 clips, "clip 2.9" selects clip 2, while "clip 3" and "clip -0.5" are refused. The
        // clip time and the play state stay as they are.
        if (a < 0.0f || a >= static_cast<float>(m_clips.size())) return "editor.skeleton: no clip " + call.args[1];
        m_selectedClip = static_cast<int32_t>(a);
        const PreviewClip& clip = m_clips[static_cast<size_t>(a)];
        char text[128];
        std::snprintf(text, sizeof(text), "clip %s, %.3f s, %zu tracks", clip.name.data(), static_cast<double>(clip.duration),
                      clip.tracks.size());
        return text;
    };
    auto time = [this, number](const Call& call) -> std::string {
        float a = 0.0f;
        if (call.args.size() != 2 || !number(call.args[1], a)) return call.usage;
        const bool clip = m_selectedClip >= 0 && static_cast<size_t>(m_selectedClip) < m_clips.size();
        // The time is held within the selected clip: with a 2.5 s clip, "time 4" gives 2.5.
        // Without a valid clip the range is 0 to 1. The 0.01 floor keeps the upper bound above the
        // lower one for a clip of zero length, as std::clamp needs.
        const float upper = clip ? std::max(0.01f, m_clips[static_cast<size_t>(m_selectedClip)].duration) : 1.0f;
        m_clipTime = std::clamp(a, 0.0f, upper);
        m_playing = false;
        char text[48];
        std::snprintf(text, sizeof(text), "time %.3f", static_cast<double>(m_clipTime));
        return text;
    };
    auto play = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        // Leaves the clip time alone, so play goes on from where "time" put it; "stop" is the verb
        // that also rewinds to 0.
        m_playing = true;
        return "playing";
    };
    auto stop = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        m_playing = false;
        m_clipTime = 0.0f;
        return "stopped";
    };
    auto pose = [this, boneIndex](const Call& call) -> std::string {
        if (call.args.size() < 2) return call.usage;
        const int32_t index = boneIndex(call.Rest());
        if (index < 0) return "editor.skeleton: no bone " + call.Rest();
        // The posed bones may still belong to an earlier clip or time, so they are rebuilt before
        // being read. The index was found in m_bones, so m_posedBones must keep the same order and
        // length.
        UpdatePreviewPose();
        const PreviewBone& bone = m_posedBones[static_cast<size_t>(index)];
        char text[200];
        std::snprintf(text, sizeof(text), "%s at t=%.3f: position (%.4f, %.4f, %.4f) rotation (%.2f, %.2f, %.2f)", bone.name.data(),
                      static_cast<double>(m_clipTime), static_cast<double>(bone.position[0]), static_cast<double>(bone.position[1]),
                      static_cast<double>(bone.position[2]), static_cast<double>(bone.rotation[0]), static_cast<double>(bone.rotation[1]),
                      static_cast<double>(bone.rotation[2]));
        return text;
    };
    auto animbp = [this](const Call& call) {
        LoadAnimBlueprint(call.Rest());
        return "anim blueprint: " + (m_animStatus.empty() ? std::string("(none)") : m_animStatus);
    };
    auto preview = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        char text[160];
        std::snprintf(text, sizeof(text), "preview %zu lines, yaw %g pitch %g zoom %g", m_lines.size(), static_cast<double>(m_orbit.yaw),
                      static_cast<double>(m_orbit.pitch), static_cast<double>(m_orbit.zoom));
        return text;
    };
    auto close = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        // Brings the unsaved state up to date first, so that the close request is decided on the
        // document as it is now.
        SyncDirty();
        return RequestCloseReply();
    };
    // The socket handler stands on the first "socket" row only and parses every sub-word itself; a
    // new sub-word needs a branch there as well as a row here.
    EditorConsoleCommand command = VerbCommand(
        {"editor.skeleton",
         "Edit a skeleton as the Skeleton Editor does: editor.skeleton open|import|select|socket|save|clip|time|pose|close.",
         "editor.skeleton: the Skeleton Editor is not open",
         {{"open", "[path]", open, true},
          {"import", "<model>", import},
          {"reimport", "", reimport},
          {"bones", "", bones},
          {"select", "<bone>", select},
          {"socket", "add|remove", socket},
          {"socket", "select <n>", {}},
          {"socket", "name <name>", {}},
          {"socket", "bone <bone>", {}},
          {"socket", "move <x> <y> <z>", {}},
          {"socket", "rotate <x> <y> <z>", {}},
          {"save", "[path]", save},
          {"clip", "<n>", clip},
          {"time", "<seconds>", time},
          {"play", "", play},
          {"stop", "", stop},
          {"tick", "<seconds>", {}},
          {"pose", "<bone>", pose},
          {"animbp", "[path]", animbp},
          {"preview", "", preview},
          {"close", "", close}},
         {"open", "import", "save", "animbp"}});
    // An edit made here counts as unsaved at once, not only from the next drawn frame.
    command.run = [this, words = std::move(command.run)](EditorContext& context, const std::vector<std::string>& args) {
        // The verb has to run before SyncDirty, or its edit would be missed. The reply is kept
        // meanwhile.
        std::string reply = words(context, args);
        SyncDirty();
        return reply;
    };
    return {std::move(command)};
}

}  // namespace zorv::editor
