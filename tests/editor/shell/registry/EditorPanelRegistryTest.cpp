// A dock window registered from outside the shell: drawn in its dock window,
// listed in the Window menu, opened by "editor.panel", with its menu entry and
// console command; nameless and repeated names are refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/registry/EditorToasts.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "ui/Gui.h"

namespace zorv::editor::frames {
namespace {

class RecorderPanel : public EditorPanel {
public:
    explicit RecorderPanel(std::string name = "Bookmarks") : m_name(std::move(name)) {}
    std::string_view Name() const override { return m_name; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override {
        ++draws;
        lastRect = rect;
        gui.Text("Recorder body: " + context.Toasts().StatusText());
    }
    std::vector<EditorMenuEntry> MenuEntries() override {
        EditorMenuEntry entry;
        entry.menu = "Tools";
        entry.label = "Record Take";
        entry.separatorBefore = true;
        entry.action = [](EditorContext& context) { context.Toasts().SetStatusMessage("take recorded"); };
        return {entry};
    }
    std::vector<EditorConsoleCommand> ConsoleCommands() override {
        return {{"test.recorder", "Test recorder", [this](EditorContext& context, const std::vector<std::string>&) {
                     return std::string(context.Settings().dock.HasPanel(m_name) ? "docked" : "not docked") + " after " +
                            std::to_string(draws) + " draws";
                 }}};
    }

    int draws = 0;
    ui::Rect lastRect{};

private:
    std::string m_name;
};

class PanelRegistry : public EditorFrames {
protected:
    static constexpr DockWindowPlace kPlace{"Find in Blueprints", {WindowMenuSection::Utility, "Take Recorder", "Details"}};
    void SetUp() override {
        // Registered ahead of the editor's own Bookmarks window, which is then refused.
        firstTools = [this](EditorRegistry& registry) {
            auto panel = std::make_unique<RecorderPanel>();
            recorder = panel.get();
            registered = registry.RegisterPanel(std::move(panel), kPlace);
            refusedTwice = !registry.RegisterPanel(std::make_unique<RecorderPanel>(), kPlace);
            refusedNameless = !registry.RegisterPanel(std::make_unique<RecorderPanel>(""), kPlace);
        };
        extraTools = [this](EditorRegistry& registry) {
            refusedShellName = !registry.RegisterPanel(std::make_unique<RecorderPanel>("World Outliner"), kPlace);
        };
        EditorFrames::SetUp();
    }
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return true;
        }
        return false;
    }

    test::CapturedLog log;
    RecorderPanel* recorder = nullptr;
    bool registered = false, refusedTwice = false, refusedNameless = false, refusedShellName = false;
};

TEST_F(PanelRegistry, AnOutsidePanelIsDrawnInItsDockWindowAndOpenedByNameAndFromTheWindowMenu) {
    ASSERT_TRUE(registered);
    ASSERT_EQ(app->Registry().FindPanel("Bookmarks"), recorder);
    EXPECT_EQ(Console("editor.panel Bookmarks hide"), "hidden Bookmarks");
    Step();
    EXPECT_EQ(recorder->draws, 0);
    EXPECT_EQ(Console("test.recorder"), "not docked after 0 draws");

    // "editor.panel" docks it; the next frame draws its body inside the dock rectangle.
    EXPECT_EQ(Console("editor.panel Bookmarks"), "shown Bookmarks");
    app->Context().Toasts().SetStatusMessage("hello");
    Step();
    EXPECT_EQ(recorder->draws, 1);
    EXPECT_TRUE(Drawn("Recorder body: hello"));
    const ui::DockPanelRect rect = app->Dock().GetPanelRect("Bookmarks");
    ASSERT_TRUE(rect.found && rect.active);
    EXPECT_EQ(recorder->lastRect.x, rect.rect.x);
    EXPECT_EQ(recorder->lastRect.w, rect.rect.w);
    EXPECT_EQ(Console("test.recorder"), "docked after 1 draws");

    // The Window menu lists it under Utility; its entry closes it, and a second opens it again.
    ASSERT_TRUE(ClickText("Window"));
    ASSERT_TRUE(ClickText("Utility"));
    ASSERT_TRUE(ClickText("Bookmarks"));
    EXPECT_FALSE(app->Dock().HasPanel("Bookmarks"));
    const int before = recorder->draws;
    Step();
    EXPECT_EQ(recorder->draws, before);
    ASSERT_TRUE(ClickText("Window"));
    ASSERT_TRUE(ClickText("Utility"));
    ASSERT_TRUE(ClickText("Bookmarks"));
    EXPECT_TRUE(app->Dock().HasPanel("Bookmarks"));
    Step();
    EXPECT_GT(recorder->draws, before);

    // Its Tools entry comes after the shell's, and runs on the context.
    ASSERT_TRUE(ClickText("Tools"));
    ASSERT_TRUE(ClickText("Record Take"));
    EXPECT_EQ(app->StatusText(), "take recorded");
}

TEST_F(PanelRegistry, NamelessAndRepeatedNamesAreRefusedWithALogLine) {
    EXPECT_TRUE(refusedTwice);
    EXPECT_TRUE(refusedNameless);
    EXPECT_TRUE(refusedShellName);
    // Each refusal names its own registration's place and the one that holds the name.
    constexpr std::string_view kHere = "tests/editor/shell/registry/EditorPanelRegistryTest.cpp:";
    EXPECT_TRUE(log.HasLineWith({"EditorRegistry: panel 'Bookmarks' (", kHere, ") not registered: the panel at ", kHere}))
        << log.Dump();
    EXPECT_TRUE(log.HasLineWith({"EditorRegistry: panel 'Bookmarks' (editor/shell/windows/ShellTools.cpp:",
                                 ") not registered: the panel at ", kHere}))
        << log.Dump();
    EXPECT_TRUE(log.HasLineWith({"EditorRegistry: panel (", kHere, ") not registered: it has no name"})) << log.Dump();
    EXPECT_TRUE(log.HasLineWith({"EditorRegistry: panel 'World Outliner' (", kHere,
                                 ") not registered: the panel at editor/shell/windows/ShellTools.cpp:"}))
        << log.Dump();
    // The refused panel's command was not added, so the first one's reply stands.
    EXPECT_EQ(Console("test.recorder"), std::string(app->Dock().HasPanel("Bookmarks") ? "docked" : "not docked") +
                                            " after 0 draws");
    // A window without a registered panel still shows its name.
    EXPECT_EQ(Console("editor.panel Bookmarks"), "shown Bookmarks");
    Step();
    EXPECT_TRUE(Drawn("Bookmarks"));
}

// A newcomer's window names its own place: drawn, listed and put in the
// Window menu after the window it names; one after a window no one has is
// drawn after the others and kept out of the menu, and still opens by name.
class CountingPanel : public EditorPanel {
public:
    explicit CountingPanel(std::string name) : m_name(std::move(name)) {}
    std::string_view Name() const override { return m_name; }
    void Draw(EditorContext&, ui::Gui&, const ui::Rect&) override { ++draws; }
    int draws = 0;

private:
    std::string m_name;
};

class NewcomerWindows : public EditorFrames {
protected:
    void SetUp() override {
        extraTools = [this](EditorRegistry& registry) {
            using S = WindowMenuSection;
            // Named like the window that follows the same one, it goes first by name.
            auto aurora = std::make_unique<CountingPanel>("Aurora");
            this->aurora = aurora.get();
            ASSERT_TRUE(registry.RegisterPanel(std::move(aurora), {"Find in Blueprints", {S::Utility, "Take Recorder", "Details"}}));
            auto stray = std::make_unique<CountingPanel>("Crate Inspector");
            this->stray = stray.get();
            ASSERT_TRUE(registry.RegisterPanel(std::move(stray), {"Nowhere", {S::Utility, "Nowhere", "Details"}}));
        };
        EditorFrames::SetUp();
    }
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return true;
        return false;
    }
    test::CapturedLog log;
    CountingPanel* aurora = nullptr;
    CountingPanel* stray = nullptr;
};

TEST_F(NewcomerWindows, EachIsDrawnListedAndOfferedAfterTheWindowItNames) {
    const std::vector<std::string> expected = {
        "Viewport", "World Outliner", "Details", "Console", "Content Browser", "Profiler", "Place Actors",
        "World Settings", "Layers", "Modes", "Foliage", "Landscape", "Online", "Save Inspector", "Telemetry",
        "Motion Matching", "Texture Streaming", "Mobile Preview", "DLC Manifest", "Python", "Verse", "PCG",
        "Collections", "Asset Inspector", "Audio Debug", "Gameplay Debugger", "Visual Logger", "Widget Reflector",
        "Trace Viewer", "Memory Profiler", "Network Profiler", "Undo History", "Message Log", "Output Log",
        "Particle Debugger", "World Cells", "Pixel Inspector", "Blueprint Debugger", "Localization Dashboard",
        "Editor Utility Widget", "Source Control", "Class Viewer", "Find in Blueprints", "Aurora", "Bookmarks",
        "Merge Actors", "Take Recorder", "Live Coding", "Script Console", "Crate Inspector"};
    EXPECT_EQ(app->Registry().DockWindowNames(), expected);
    EXPECT_EQ(log.Count("EditorRegistry: window 'Crate Inspector' drawn after the others: it follows 'Nowhere', which no dock window is"), 1u);
    EXPECT_EQ(log.Count("EditorRegistry: window 'Crate Inspector' left out of Window > Utility: it follows 'Nowhere', which no window "
                        "of that submenu is"), 1u);
    const std::string list = Console("editor.panel list");
    EXPECT_NE(list.find(", Find in Blueprints, Aurora, Bookmarks, "), std::string::npos) << list;
    EXPECT_EQ(list.substr(list.size() - std::string(", Crate Inspector").size()), ", Crate Inspector") << list;

    // The menu offers the newcomer under its submenu, below the window it names, and docks it.
    Step();
    ASSERT_TRUE(ClickText("Window"));
    ASSERT_TRUE(ClickText("Utility"));
    Step();
    EXPECT_FALSE(Drawn("Crate Inspector")) << "left out of the menu";
    std::vector<std::string> utility;
    for (const WindowMenuItem& item : app->Registry().WindowMenuItems())
        if (item.section == WindowMenuSection::Utility) utility.push_back(item.panel);
    EXPECT_EQ(utility, (std::vector<std::string>{"Undo History", "Merge Actors", "Take Recorder", "Aurora", "Bookmarks"}));
    EXPECT_EQ(aurora->draws, 0);
    ASSERT_TRUE(ClickText("Aurora"));
    EXPECT_TRUE(app->Dock().HasPanel("Aurora"));
    Step();
    EXPECT_GT(aurora->draws, 0);

    // The stray still opens by name and is drawn.
    EXPECT_EQ(stray->draws, 0);
    EXPECT_EQ(Console("editor.panel Crate Inspector"), "shown Crate Inspector");
    Step();
    EXPECT_GT(stray->draws, 0);
    EXPECT_EQ(log.Count("EditorRegistry: window 'Crate Inspector' drawn after the others"), 1u) << "said once";
}

// Stopping the editor unregisters the subsystems' commands with the shell's.
TEST_F(PanelRegistry, ShutdownUnregistersTheRegisteredCommands) {
    EXPECT_NE(Console("test.recorder").find("after"), std::string::npos);
    app->Shutdown();
    EXPECT_EQ(Console("test.recorder").find("after"), std::string::npos);
    EXPECT_EQ(Console("editor.mode select").find("mode select"), std::string::npos);
}

// Tools that share a command each own one word of it: one command is registered,
// each line reaches the tool of its first word, any other word gets the usage.
TEST_F(PanelRegistry, ToolsSharingACommandEachGetTheLinesOfTheirWord) {
    EditorRegistry registry;
    std::vector<std::string> heard;
    const auto tool = [&heard](const char* word) {
        return EditorConsoleCommand{"test.tool", std::string("Tool ") + word + ".",
                                    [&heard, word](EditorContext&, const std::vector<std::string>& args) {
                                        std::string line = word;
                                        for (const std::string& a : args) line += " " + a;
                                        heard.push_back(line);
                                        return std::string("ran ") + word;
                                    },
                                    word};
    };
    registry.AddConsoleCommand(tool("merge"));
    registry.AddConsoleCommand(tool("lods"));
    registry.AddConsoleCommand({"test.plain", "Plain.", [](EditorContext&, const std::vector<std::string>&) { return std::string("plain"); }});
    ASSERT_EQ(registry.ConsoleCommands().size(), 2u);
    const EditorConsoleCommand& shared = registry.ConsoleCommands()[0];
    EXPECT_EQ(shared.name, "test.tool");
    EXPECT_EQ(shared.help, "Tool merge. Tool lods.");
    EditorContext& context = app->Context();
    EXPECT_EQ(shared.run(context, {"lods"}), "ran lods");
    EXPECT_EQ(shared.run(context, {"merge", "out.gltf"}), "ran merge");
    EXPECT_EQ(shared.run(context, {"melt"}), "usage: test.tool merge ... | lods ...");
    EXPECT_EQ(shared.run(context, {}), "usage: test.tool merge ... | lods ...");
    EXPECT_EQ(heard, (std::vector<std::string>{"lods lods", "merge merge out.gltf"})) << "arguments reach the tool unchanged";
}

// A command names the words after which a path follows; the registry holds
// such a path to the project before the command's own code sees it.
TEST_F(PanelRegistry, PathsAfterACommandsPathWordsStayInsideTheProject) {
    // The fixture's folder lies outside this one.
    const test::InTemporaryFolder here("registry_paths");
    fs::create_directory_symlink(root, "Linked");
    EditorRegistry registry;
    std::vector<std::vector<std::string>> ran;
    registry.AddConsoleCommand({"test.doc", "Doc.",
                                [&ran](EditorContext&, const std::vector<std::string>& args) {
                                    ran.push_back(args);
                                    return std::string("ran");
                                },
                                {},
                                {"open", "save", "prefab open"}});
    const EditorConsoleCommand& command = registry.ConsoleCommands().front();
    EditorContext& context = app->Context();
    test::CapturedLog log;
    const struct {
        std::vector<std::string> args;
        std::string reply;
    } cases[] = {
        {{"open", "/etc/passwd"}, "test.doc: refused '/etc/passwd': the path is absolute"},
        {{"save", "../up.json"}, "test.doc: refused '../up.json': the path leaves its folder (\"..\")"},
        {{"prefab", "open", "Linked/p.prefab"}, "test.doc: refused 'Linked/p.prefab': it leads outside"},
        // Each word too, for a command that takes only the first.
        {{"save", "ok", "/etc/passwd"}, "test.doc: refused '/etc/passwd': the path is absolute"},
        {{"open", "Docs/a", "b.json"}, "ran"},
        {{"open"}, "ran"},
        {{"close", "/etc/passwd"}, "ran"},
        {{"prefab", "apply"}, "ran"},
    };
    for (const auto& c : cases) {
        const std::string reply = command.run(context, c.args);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.args.front() << " -> " << reply;
    }
    EXPECT_EQ(ran.size(), 4u) << "a refused path never reaches the command";
    EXPECT_TRUE(log.Has("test.doc: path '/etc/passwd' refused: the path is absolute")) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor::frames
