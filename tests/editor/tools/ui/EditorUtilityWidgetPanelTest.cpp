// The Editor Utility Widget window: loading a widget file and its button
// actions, running a clicked button, and moving the laid-out tree.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ConsoleSystem.h"
#include "platform/FileDialogs.h"
#include "editor/tools/ui/EditorUtilityWidgetPanel.h"
#include "screens/Widget.h"
#include "screens/WidgetAsset.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Button(const std::string& name, const std::string& action) {
    json b = {{"name", name}, {"kind", 6}, {"bounds", {0, 0, 80, 24}}};
    if (!action.empty()) b["buttonOnClickAction"] = action;
    return b;
}

class UtilityWidget : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("zorv_utility_widget_" + std::to_string(::getpid()));
    EditorUtilityWidgetPanel panel;

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(UtilityWidget, ButtonActionsAreCollectedParentFirstAndTheLastOfANameWins) {
    // Root, then its children in order; the nested "Go" comes after the first one.
    const json root = {{"name", "Root"},
                       {"kind", 0},
                       {"children",
                        {Button("Go", "echo first"),
                         {{"name", "Box"}, {"kind", 1}, {"children", {Button("Go", "echo second"), Button("Quiet", "")}}},
                         {{"name", "Label"}, {"kind", 3}, {"buttonOnClickAction", "echo never"}},
                         Button("Save", "editor.save")}}};
    const std::string path = Write("tool.zorvwidget", json{{"type", "widget"}, {"root", root}}.dump());
    ASSERT_TRUE(panel.LoadWidget(path));
    EXPECT_EQ(panel.Path(), path);
    ASSERT_NE(panel.Root(), nullptr);
    const struct {
        const char* name;
        const char* action;
    } cases[] = {{"Go", "echo second"}, {"Save", "editor.save"}, {"Quiet", ""}, {"Label", ""}, {"Box", ""}, {"Root", ""}};
    for (const auto& c : cases) EXPECT_EQ(panel.ActionOf(c.name), c.action) << c.name;

    // Loading the same path again starts the table afresh.
    Write("tool.zorvwidget", json{{"type", "widget"}, {"root", Button("Save", "echo saved")}}.dump());
    ASSERT_TRUE(panel.LoadWidget(path));
    EXPECT_EQ(panel.ActionOf("Go"), "");
    EXPECT_EQ(panel.ActionOf("Save"), "echo saved");
}

TEST_F(UtilityWidget, AFileThatCannotBeReadOrBuiltKeepsTheLoadedWidget) {
    const std::string good = Write("good.zorvwidget", json{{"type", "widget"}, {"root", Button("Go", "echo go")}}.dump());
    ASSERT_TRUE(panel.LoadWidget(good));
    // Nested far past any widget tree, in a member the reader never looks at.
    const std::string deep = R"({"root": {"name": "Root", "kind": 0}, "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // And more values than a widget file holds, there too.
    const std::string flood =
        R"({"root": {"name": "Root", "kind": 0}, "x": )" + test::JsonArrayOfValues(ui::kWidgetDocumentBounds.maxValues) + "}";
    const struct {
        const char* file;
        const char* text;
        bool logged;
    } cases[] = {
        {"deep.zorvwidget", deep.c_str(), true},
        {"flood.zorvwidget", flood.c_str(), true},
        {"missing.zorvwidget", nullptr, false},
        {"broken.zorvwidget", "{ not json", true},
        {"wrongtype.zorvwidget", R"({"root": {"name": 5}})", true},
        {"rootless.zorvwidget", R"({"type": "widget"})", true},
        {"folder.zorvwidget", nullptr, true},  // not a regular file: refused unread
    };
    fs::create_directories(folder / "folder.zorvwidget");
    for (const auto& c : cases) {
        test::CapturedLog log;
        const std::string path = c.text ? Write(c.file, c.text) : (folder / c.file).string();
        EXPECT_FALSE(panel.LoadWidget(path)) << c.file;
        EXPECT_EQ(log.Has("EditorUtilityWidget load failed"), c.logged) << c.file;
        EXPECT_EQ(panel.Path(), good) << c.file;
        EXPECT_EQ(panel.ActionOf("Go"), "echo go") << c.file;
    }
}

// A widget file is content: a button runs only what the console lets content
// run, whoever trusted the file; the refusal stands in the status, and the
// lines around it still run.
TEST_F(UtilityWidget, AButtonRunsOnlyWhatContentMayRun) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    int mine = 0, open = 0;
    console.RegisterCommand("utility.test.mine", "", [&](const std::vector<std::string>&) { return std::to_string(++mine); });
    console.RegisterCommand("utility.test.open", "", [&](const std::vector<std::string>&) { return std::to_string(++open); },
                            core::ConsoleAccess::Content);
    const json root = {{"name", "Root"},
                       {"kind", 0},
                       {"children", {Button("Go", "utility.test.open;utility.test.mine now;utility.test.open")}}};
    const std::string path = Write("content.zorvwidget", json{{"root", root}}.dump());
    ASSERT_TRUE(panel.LoadWidget(path));
    panel.Allow(path);
    test::CapturedLog log;
    panel.RunAction("Go");
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(panel.Status(), "utility.test.open -> 1 | utility.test.mine now -> refused: an editor utility widget's buttons "
                              "may not run 'utility.test.mine' | utility.test.open -> 2");
    EXPECT_TRUE(log.Has("Console: a line refused: an editor utility widget's buttons may not run 'utility.test.mine'"));
    console.UnregisterCommand("utility.test.mine");
    console.UnregisterCommand("utility.test.open");
}

TEST_F(UtilityWidget, AClickedButtonRunsItsActionOrSaysItHasNone) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    int runs = 0;
    // Commands content may run, as a widget's lines are content.
    console.RegisterCommand("utility.test.count", "", [&](const std::vector<std::string>&) { return std::to_string(++runs); },
                            core::ConsoleAccess::Content);
    // An action that clicks its own button again is not run a second time inside itself.
    console.RegisterCommand("utility.test.again", "", [&](const std::vector<std::string>&) {
        panel.RunAction("Again");
        return panel.Status();
    }, core::ConsoleAccess::Content);
    const json root = {{"name", "Root"},
                       {"kind", 0},
                       {"children", {Button("Count", "utility.test.count"), Button("Again", "utility.test.again"), Button("Idle", "")}}};
    ASSERT_TRUE(panel.LoadWidget(Write("run.zorvwidget", json{{"root", root}}.dump())));
    panel.RunAction("Count");
    EXPECT_EQ(panel.Status(), "utility.test.count -> 1");
    panel.RunAction("Idle");
    EXPECT_EQ(panel.Status(), "Idle: no action");
    panel.RunAction("Again");
    EXPECT_EQ(panel.Status(), "utility.test.again -> Again: not run inside another action");
    console.UnregisterCommand("utility.test.count");
    console.UnregisterCommand("utility.test.again");
}

// An action of several console lines runs each non-empty one in turn; the
// status and one log line join what each replied.
TEST_F(UtilityWidget, AnActionOfSeveralLinesRunsEachAndSumsUpTheReplies) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    std::vector<std::string> ran;
    console.RegisterCommand("utility.test.say", "", [&](const std::vector<std::string>& args) {
        ran.push_back(args.empty() ? "" : args[0]);
        return "said " + (args.empty() ? std::string("nothing") : args[0]);
    }, core::ConsoleAccess::Content);
    const json root = {{"name", "Root"},
                       {"kind", 0},
                       {"children", {Button("Two", "utility.test.say a;;utility.test.say b"),
                                     Button("Unknown", "utility.test.say c;utility.test.none"),
                                     Button("Empty", ";;")}}};
    ASSERT_TRUE(panel.LoadWidget(Write("lines.zorvwidget", json{{"root", root}}.dump())));
    const struct {
        const char* button;
        const char* status;
    } cases[] = {
        {"Two", "utility.test.say a -> said a | utility.test.say b -> said b"},
        {"Unknown", "utility.test.say c -> said c | utility.test.none -> Unknown command: utility.test.none"},
        {"Empty", ""},
        {"Missing", "Missing: no action"},
    };
    for (const auto& c : cases) {
        test::CapturedLog log;
        panel.RunAction(c.button);
        EXPECT_EQ(panel.Status(), c.status) << c.button;
        const bool hasAction = std::string(c.button) != "Missing";
        EXPECT_EQ(log.Has(std::string("Utility widget ") + c.button + ": " + c.status), hasAction) << c.button;
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    console.UnregisterCommand("utility.test.say");
}

// A hostile widget file cannot stall the editor with a button of endless lines.
TEST_F(UtilityWidget, AnActionRunsAtMostSixtyFourLines) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    int runs = 0;
    console.RegisterCommand("utility.test.tick", "", [&](const std::vector<std::string>&) { return std::to_string(++runs); },
                            core::ConsoleAccess::Content);
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "utility.test.tick;";
    std::string exact;
    for (int i = 0; i < 64; ++i) exact += ";utility.test.tick";
    const json root = {{"name", "Root"}, {"kind", 0}, {"children", {Button("Many", many), Button("Exact", exact)}}};
    ASSERT_TRUE(panel.LoadWidget(Write("many.zorvwidget", json{{"root", root}}.dump())));
    const struct {
        const char* button;
        int runs;
        bool cut;
    } cases[] = {{"Many", 64, true}, {"Exact", 128, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        test::CapturedLog log;
        panel.RunAction(c.button);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(panel.Status().ends_with(" | (further lines not run)"), c.cut);
        EXPECT_EQ(log.Has(std::string("EditorUtilityWidget: '") + c.button + "' runs only its first 64 lines"), c.cut);
    }
    console.UnregisterCommand("utility.test.tick");
}

// A binding that names a native action calls it in place of the console,
// also over a console command of the same name; anything else is console lines.
TEST_F(UtilityWidget, ANativeActionRunsInPlaceOfTheConsole) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    int natives = 0, consoles = 0;
    console.RegisterCommand("utility.test.native", "", [&](const std::vector<std::string>&) { return std::to_string(++consoles); },
                            core::ConsoleAccess::Content);
    panel.RegisterNativeAction("utility.test.native", [&] { ++natives; });
    panel.RegisterNativeAction("Utility.Reenter", [&] { panel.RunAction("Reenter"); });
    panel.RegisterNativeAction("", [&] { ++natives; });
    panel.RegisterNativeAction("Utility.Empty", {});
    EXPECT_FALSE(panel.HasNativeAction(""));
    EXPECT_FALSE(panel.HasNativeAction("Utility.Empty"));
    const json root = {{"name", "Root"},
                       {"kind", 0},
                       {"children", {Button("Native", "utility.test.native"), Button("Lines", "utility.test.native;utility.test.native"),
                                     Button("Reenter", "Utility.Reenter"), Button("Spaced", " utility.test.native")}}};
    ASSERT_TRUE(panel.LoadWidget(Write("native.zorvwidget", json{{"root", root}}.dump())));
    const struct {
        const char* button;
        const char* status;
        int natives, consoles;
        bool logged;
    } cases[] = {
        {"Native", "Native: utility.test.native", 1, 0, false},
        {"Lines", "utility.test.native -> 1 | utility.test.native -> 2", 1, 2, true},
        {"Spaced", " utility.test.native -> 3", 1, 3, true},
        {"Reenter", "Reenter: Utility.Reenter", 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        test::CapturedLog log;
        panel.RunAction(c.button);
        EXPECT_EQ(panel.Status(), c.status);
        EXPECT_EQ(natives, c.natives);
        EXPECT_EQ(consoles, c.consoles);
        EXPECT_EQ(log.Has("Utility widget "), c.logged);
    }
    // The re-entered click was refused while its own action ran, and the runner is free again.
    panel.RunAction("Native");
    EXPECT_EQ(natives, 2);
    console.UnregisterCommand("utility.test.native");
}

// Through the editor: its native actions are registered with the panel, and
// "editor.utility" clicks a button bound to one or to console lines.
class UtilityWidgetInEditor : public frames::EditorFrames {};

TEST_F(UtilityWidgetInEditor, ButtonsRunTheEditorsNativeActionsAndConsoleLines) {
    // A folder of its own, outside the one the editor works in.
    const test::TempFolder outside{"utility_outside"};
    const std::string path = outside / "tool.zorvwidget";
    json prefs = Button("Prefs", "Editor.OpenPreferences");
    prefs["buttonText"] = "Open Prefs";
    json stats = Button("Stats", "stat.fps;;stat.unit");
    stats["bounds"] = {0, 40, 80, 24};
    json log = Button("Log", "Editor.ShowOutputLog");
    log["bounds"] = {0, 80, 80, 24};
    const json widget = {{"name", "Root"}, {"kind", 0}, {"bounds", {0, 0, 200, 120}}, {"children", {prefs, stats, log}}};
    std::ofstream(path) << json{{"root", widget}}.dump();
    Step();
    test::CapturedLog captured;
    // That folder lies outside the project: the console refuses it until it is allowed.
    EXPECT_EQ(frames::Console("editor.utility " + path + " Stats"),
              "'" + path + "' lies outside the project: its buttons run console commands. Confirm them by clicking a button in "
              "the Editor Utility Widget panel, or allow the file with: editor.utility allow " + path);
    EXPECT_FALSE(captured.Has("Utility widget Stats"));
    EXPECT_EQ(frames::Console("editor.utility allow " + path), "allowed " + path);
    EXPECT_EQ(frames::Console("editor.utility " + path + " Stats"), "stat.fps -> stat fps ON | stat.unit -> stat unit ON");
    EXPECT_TRUE(captured.Has("Utility widget Stats: stat.fps -> stat fps ON | stat.unit -> stat unit ON"));
    EXPECT_EQ(frames::Console("editor.utility " + path + " Log"), "Log: Editor.ShowOutputLog");
    EXPECT_EQ(frames::Console("editor.utility " + path + " Nobody"), "no button Nobody") << "the file stays loaded";
    EXPECT_TRUE(app->Dock().HasPanel("Output Log"));
    ASSERT_TRUE(app->ShowPanel("Editor Utility Widget", "Details"));

    // A click on the drawn button runs its native action.
    ASSERT_TRUE(ClickText("Open Prefs"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Preferences));
    EXPECT_NE(FindText("Your editor settings, shared by every project."), nullptr);
    auto* panel = app->Registry().FindPanelAs<EditorUtilityWidgetPanel>("Editor Utility Widget");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Status(), "Prefs: Editor.OpenPreferences");
}

// A widget file from outside the project, chosen with "Load Widget...": its
// buttons ask before their console lines first run, showing them; once
// confirmed the file runs as one inside the project does.
TEST_F(UtilityWidgetInEditor, AFileFromOutsideTheProjectShowsItsCommandsAndAsksFirst) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    int runs = 0;
    console.RegisterCommand("utility.test.count", "", [&](const std::vector<std::string>&) { return std::to_string(++runs); },
                            core::ConsoleAccess::Content);
    const test::TempFolder outside{"utility_outside"};
    const std::string path = outside / "outside.zorvwidget";
    json go = Button("Go", "utility.test.count;utility.test.count");
    go["buttonText"] = "Count Twice";
    json idle = Button("Idle", "");
    idle["buttonText"] = "Idle Button";
    idle["bounds"] = {0, 40, 80, 24};
    std::ofstream(path) << json{{"designWidth", 300}, {"designHeight", 120},
                                {"root", {{"name", "Root"}, {"kind", 0}, {"bounds", {0, 0, 300, 120}}, {"children", {go, idle}}}}}
                               .dump();
    platform::SetFileDialogAnswer([&path](const std::string& title) -> std::optional<std::string> {
        return title == "Open Editor Utility Widget" ? std::optional<std::string>(path) : std::nullopt;
    });
    ASSERT_TRUE(app->ShowPanel("Editor Utility Widget", "Details"));
    Step();
    EXPECT_NE(FindText("No widget loaded."), nullptr);
    ASSERT_TRUE(ClickText("Load Widget..."));
    platform::SetFileDialogAnswer({});
    Step();
    ASSERT_NE(FindText("Widget: " + path), nullptr);
    auto* panel = app->Registry().FindPanelAs<EditorUtilityWidgetPanel>("Editor Utility Widget");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsTrusted(path));

    // Cancelled: nothing runs, and the console cannot click past the question either.
    ASSERT_TRUE(ClickText("Count Twice"));
    EXPECT_EQ(panel->PendingConfirmation(), "Go");
    Step();
    EXPECT_NE(FindText("Run commands from outside the project?"), nullptr);
    EXPECT_NE(FindText("  utility.test.count"), nullptr);
    ASSERT_TRUE(ClickText("Cancel"));
    Step();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(panel->PendingConfirmation().empty());
    EXPECT_EQ(frames::Console("editor.utility click Go").rfind("'" + path + "' lies outside the project", 0), 0u);
    EXPECT_EQ(runs, 0);
    // A button without an action has nothing to ask about.
    ASSERT_TRUE(ClickText("Idle Button"));
    EXPECT_EQ(panel->Status(), "Idle: no action");

    // Confirmed: both lines run, and later clicks, drawn or from the console, no longer ask.
    ASSERT_TRUE(ClickText("Count Twice"));
    Step();
    ASSERT_TRUE(ClickText("Run"));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(panel->Status(), "utility.test.count -> 1 | utility.test.count -> 2");
    ASSERT_TRUE(ClickText("Count Twice"));
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(panel->PendingConfirmation().empty());
    EXPECT_EQ(frames::Console("editor.utility click Go"), "utility.test.count -> 5 | utility.test.count -> 6");
    EXPECT_EQ(frames::Console("editor.utility click Nobody"), "no widget Nobody in " + path);
    // "Close" empties the panel.
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_NE(FindText("No widget loaded."), nullptr);
    EXPECT_EQ(frames::Console("editor.utility click Go"), "no widget loaded");
    console.UnregisterCommand("utility.test.count");
}

// Whether a path lies inside the project (the working folder here, as no
// project is open): by its real place, so "../" and links cannot step out.
TEST_F(UtilityWidget, OnlyFilesInsideTheProjectAreTrustedWhateverTheirPathsSpelling) {
    const fs::path project = folder / "Project";
    fs::create_directories(project / "Assets");
    fs::create_directories(folder / "Elsewhere");
    std::ofstream(project / "Assets" / "tool.zorvwidget") << "{}";
    std::ofstream(folder / "Elsewhere" / "tool.zorvwidget") << "{}";
    fs::create_directory_symlink(folder / "Elsewhere", project / "Assets" / "Linked");
    const fs::path before = fs::current_path();
    fs::current_path(project);
    const struct {
        std::string path;
        bool trusted;
    } cases[] = {
        {"Assets/tool.zorvwidget", true},
        {"./Assets/../Assets/tool.zorvwidget", true},
        {(project / "Assets" / "tool.zorvwidget").string(), true},
        {"Assets/missing.zorvwidget", true},
        {"../Elsewhere/tool.zorvwidget", false},
        {"Assets/../../Elsewhere/tool.zorvwidget", false},
        {(folder / "Elsewhere" / "tool.zorvwidget").string(), false},
        {"Assets/Linked/tool.zorvwidget", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(panel.IsTrusted(c.path), c.trusted) << c.path;
    // Allowed once, by any spelling of the same file.
    panel.Allow("../Elsewhere/tool.zorvwidget");
    EXPECT_TRUE(panel.IsTrusted((folder / "Elsewhere" / "tool.zorvwidget").string()));
    EXPECT_TRUE(panel.IsTrusted("Assets/Linked/tool.zorvwidget"));
    EXPECT_FALSE(panel.IsTrusted("../Elsewhere/other.zorvwidget"));
    fs::current_path(before);
}

TEST(UtilityWidgetTree, OffsetMovesEveryNodeAndKeepsItsSize) {
    ui::Widget root("Root");
    root.bounds = {0, 0, 300, 200};
    ui::Widget* child = root.AddChild(std::make_unique<ui::Widget>("Child"));
    child->bounds = {10, 20, 50, 40};
    ui::Widget* grandchild = child->AddChild(std::make_unique<ui::Widget>("Grandchild"));
    grandchild->bounds = {15, 25, 5, 6};
    OffsetWidgetTree(root, 100.0f, -8.0f);
    const struct {
        const ui::Widget* node;
        float x, y, w, h;
    } cases[] = {{&root, 100, -8, 300, 200}, {child, 110, 12, 50, 40}, {grandchild, 115, 17, 5, 6}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.node->bounds.x, c.x) << c.node->name;
        EXPECT_FLOAT_EQ(c.node->bounds.y, c.y) << c.node->name;
        EXPECT_FLOAT_EQ(c.node->bounds.w, c.w) << c.node->name;
        EXPECT_FLOAT_EQ(c.node->bounds.h, c.h) << c.node->name;
    }
}

}  // namespace
}  // namespace zorv::editor
