// EditorApp: the viewport's and the editor camera's console commands.

#include "editor/shell/app/EditorApp.h"

#include <cstdio>
#include <optional>

#include "core/NumberParse.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/console/WorldConsoleCommand.h"
#include "editor/shell/viewport/ViewportPlacement.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

std::vector<EditorConsoleCommand> EditorApp::ViewCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand(
        "editor.viewport",
        "Drive the level viewport: editor.viewport drop <asset|actor> <x> <y> <path|kind> | point <x> <y> | rect | "
        "menu open <x> <y> | menu <item> | toolbar <item> [value] | state | layout (x, y in window pixels).",
        [this](core::World& w, const Args& args) -> std::string {
            const auto parsePoint = [&](size_t at, glm::vec2& out) {
                if (args.size() < at + 2) return false;
                const std::optional<float> x = core::ParseWhole<float>(args[at]), y = core::ParseWhole<float>(args[at + 1]);
                if (!x || !y) return false;
                out = {*x, *y};
                return true;
            };
            const auto rest = [&](size_t from) {
                std::string text;
                for (size_t i = from; i < args.size(); ++i) text += (text.empty() ? "" : " ") + args[i];
                return text;
            };
            glm::vec2 mouse(0.0f);
            char text[128];
            if (args.size() >= 5 && args[0] == "drop" && (args[1] == "asset" || args[1] == "actor") && parsePoint(2, mouse)) {
                std::string what = rest(4);
                if (args[1] == "asset") {
                    if (std::string refused = RefuseConsolePath("editor.viewport", what); !refused.empty()) return refused;
                }
                DrainEditRequests(w);
                const bool done = DropOnViewport(w, args[1] == "asset" ? "ASSET" : "PLACE_ACTOR", what, mouse);
                return (done ? "dropped " : "nothing dropped: ") + what;
            }
            if (args.size() == 3 && args[0] == "point" && parsePoint(1, mouse)) {
                const glm::vec3 p = editor::PlacementPoint(m_view.camera, m_viewport.rect, mouse);
                std::snprintf(text, sizeof(text), "point %.3f %.3f %.3f", p.x, p.y, p.z);
                return text;
            }
            if (!args.empty() && args[0] == "toolbar") return m_chrome.RunToolbarItem({args.begin() + 1, args.end()});
            if (args.size() == 1 && args[0] == "state") return m_chrome.Describe();
            if (args.size() == 1 && args[0] == "layout") return m_chrome.DescribeLayout();
            if (args.size() == 1 && args[0] == "rect") {
                const ViewportRect& r = m_viewport.rect;
                std::snprintf(text, sizeof(text), "rect %.0f %.0f %.0f %.0f", r.x, r.y, r.width, r.height);
                return text;
            }
            if (args.size() == 4 && args[0] == "menu" && args[1] == "open" && parsePoint(2, mouse)) {
                OpenViewportMenu(mouse);
                const glm::vec3& p = m_viewport.contextMenuPoint;
                std::snprintf(text, sizeof(text), "menu at %.3f %.3f %.3f", p.x, p.y, p.z);
                return text;
            }
            if (args.size() >= 2 && args[0] == "menu") {
                DrainEditRequests(w);
                return RunViewportMenuItem(w, rest(1));
            }
            return "usage: editor.viewport drop <asset|actor> <x> <y> <path|kind> | point <x> <y> | rect | menu open <x> <y> | "
                   "menu <item> | toolbar <item> [value] | state | layout";
        }));
    commands.push_back({"editor.frame", "Frame the camera on the selection or on everything: editor.frame [all].",
                        [this](EditorContext&, const Args& args) -> std::string {
                            const bool all = !args.empty() && args[0] == "all";
                            if (!all && !m_editing.selection.Primary().IsValid()) return "nothing selected";
                            m_view.requests.PostRequest(all ? CameraRequestKind::FrameAll : CameraRequestKind::FrameSelection);
                            return all ? "framing all" : "framing selection";
                        }});
    commands.push_back({"editor.goto", "Look at a world position (View > Go to Location): editor.goto <x> <y> <z>.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            if (args.size() != 3) return "usage: editor.goto <x> <y> <z>";
                            glm::vec3 target(0.0f);
                            for (int i = 0; i < 3; ++i) {
                                const std::string& word = args[static_cast<size_t>(i)];
                                const std::optional<float> value = core::ParseWhole<float>(word);
                                if (!value) return "not a number: " + word;
                                target[i] = *value;
                            }
                            m_view.requests.PostRequest(CameraRequestKind::LookAt, {}, target);
                            return std::string("looking at ") + args[0] + " " + args[1] + " " + args[2];
                        }});
    commands.push_back({"editor.view", "Set the viewport camera's view: editor.view <perspective|top|front|right>.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            static constexpr const char* kNames[4] = {"perspective", "top", "front", "right"};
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
