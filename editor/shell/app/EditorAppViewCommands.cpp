// EditorApp: the viewport's and the editor camera's console commands.

#include "editor/shell/app/EditorApp.h"

#include <cstdio>
#include <functional>
#include <optional>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/viewport/ViewportPlacement.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

// Builds editor.viewport and editor.frame from verb tables, and editor.goto and editor.view as
// plain commands. In a table's call args[0] is the verb itself; a plain command's args start with
// the first word after the command name. The word counts checked below differ for that reason.
std::vector<EditorConsoleCommand> EditorApp::ViewCommands() {
    std::vector<EditorConsoleCommand> commands;
    using Call = AssetEditorVerbCall;
    // The point in window pixels two words name from `at` on.
    const auto parsePoint = [](const Args& args, size_t at) -> std::optional<glm::vec2> {
        // Both words must exist before either is read; a missing word and one that is no number
        // give the same empty result, which callers answer with the usage text.
        if (args.size() < at + 2) return std::nullopt;
        const std::optional<float> x = core::ParseWhole<float>(args[at]), y = core::ParseWhole<float>(args[at + 1]);
        if (!x || !y) return std::nullopt;
        return glm::vec2(*x, *y);
    };
    const auto alone = [](std::function<std::string()> run) {
        // The verb is the first word, so a size of 1 means nothing was typed after it.
        return [run = std::move(run)](const Call& call) { return call.args.size() == 1 ? run() : call.usage; };
    };
    AssetEditorVerbTable viewport;
    viewport.command = "editor.viewport";
    // The drop and menu verbs dereference World() without a check of their own and rely on this
    // guard to have turned the call away first.
    viewport.guard = [](const Call& call) { return call.context.World() ? std::string() : std::string("no editor"); };
    viewport.verbs = {
        {"drop", "<asset|actor> <x> <y> <path|kind>",
         [this, parsePoint](const Call& call) -> std::string {
             const Args& args = call.args;
             // In "drop actor 400 300 cube" the words are the verb, "actor", the point at 2 and 3,
             // and the kind from 4 on, so five is the least. Rest(4) takes the remainder, which
             // lets a path contain spaces.
             const std::optional<glm::vec2> mouse = args.size() >= 5 ? parsePoint(args, 2) : std::nullopt;
             if (!mouse || (args[1] != "asset" && args[1] != "actor")) return call.usage;
             std::string what = call.Rest(4);
             if (args[1] == "asset") {
                 // Only an asset names a file; an actor kind is an id, so the path check does not
                 // apply to it. A refusal returns before the world is touched.
                 if (std::string refused = RefuseConsolePath("editor.viewport", what); !refused.empty()) return refused;
             }
             core::World& w = *call.context.World();
             DrainEditRequests(w);
             // This is the function a mouse drop ends in, so a typed drop meets the same
             // play-session refusal and makes the same undo step. For an asset that is dropped
             // onto something, "dropped" means the drop was queued, not yet applied.
             const bool done = DropOnViewport(w, args[1] == "asset" ? "ASSET" : "PLACE_ACTOR", what, *mouse);
             return (done ? "dropped " : "nothing dropped: ") + what;
         }},
        {"point", "<x> <y>",
         [this, parsePoint](const Call& call) -> std::string {
             const std::optional<glm::vec2> mouse = call.args.size() == 3 ? parsePoint(call.args, 1) : std::nullopt;
             if (!mouse) return call.usage;
             // Answers with the point a drop or a menu opening at this pixel would use, without
             // placing anything.
             const glm::vec3 p = editor::PlacementPoint(m_view.camera, m_viewport.rect, *mouse);
             char text[128];
             std::snprintf(text, sizeof(text), "point %.3f %.3f %.3f", p.x, p.y, p.z);
             return text;
         }},
        {"rect", "", alone([this] {
             const ViewportRect& r = m_viewport.rect;
             char text[128];
             std::snprintf(text, sizeof(text), "rect %.0f %.0f %.0f %.0f", r.x, r.y, r.width, r.height);
             return std::string(text);
         })},
        {"menu", "open <x> <y>",
         [this, parsePoint](const Call& call) -> std::string {
             const Args& args = call.args;
             // Only "open" with exactly two numbers opens the menu. Any other line falls through
             // and is read as an item's label, as in "menu Point Light".
             const std::optional<glm::vec2> mouse = args.size() == 4 && args[1] == "open" ? parsePoint(args, 2) : std::nullopt;
             if (mouse) {
                 // Opening stores contextMenuPoint at once, which the reply reads; the popup
                 // itself waits for DrawViewportMenu.
                 OpenViewportMenu(*mouse);
                 const glm::vec3& p = m_viewport.contextMenuPoint;
                 char text[128];
                 std::snprintf(text, sizeof(text), "menu at %.3f %.3f %.3f", p.x, p.y, p.z);
                 return text;
             }
             if (args.size() < 2) return call.usage;
             core::World& w = *call.context.World();
             DrainEditRequests(w);
             // A placing item uses the point stored at the last opening: "menu open 400 300"
             // followed by "menu Cube" puts the cube under that pixel.
             return RunViewportMenuItem(w, call.Rest());
         }},
        {"menu", "<item>", {}},
        {"toolbar", "<item> [value]", [this](const Call& call) { return m_chrome.RunToolbarItem({call.args.begin() + 1, call.args.end()}); }},
        {"state", "", alone([this] { return m_chrome.Describe(); })},
        {"layout", "", alone([this] { return m_chrome.DescribeLayout(); })},
    };
    commands.push_back(WindowVerbCommand(std::move(viewport), "Drive the level viewport (x, y in window pixels)"));
    AssetEditorVerbTable frame;
    frame.command = "editor.frame";
    const auto framing = [this](bool all) {
        return [this, all](const Call& call) -> std::string {
            // A bare line has no words and "all" or an unknown word is one, so more than one word
            // is the only count refused.
            if (call.args.size() > 1) return call.usage;
            // Framing everything needs no selection, so the check is skipped for it.
            if (!all && !m_editing.selection.Primary().IsValid()) return "nothing selected";
            m_view.requests.PostRequest(all ? CameraRequestKind::FrameAll : CameraRequestKind::FrameSelection);
            return all ? "framing all" : "framing selection";
        };
    };
    frame.bare = framing(false);
    // Any other word frames the selection too, as a bare line does.
    frame.unknownReply = framing(false);
    frame.verbs = {{"all", "", framing(true), false, true, true}};
    commands.push_back(WindowVerbCommand(std::move(frame), "Frame the camera on the selection or on everything"));
    commands.push_back({"editor.goto", "Look at a world position (View > Go to Location): editor.goto <x> <y> <z>.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            if (args.size() != 3) return "usage: editor.goto <x> <y> <z>";
                            glm::vec3 target(0.0f);
                            for (int i = 0; i < 3; ++i) {
                                const std::string& word = args[static_cast<size_t>(i)];
                                const std::optional<float> value = core::ParseWhole<float>(word);
                                // Returns before the request is posted, so one bad word never
                                // sends the camera to a partly read position.
                                if (!value) return "not a number: " + word;
                                target[i] = *value;
                            }
                            m_view.requests.PostRequest(CameraRequestKind::LookAt, {}, target);
                            // The reply repeats the words as typed, not the parsed floats.
                            return std::string("looking at ") + args[0] + " " + args[1] + " " + args[2];
                        }});
    commands.push_back({"editor.view", "Set the viewport camera's view: editor.view <perspective|top|front|right>.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            // The index is cast to ViewPreset, so the names must stay in the order
                            // of that enum's values: "top" is found at 1 and becomes ViewPreset 1.
                            static constexpr const char* kNames[4] = {"perspective", "top", "front", "right"};
                            // The word count sits in the loop condition: with no word or several
                            // the loop never starts and the usage text is returned.
                            for (uint8_t i = 0; i < 4 && args.size() == 1; ++i) {
                                if (args[0] != kNames[i]) continue;
                                m_view.requests.SetViewPreset(static_cast<ViewPreset>(i));
                                return std::string("view ") + kNames[i];
                            }
                            return "usage: editor.view <perspective|top|front|right>";
                        }});
    return commands;
}

}  // namespace zorv::editor
