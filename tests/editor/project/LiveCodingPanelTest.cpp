// The Live Coding window drawn frame by frame: without a provider or a script
// engine it says so; the provider's status line turns green once a Reload
// click loaded the plug-in; the Lua rows reload one by one or all at once and
// count the failures. Then the window in the running editor, from its
// console command and its buttons, with the real plug-in provider.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/LiveCodingPanel.h"
#include "scripting/ScriptEngine.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/ui/GuiTestFixture.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

constexpr ui::Color kGreen{0.45f, 0.85f, 0.45f, 1.0f};
constexpr ui::Color kAmber{0.95f, 0.8f, 0.25f, 1.0f};

bool SameColour(const ui::Color& a, const ui::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

class FakeProvider final : public ILiveCodingProvider {
public:
    const char* Name() const override { return "Fake Provider"; }
    bool IsLoaded() const override { return loaded; }
    bool Reload() override {
        ++reloads;
        loaded = succeeds;
        status = succeeds ? "fake loaded" : "fake failed";
        return succeeds;
    }
    std::string_view Status() const override { return status; }

    bool succeeds = true;
    bool loaded = false;
    int reloads = 0;
    std::string status = "Idle \u2014 press Reload to load the plugin.";
};

class LiveCodingWindow : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 640.0f;
        height = 480.0f;
    }
    void TearDown() override { scripts.Shutdown(); }
    void Show() {
        Frame([&] {
            gui.Begin("Live Coding", {0.0f, 0.0f, width, height}, 1 | 2);  // no title bar: only the panel draws text
            panel.Draw(gui);
            gui.End();
        });
    }
    std::vector<std::string> Drawn() const {
        std::vector<std::string> texts;
        for (const ui::TextCmd* t : Texts()) texts.push_back(t->text);
        return texts;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }
    // The `n`th (from 0) text reading `label`, clicked.
    void ClickNth(std::string_view label, size_t n) {
        Show();
        size_t seen = 0;
        for (const ui::TextCmd* t : Texts()) {
            if (t->text != label || seen++ != n) continue;
            ClickOn(*t, [this] { Show(); });
            return;
        }
        ADD_FAILURE() << "no " << n << "th " << label;
    }

    ui::test::LogLines log;
    test::TempFolder folder;
    LiveCodingPanel panel;
    FakeProvider provider;
    scripting::ScriptEngine scripts;
};

TEST_F(LiveCodingWindow, WithoutProviderOrEngineItSaysWhatIsMissing) {
    Show();
    std::vector<std::string> texts = Drawn();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "No native live-coding provider is configured.");
    EXPECT_TRUE(SameColour(FindText(texts[0])->color, kAmber));
    EXPECT_TRUE(texts[1].starts_with("Bind a provider via")) << texts[1];
    std::string hint;
    for (size_t i = 1; i + 2 < texts.size(); ++i) hint += texts[i] + " ";
    // On Linux: the shared library it loads, and files the tree holds.
    for (const char* named : {"`libZorvEditorPlugin.so`", "engine-core changes still need the programs rebuilt",
                              "`./run.sh`", "README.md"})
        EXPECT_NE(hint.find(named), std::string::npos) << named << "\n" << hint;
    for (const char* absent : {".dll", "CLAUDE.md", ".bat"}) EXPECT_EQ(hint.find(absent), std::string::npos) << absent;
    EXPECT_EQ(texts[texts.size() - 2], "Lua scripting");
    EXPECT_EQ(texts.back(), "(no ScriptEngine wired)");
    EXPECT_EQ(FindText("Reload"), nullptr);

    // An engine that is not started shows that and nothing more.
    panel.Bind(nullptr, &scripts);
    Show();
    EXPECT_EQ(Drawn().back(), "(ScriptEngine not initialized)");
    ASSERT_TRUE(scripts.Initialize());
    Show();
    texts = Drawn();
    EXPECT_EQ(texts[texts.size() - 2], "Loaded scripts: 0");
    EXPECT_EQ(texts.back(), "  (none \u2014 load a Lua script via gameplay code or the REPL)");
    EXPECT_EQ(FindText("Reload All"), nullptr);
}

TEST_F(LiveCodingWindow, TheStatusLineTurnsGreenOnceAReloadClickLoadedThePlugin) {
    panel.Bind(&provider, nullptr);
    Show();
    const std::vector<std::string> texts = Drawn();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Fake Provider");
    EXPECT_EQ(texts[1], "Idle \u2014 press Reload to load the plugin.");
    EXPECT_TRUE(SameColour(FindText(texts[1])->color, kAmber));
    ASSERT_TRUE(ClickLastText("Reload", [this] { Show(); }));
    EXPECT_EQ(provider.reloads, 1);
    Show();
    ASSERT_NE(FindText("fake loaded"), nullptr);
    EXPECT_TRUE(SameColour(FindText("fake loaded")->color, kGreen));

    provider.succeeds = false;
    ASSERT_TRUE(ClickLastText("Reload", [this] { Show(); }));
    Show();
    EXPECT_EQ(provider.reloads, 2);
    ASSERT_NE(FindText("fake failed"), nullptr);
    EXPECT_TRUE(SameColour(FindText("fake failed")->color, kAmber));
}

TEST_F(LiveCodingWindow, ScriptRowsReloadOneByOneOrAllAtOnceCountingFailures) {
    ASSERT_TRUE(scripts.Initialize());
    panel.Bind(&provider, &scripts);
    const std::string a = Write("a.lua", "return { n = 1 }");
    const std::string b = Write("b.lua", "return { n = 2 }");
    const std::string c = Write("c.lua", "return { n = 3 }");
    const uint32_t ids[] = {scripts.LoadScript(a), scripts.LoadScript(b), scripts.LoadScript(c)};
    for (uint32_t id : ids) ASSERT_NE(id, scripting::kInvalidScriptId) << scripts.GetLastError();
    Write("b.lua", "return { n = ");  // b no longer compiles

    Show();
    ASSERT_NE(FindText("Loaded scripts: 3"), nullptr);
    for (int i = 0; i < 3; ++i) {
        const std::string row = "[" + std::to_string(ids[i]) + "] " + scripts.GetScriptPath(ids[i]);
        EXPECT_NE(FindText(row), nullptr) << row;
    }
    ASSERT_TRUE(ClickLastText("Reload All", [this] { Show(); }));
    EXPECT_EQ(log.Count("LiveCoding: reloaded 2/3 scripts (1 failed)"), 1u) << log.Dump();

    // Each row's button is its own: the first of the rows (the plug-in's comes before them) reloads a only.
    struct Case {
        size_t button;  // 0 is the plug-in's Reload
        std::string logged;
        std::string notLogged;
    };
    const Case cases[] = {
        {1, "LiveCoding: reloaded script '" + a + "'", "LiveCoding: failed to reload"},
        {2, "LiveCoding: failed to reload '" + b + "': ", "LiveCoding: reloaded script"},
        {3, "LiveCoding: reloaded script '" + c + "'", "LiveCoding: failed to reload"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        log.Clear();
        ClickNth("Reload", k.button);
        EXPECT_EQ(log.Count(k.logged), 1u) << log.Dump();
        EXPECT_EQ(log.Count(k.notLogged), 0u) << log.Dump();
    }
    EXPECT_EQ(provider.reloads, 0) << "the rows' buttons are not the plug-in's";
    // The broken script's error is the engine's own text.
    log.Clear();
    EXPECT_FALSE(panel.ReloadScript(ids[1]));
    EXPECT_TRUE(log.Has("LiveCoding: failed to reload '" + b + "': " + std::string(scripts.GetLastError()))) << log.Dump();
}

// The window in the running editor: the console reaches the same buttons, the
// real provider loads the plug-in beside the program and a click on Reload
// turns its line green.
class LiveCodingInEditor : public frames::EditorFrames {};

TEST_F(LiveCodingInEditor, TheConsoleAndTheButtonsReachThePluginAndTheScripts) {
    using frames::Console;
    const std::string plugin = (root / "libZorvEditorPlugin.so").string();
    EXPECT_EQ(Console("editor.livecoding status"), "Editor plug-in (shared library): Idle \u2014 press Reload to load the plugin. (not loaded)");
    EXPECT_EQ(Console("editor.livecoding reload"),
              "Editor plug-in (shared library): Load failed (dlopen: " + plugin + ": cannot open shared object file: No such file or directory) for '" + plugin + "' (not loaded)");
    fs::copy_file(ZORV_TEST_PLUGIN_1, plugin);
    EXPECT_EQ(Console("editor.panel Live Coding show"), "shown Live Coding");
    Step();
    ASSERT_TRUE(ClickText("Reload"));
    Step();
    const ui::TextCmd* status = FindText("Loaded \u2014 '" + plugin + "' (reloads: 1)");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(SameColour(status->color, kGreen));

    // Scripts loaded from the console are the window's rows.
    std::ofstream(root / "spin.lua") << "return { speed = 1 }";
    test::ScopedCurrentFolder inRoot(root);
    const std::string loaded = Console("editor.livecoding load spin.lua");
    const std::string refused = Console("editor.livecoding load /etc/hostname");
    const std::string missing = Console("editor.livecoding load nothing.lua");
    EXPECT_EQ(loaded.rfind("loaded [", 0), 0u) << loaded;
    EXPECT_EQ(refused.rfind("refused: ", 0), 0u) << refused;
    EXPECT_EQ(missing, "not loaded: Failed to read script: nothing.lua");
    const std::string row = loaded.substr(std::string("loaded ").size());
    EXPECT_EQ(Console("editor.livecoding scripts"), "Loaded scripts: 1: " + row);
    EXPECT_EQ(Console("editor.livecoding reloadall"), "reloaded 1/1 scripts (0 failed)");
    EXPECT_EQ(Console("editor.livecoding reloadscript 99"), "no script 99");
    EXPECT_EQ(Console("editor.livecoding reloadscript x"), "no script x");
    EXPECT_EQ(Console("editor.livecoding"), "usage: editor.livecoding reload | status | scripts | load <script.lua> | reloadall | "
                                            "reloadscript <id>");
    Step();
    EXPECT_NE(FindText(row), nullptr) << row;
}

}  // namespace
}  // namespace zorv::editor
