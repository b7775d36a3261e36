// A registry that meets a repeat keeps the refusal, and start-up says so and
// stops, as the engine's registries filled before main and the editor's do. The repeats are registered from this file's
// static initialisers in a second run of this test program, chosen by an
// environment variable, as a module's own file would register them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/AssetFileChanges.h"
#include "app/engine/EngineModule.h"
#include "app/engine/ModuleRegistry.h"
#include "app/main/EngineMain.h"
#include "asset/AssetKindRegistry.h"
#include "core/ConsoleVariables.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "../../core/TempFolder.h"

namespace zorv::app {
namespace {

constexpr const char* kRepeatVariable = "ZORV_TEST_REPEATED_REGISTRATION";

std::string_view Repeat() {
    const char* value = std::getenv(kRepeatVariable);
    return value ? value : "";
}

class RepeatedAudioModule final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
};
class RepeatedPacingModule final : public EngineModule {
public:
    bool Start(Engine&) override { return true; }
};

bool ReloadNothing(Engine&, const std::string&, AssetChangeSource) { return false; }
constexpr std::string_view kRepeatedRouteKinds[] = {"Model"};
constexpr std::string_view kRepeatedKindExtensions[] = {".png"};
constexpr asset::AssetKindDescription kRepeatedKind{"Repeated Picture", kRepeatedKindExtensions};

// The editor's registries: a dock window, a panel and a create-menu entry each registered twice.
class RepeatedPanel final : public editor::EditorPanel {
public:
    std::string_view Name() const override { return "Repeated Panel"; }
    void Draw(editor::EditorContext&, ui::Gui&, const ui::Rect&) override {}
};
constexpr editor::DockWindowPlace kRepeatedWindowPlace{{}, {editor::WindowMenuSection::Utility, {}, {}}};
constexpr std::string_view kFirstEntryExtensions[] = {".repeatedfirst"};
constexpr std::string_view kSecondEntryExtensions[] = {".repeatedsecond"};
constexpr asset::AssetKindDescription kFirstEntryKind{"Repeated First", kFirstEntryExtensions};
constexpr asset::AssetKindDescription kSecondEntryKind{"Repeated Second", kSecondEntryExtensions};
constexpr editor::AssetKindBinding kFirstEntry{.kind = "Repeated First", .newAsset = {.displayName = "Repeated Entry"}};
constexpr editor::AssetKindBinding kSecondEntry{.kind = "Repeated Second", .newAsset = {.displayName = "Repeated Entry"}};

editor::EditorRegistry& RepeatsEditorRegistry() {
    static editor::EditorRegistry registry;
    return registry;
}

// Runs before main, as every module's, route's, variable's and kind's own registration does;
// the editor's registries, filled as it starts, keep their refusals for start-up the same way.
const bool kRepeatsRegistered = [] {
    const std::string_view repeat = Repeat();
    if (repeat == "module-name") static const RegisteredModule<RepeatedAudioModule> module("Audio", {});
    if (repeat == "module-class") {
        static const RegisteredModule<RepeatedPacingModule> first("Repeated Pacing", {});
        static const RegisteredModule<RepeatedPacingModule> second("Repeated Pacing Again", {});
    }
    // A module this program does not carry, with its place in the order, needing one that starts after it.
    if (repeat == "need-later") static const RegisteredModule<RepeatedPacingModule> late("Python", {"Project"});
    if (repeat == "route")
        static const RegisteredAssetReload route({.name = "Repeated Model", .kinds = kRepeatedRouteKinds, .reload = &ReloadNothing});
    if (repeat == "variable") static core::ConsoleVariableFloat variable("audio.Master", 0.5f, "A second master volume");
    if (repeat == "kind") (void)asset::AssetKinds().Register(kRepeatedKind);
    if (repeat == "window") {
        (void)RepeatsEditorRegistry().ListDockWindow("Repeated Window", kRepeatedWindowPlace);
        (void)RepeatsEditorRegistry().ListDockWindow("Repeated Window", kRepeatedWindowPlace);
    }
    if (repeat == "panel") {
        (void)RepeatsEditorRegistry().RegisterPanel(std::make_unique<RepeatedPanel>(), kRepeatedWindowPlace);
        (void)RepeatsEditorRegistry().RegisterPanel(std::make_unique<RepeatedPanel>(), kRepeatedWindowPlace);
    }
    if (repeat == "create-entry") {
        (void)asset::AssetKinds().Register(kFirstEntryKind);
        (void)asset::AssetKinds().Register(kSecondEntryKind);
        (void)editor::AssetKindBindings().Register(kFirstEntry);
        (void)editor::AssetKindBindings().Register(kSecondEntry);
    }
    return true;
}();

// The second run: the engine's own start, with the repeat registered.
TEST(RepeatedRegistrationRun, StartsTheEngine) {
    if (Repeat().empty()) GTEST_SKIP() << "started by RepeatedRegistration.StartUpNamesBothAndStops";
    std::vector<std::string> args = {"ZorvEngine", "--headless", "--frames=2"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    std::printf("engine main returned %d\n", RunEngineMain(int(argv.size()), argv.data()));
}

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// This program again, from a folder of its own (a development run keeps its
// Saved folder beside the program), with the repeat named.
ChildRun RunWithRepeat(const test::TempFolder& folder, std::string_view repeat) {
    namespace fs = std::filesystem;
    const fs::path program = folder.Path() / "repeats";
    std::error_code ec;
    fs::create_hard_link("/proc/self/exe", program, ec);
    if (ec) fs::copy_file(fs::read_symlink("/proc/self/exe"), program, fs::copy_options::overwrite_existing, ec);
    const std::string command = "cd '" + folder.Path().string() + "' && " + kRepeatVariable + "=" + std::string(repeat) +
                                " ZORV_USER_DATA_ROOT='" + (folder.Path() / "userdata").string() + "' HOME='" +
                                folder.Path().string() + "' ./repeats --gtest_filter=RepeatedRegistrationRun.* 2>&1";
    ChildRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk{};
    while (size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe)) run.output.append(chunk.data(), got);
    run.exitCode = WEXITSTATUS(::pclose(pipe));
    return run;
}

TEST(RepeatedRegistration, StartUpNamesBothAndStops) {
    // Which of the two registers first is the link's choice: the line names both either way.
    struct Case {
        const char* repeat;
        const char* opens;               // the refusal line's start
        std::vector<std::string> names;  // each in that line
    };
    const Case cases[] = {
        {"module-name", "Module registration '",
         {"'Audio' (engine/app/audio/AudioModule.cpp:", "'Audio' (tests/app/engine/RepeatedRegistrationTest.cpp:", "holds its name"}},
        {"module-class", "Module registration '",
         {"'Repeated Pacing' (tests/app/engine/RepeatedRegistrationTest.cpp:",
          "'Repeated Pacing Again' (tests/app/engine/RepeatedRegistrationTest.cpp:", "holds its class"}},
        {"route", "Reload route '",
         {"'Model' (engine/app/render/RenderModuleReloads.cpp:", "'Repeated Model' (tests/app/engine/RepeatedRegistrationTest.cpp:",
          "refused: 'Model' is the route"}},
        {"variable", "Console variable 'audio.Master' (",
         {"engine/app/engine/AppConsoleVariables.cpp:", "tests/app/engine/RepeatedRegistrationTest.cpp:", "takes its name"}},
        {"kind", "File kind '", {"'Image'", "'Repeated Picture'", "'.png' is the kind"}},
        {"window", "EditorRegistry: window 'Repeated Window' (tests/app/engine/RepeatedRegistrationTest.cpp:",
         {"the window at tests/app/engine/RepeatedRegistrationTest.cpp:", "holds its name"}},
        {"panel", "EditorRegistry: panel 'Repeated Panel' (tests/app/engine/RepeatedRegistrationTest.cpp:",
         {"the panel at tests/app/engine/RepeatedRegistrationTest.cpp:", "holds its name"}},
        {"create-entry", "AssetKindBindings: 'Repeated Second' (tests/app/engine/RepeatedRegistrationTest.cpp:",
         {"create-menu entry 'Repeated Entry' is 'Repeated First''s (tests/app/engine/RepeatedRegistrationTest.cpp:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        test::TempFolder folder("repeat");
        const ChildRun run = RunWithRepeat(folder, c.repeat);
        EXPECT_NE(run.output.find("engine main returned 1"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Start-up stopped: 1 registration(s) refused"), std::string::npos) << run.output;
        const size_t opens = run.output.find(c.opens);
        ASSERT_NE(opens, std::string::npos) << run.output;
        const std::string line = run.output.substr(opens, run.output.find('\n', opens) - opens);
        for (const std::string& name : c.names) EXPECT_NE(line.find(name), std::string::npos) << name << " in: " << line;
        // Stopped before anything ran: no world, no frame.
        EXPECT_EQ(run.output.find("ECS world initialized"), std::string::npos);
    }
    // A need the start-up order would break stops start-up the same way, with a line naming both.
    {
        test::TempFolder folder("repeat");
        const ChildRun run = RunWithRepeat(folder, "need-later");
        EXPECT_NE(run.output.find("engine main returned 1"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Module order refused: 'Python' needs 'Project', which the start-up order starts after it"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("ECS world initialized"), std::string::npos);
    }
    // The same program with nothing repeated starts and runs its frames.
    test::TempFolder folder("repeat");
    const ChildRun plain = RunWithRepeat(folder, "none");
    EXPECT_NE(plain.output.find("engine main returned 0"), std::string::npos) << plain.output;
    EXPECT_EQ(plain.output.find("refused"), std::string::npos) << plain.output;
}

}  // namespace
}  // namespace zorv::app
