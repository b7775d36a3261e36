// The VFX module, emitter and system editors inside the running editor,
// driven by their buttons and "editor.vfx*" commands: new documents, edits
// and the selections they move, the preview's restarts, saves the runtime
// reads back, refused files that open untitled, and hostile particle counts.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/tools/effects/VFXEmitterEditorScreen.h"
#include "editor/tools/effects/VFXModuleEditorScreen.h"
#include "editor/tools/effects/VFXSystemEditorScreen.h"
#include "effects/VFXManager.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

using nlohmann::json;

// Drives the effects editors by console commands, clicks and frame steps, and compares their
// replies with the open document, the preview's particles and the bytes on disk. The fixture
// answers every file dialog from one string and records the titles asked for, so a test decides
// beforehand whether a save is cancelled or gets a path. Saved files are read back through the
// runtime's own manager or parsers, which proves more than reopening them in the editor would.
// Many command tables run in sequence on one document, so their rows depend on the order they
// stand in.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class VFXFrames : public EditorFrames {
protected:
    // The asset editors' dialogs answer from `answer` and note their titles.
    void SetUp() override {
        EditorFrames::SetUp();
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            asked.push_back(title);
            return answer;
        });
    }
    void TearDown() override {
        // The installed answer captures this fixture, so it has to be removed before the object is
        // gone; a later dialog would otherwise call into a dead test.
        platform::SetFileDialogAnswer({});
        EditorFrames::TearDown();
    }
    VFXSystemEditorScreen& System() { return AssetEditor<VFXSystemEditorScreen>(AssetEditorKind::VfxSystem); }
    VFXEmitterEditorScreen& Emitter() { return AssetEditor<VFXEmitterEditorScreen>(AssetEditorKind::VfxEmitter); }
    VFXModuleEditorScreen& Module() { return AssetEditor<VFXModuleEditorScreen>(AssetEditorKind::VfxModule); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // The first drawn text that starts with `prefix`, or empty.
    std::string TextStarting(const std::string& prefix) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text.rfind(prefix, 0) == 0) return t->text;
        return {};
    }
    // Collects the log, which the tests search for the cause of a refused load and for the
    // clamping message.
    test::CapturedLog log;
    std::vector<std::string> asked;
    // Empty unless a test sets it, and the screens take an empty path as a cancelled dialog.
    std::string answer;
};

TEST_F(VFXFrames, ANewSystemPreviewsItsSparksAndItsEmitterListEditsMoveTheSelection) {
    EXPECT_EQ(Console("editor.vfx open"), "opened (unsaved) (1 emitters, selected 0, module -1)");
    Steps(12);
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::VfxSystem));
    VFXSystemEditorScreen& screen = System();
    EXPECT_NE(FindText("VFX System   (unsaved)"), nullptr);
    ASSERT_NE(screen.PreviewInstance(), nullptr);
    // 12 steps of 1/60 s at 30 per second: 6 sparks, none dead yet.
    EXPECT_EQ(screen.PreviewInstance()->GetAliveCount(), 6u);
    EXPECT_NE(FindText("Sparks  (6 alive)"), nullptr);
    EXPECT_EQ(TextStarting("Total alive: 6  /  Time: 0.2"), "Total alive: 6  /  Time: 0.20s");
    EXPECT_GT(screen.PreviewDrawn(), 0u);
    EXPECT_FALSE(screen.IsDirty());

    ASSERT_TRUE(ClickText("+ Emitter"));
    Step();
    EXPECT_EQ(screen.Document()->emitters.size(), 2u);
    EXPECT_EQ(screen.Document()->emitters[1].name, "Emitter2");
    EXPECT_EQ(screen.Document()->emitters[1].spawnRate, 20.0f);
    EXPECT_EQ(screen.SelectedEmitter(), 1);
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_NE(FindText("VFX System   (unsaved) *"), nullptr);
    // The re-bind restarted the preview.
    EXPECT_LT(screen.PreviewInstance()->elapsed, 0.1f);

    // The module goes to the emitter just added, because adding also selected it. That emitter had
    // no modules yet, so the new one gets index 0.
    ASSERT_TRUE(ClickText("+ Module"));
    EXPECT_EQ(screen.SelectedModule(), 0);
    EXPECT_EQ(screen.Document()->emitters[1].modules[0].type, rhi::VFXModuleType::AddVelocity);
    // Selecting another emitter clears the module selection.
    // The row's count changes every frame; its id does not.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text.rfind("Sparks  (", 0) == 0; }, [this] { Step(); }));
    EXPECT_EQ(screen.SelectedEmitter(), 0);
    EXPECT_EQ(screen.SelectedModule(), -1);

    struct Case {
        const char* command;
        const char* reply;
        int32_t emitter;
    };
    // Each row starts from the selection the previous one left. Deleting index 5 of two changes
    // nothing; deleting the selected last row moves the selection one up, from 1 to 0, and
    // deleting the only row leaves -1, on which adding a module is refused.
    const Case cases[] = {
        {"editor.vfx emitter select 1", "selected (2 emitters, selected 1, module -1)", 1},
        {"editor.vfx emitter delete 5", "unchanged (2 emitters, selected 1, module -1)", 1},
        {"editor.vfx emitter delete 1", "deleted (1 emitters, selected 0, module -1)", 0},
        {"editor.vfx emitter delete 0", "deleted (0 emitters, selected -1, module -1)", -1},
        {"editor.vfx module add", "editor.vfx: select an emitter first", -1},
        {"editor.vfx emitter add", "added (1 emitters, selected 0, module -1)", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Console(c.command), c.reply) << c.command;
        EXPECT_EQ(screen.SelectedEmitter(), c.emitter) << c.command;
    }
    // The list was empty when this emitter was added, so the name starts from one again; the one
    // added earlier to a list of one became Emitter2.
    EXPECT_EQ(screen.Document()->emitters[0].name, "Emitter1");
    EXPECT_EQ(Console("editor.vfx emitter delete 0"), "deleted (0 emitters, selected -1, module -1)");
    // Three steps of 1/60 s give the 0.05 s expected below: the delete restarted the preview, and
    // its clock runs on although no emitter is left.
    Steps(3);
    EXPECT_NE(FindText("(no emitter selected)"), nullptr);
    EXPECT_EQ(TextStarting("Total alive: "), "Total alive: 0  /  Time: 0.05s");
}

TEST_F(VFXFrames, ParticleCountEditsRestartThePreviewOthersDoNotAndResetKeepsThePause) {
    ASSERT_EQ(Console("editor.vfx open").rfind("opened", 0), 0u);
    VFXSystemEditorScreen& screen = System();
    Steps(30);
    // About half a second is on the clock after 30 steps. The rate edit must let it grow further;
    // a restart would drop it to one frame.
    const float before = screen.PreviewInstance()->elapsed;
    EXPECT_EQ(Console("editor.vfx emitter set spawnRate 60"), "set spawnRate");
    Step();
    EXPECT_GT(screen.PreviewInstance()->elapsed, before);

    struct Case {
        const char* value;
        uint32_t stored;
    };
    // The stored count stays between 1 and the ceiling. 1e12 does not even fit in uint32_t, yet it
    // has to come out as the ceiling and not as some wrapped number.
    for (const Case& c : {Case{"0", 1}, Case{"-40", 1}, Case{"1e12", rhi::kMaxVFXEmitterParticles}, Case{"300", 300}}) {
        // Puts time on the clock before each edit; without it the zero checked below could be left
        // over from the previous case and would prove no restart.
        Steps(2);
        EXPECT_EQ(Console(std::string("editor.vfx emitter set maxParticles ") + c.value), "set maxParticles");
        EXPECT_EQ(screen.Document()->emitters[0].maxParticles, c.stored) << c.value;
        EXPECT_EQ(screen.PreviewInstance()->elapsed, 0.0f) << c.value;
        EXPECT_EQ(screen.PreviewParticles()->GetPool(screen.PreviewInstance()->GetEmitterPoolIndex(0)).maxSlots, c.stored);
        // Each re-bind starts a fresh manager: the old pools are gone.
        EXPECT_EQ(screen.PreviewParticles()->PoolCount(), 1u);
    }
    // Trail lengths are held between 2 and 64: -3 is raised to 2, 70 is cut to 64, and 12 passes
    // unchanged.
    for (const Case& c : {Case{"-3", 2}, Case{"70", 64}, Case{"12", 12}}) {
        EXPECT_EQ(Console(std::string("editor.vfx emitter set ribbonTrailLength ") + c.value), "set ribbonTrailLength");
        EXPECT_EQ(screen.Document()->emitters[0].ribbonTrailLength, c.stored) << c.value;
    }
    EXPECT_EQ(Console("editor.vfx emitter set spawnRate many"), "editor.vfx: give spawnRate a number (or numbers)");
    // 1e40 is a well-formed number but lies beyond the largest float, about 3.4e38, so it is
    // refused like a word and never stored as infinity.
    EXPECT_EQ(Console("editor.vfx emitter set spawnRate 1e40"), "editor.vfx: give spawnRate a number (or numbers)");
    EXPECT_EQ(Console("editor.vfx emitter set colour 1"), "editor.vfx: no emitter field colour");

    // The field edits above left the document dirty. Starting clean here makes the last check of
    // this test speak for Pause, Reset and Resume alone.
    screen.MarkClean();
    Steps(10);
    ASSERT_TRUE(ClickText("Pause"));
    // Reset needs particles to remove, or the zero count after it would mean nothing.
    ASSERT_GT(screen.PreviewInstance()->GetAliveCount(), 0u);
    ASSERT_TRUE(ClickText("Reset"));
    // Five frames in which a running system would spawn again; the count stays at zero only if the
    // pause outlived the reset.
    Steps(5);
    EXPECT_TRUE(screen.PreviewInstance()->paused);
    EXPECT_EQ(screen.PreviewInstance()->GetAliveCount(), 0u);
    EXPECT_EQ(Console("editor.vfx preview").rfind("alive 0, drawn 0, time 0.00, paused, ", 0), 0u);
    ASSERT_TRUE(ClickText("Resume"));
    // At the 60 per second set earlier, five frames are time enough for about five sparks.
    Steps(5);
    EXPECT_GT(screen.PreviewInstance()->GetAliveCount(), 0u);
    // The preview's own controls never touch the document.
    EXPECT_FALSE(screen.IsDirty());
}

TEST_F(VFXFrames, ASavedSystemIsWhatTheRuntimeLoadsAndPlays) {
    const std::string path = (root / "FX" / "burst.zorvvfx").string();
    ASSERT_EQ(Console("editor.vfx open").rfind("opened", 0), 0u);
    // Order matters: `module select 3` picks the module that the scalarA and type edits after it
    // change, which is why index 3 is looked up in the saved file and in the loaded system.
    const std::vector<std::string> edits = {
        "editor.vfx emitter set name Embers", "editor.vfx emitter set spawnBurst 12", "editor.vfx emitter set renderer 4",
        "editor.vfx module select 3",         "editor.vfx module set scalarA -2",    "editor.vfx module type 7"};
    // A refusal begins with the command's own name, as in "editor.vfx: no emitter field colour",
    // so a reply without that prefix counts as accepted.
    for (const std::string& e : edits) EXPECT_EQ(Console(e).rfind("editor.vfx", 0), std::string::npos) << e << ": " << Console("editor.vfx show");
    VFXSystemEditorScreen& screen = System();
    Step();
    // Untitled: Save asks, and a cancelled dialog leaves the document untitled and dirty.
    answer.clear();
    ASSERT_TRUE(ClickText("Save"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "Save Particle System");
    EXPECT_TRUE(screen.Path().empty());
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_EQ(Console("editor.vfx save " + path), "saved " + path);
    EXPECT_FALSE(screen.IsDirty());

    // With exceptions turned off, broken JSON gives a discarded value that is not an object, and
    // the assertion below ends the test before any key is read.
    const json saved = json::parse(ReadAll(path), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["type"], "vfxSystem");
    EXPECT_EQ(saved["emitters"][0]["name"], "Embers");
    EXPECT_EQ(saved["emitters"][0]["renderer"], 4);
    EXPECT_EQ(saved["emitters"][0]["modules"][3]["type"], 7);

    // A manager of its own, sharing nothing with the preview, so whatever it plays came from the
    // file.
    rhi::VFXManager manager;
    const uint32_t system = manager.LoadSystem(path);
    ASSERT_NE(system, rhi::kNoVFXSlot);
    ASSERT_EQ(manager.GetSystem(system)->emitters.size(), 1u);
    EXPECT_EQ(manager.GetSystem(system)->emitters[0].modules[3].scalarA, -2.0f);
    const uint32_t instance = manager.SpawnInstance(system, glm::vec3(0.0f));
    ASSERT_NE(instance, rhi::kNoVFXSlot);
    // One tick at the default 30 per second earns only half a particle, so exactly the burst of 12
    // is alive. The 30 ticks that follow let the steady rate add to it.
    manager.Tick(1.0f / 60.0f);
    EXPECT_EQ(manager.GetRuntime(instance)->GetAliveCount(), 12u);  // the burst
    for (int i = 0; i < 30; ++i) manager.Tick(1.0f / 60.0f);
    EXPECT_GT(manager.GetRuntime(instance)->GetAliveCount(), 12u);
}

TEST_F(VFXFrames, AFileThatDoesNotLoadOpensUntitledAndIsNeverOverwritten) {
    struct Case {
        const char* name;
        std::string text;
        const char* command;
        const char* cause;
    };
    // One emitter past the ceiling: each would get a pool of its own.
    std::string crowd = R"({"emitters": [)";
    for (size_t i = 0; i <= rhi::kMaxVFXSystemEmitters; ++i) crowd += i ? ", {}" : "{}";
    crowd += "]}";
    // One key is written here and the loop appends kMaxVFXModuleKeys more, so with a limit of 256
    // the file holds 257, the smallest count that must be refused.
    std::string keys = R"({"type": 17, "keyTimes": [0)";
    for (size_t i = 0; i < rhi::kMaxVFXModuleKeys; ++i) keys += ", 0";
    keys += "]}";
    // Each row fails in its own way: lists one entry too long, JSON cut off in the middle, a field
    // of the wrong type, and an array where an object belongs. The cause is a fragment of the
    // logged line, not the whole of it.
    const Case cases[] = {
        {"crowd.zorvvfx", crowd, "editor.vfx", "': \"emitters\": more than 64 emitters"},
        {"keys.zorvmod", keys, "editor.vfxmod", "': \"keyTimes\": more than 256 keys"},
        {"broken.zorvvfx", "{ \"emitters\": [", "editor.vfx", "Particle System: parse failed for '"},
        {"typed.zorvvfx", R"({"emitters": [{"name": "A", "spawnRate": "fast"}]})", "editor.vfx",
         "Particle System: deserialize rejected '"},
        {"typed.zorvemit", R"({"name": 5})", "editor.vfxemit", "Particle Emitter: deserialize rejected '"},
        {"list.zorvmod", "[1, 2]", "editor.vfxmod", "Particle Module: deserialize rejected '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (root / c.name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the editor opens it.
        std::ofstream(path) << c.text;
        // Drops the lines of earlier cases, so that none of them can satisfy the searches below.
        log.Clear();
        EXPECT_EQ(Console(std::string(c.command) + " open " + path).rfind("not opened: " + path + ": ", 0), 0u);
        EXPECT_TRUE(log.Has(c.cause)) << log.Dump();
        EXPECT_TRUE(log.Has(c.name)) << log.Dump();
        // Save without a path now has to ask, and the empty answer cancels it. Had the screen kept
        // the refused file's path, this save would write to it, and the byte comparison below
        // would show the change.
        answer.clear();
        const std::string reply = Console(std::string(c.command) + " save");
        EXPECT_NE(reply.find("not saved"), std::string::npos) << reply;
        EXPECT_EQ(ReadAll(path), c.text);
        EXPECT_EQ(Console(std::string(c.command) + " close"), "closed");
    }
}

TEST_F(VFXFrames, AHugeParticleCountInAFileIsClampedBeforeAnyPoolIsMade) {
    const std::string path = (root / "huge.zorvvfx").string();
    // 4000000000 still fits in uint32_t, whose maximum is 4294967295, so the number is read
    // without overflow and only the ceiling brings it down. Unlike a refused file, this one opens
    // under its own path.
    std::ofstream(path) << R"({"type": "vfxSystem", "emitters": [{"name": "Flood", "maxParticles": 4000000000, "spawnRate": 5}]})";
    EXPECT_EQ(Console("editor.vfx open " + path), "opened " + path + " (1 emitters, selected 0, module -1)");
    EXPECT_TRUE(log.Has("maxParticles 4000000000 is above the ceiling")) << log.Dump();
    VFXSystemEditorScreen& screen = System();
    EXPECT_EQ(screen.Document()->emitters[0].maxParticles, rhi::kMaxVFXEmitterParticles);
    Steps(3);
    EXPECT_EQ(screen.PreviewParticles()->GetPool(screen.PreviewInstance()->GetEmitterPoolIndex(0)).maxSlots,
              rhi::kMaxVFXEmitterParticles);
}

TEST_F(VFXFrames, TheEmitterEditorReordersItsModulesAndKeepsTheHighlightOnItsRow) {
    EXPECT_EQ(Console("editor.vfxemit open"), "opened (unsaved) (NewEmitter, 0 modules, selected -1)");
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::VfxEmitter));
    VFXEmitterEditorScreen& screen = Emitter();
    EXPECT_EQ(screen.Document()->maxParticles, 256u);
    EXPECT_EQ(screen.Document()->spawnRate, 30.0f);
    EXPECT_EQ(screen.Document()->defaultLifetime, 1.5f);
    Step();
    EXPECT_NE(FindText("(no module selected)"), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickText("+ Module"));
    EXPECT_EQ(screen.SelectedModule(), 2);
    // Adding selects the new row, so this changes row 2, and the next two commands change row 0.
    // The middle row keeps the kind a new module starts with, 1, which gives the "2 1 6" the table
    // begins from.
    EXPECT_EQ(Console("editor.vfxemit module type 6"), "type Gravity");
    EXPECT_EQ(Console("editor.vfxemit module select 0"), "selected (NewEmitter, 3 modules, selected 0)");
    EXPECT_EQ(Console("editor.vfxemit module type 2"), "type Initial Color");
    ASSERT_TRUE(ClickText("Save"));  // asks; cancelled
    // The cancelled save left the edits unsaved, so the flag is cleared by hand; the first two
    // table rows can then show that a move past either end does not set it.
    screen.MarkClean();

    struct Case {
        const char* command;
        const char* reply;
        const char* kinds;  // the list after it
        bool dirty;
    };
    // The highlight belongs to the row, not to the module: moving row 0 down turns "2 1 6" into "1
    // 2 6" with row 0 still selected. Deleting row 2 while it is selected falls back to row 1, and
    // deleting row 0 after that leaves the one remaining row selected.
    const Case cases[] = {
        {"editor.vfxemit module up 0", "unchanged (NewEmitter, 3 modules, selected 0)", "2 1 6", false},
        {"editor.vfxemit module down 2", "unchanged (NewEmitter, 3 modules, selected 0)", "2 1 6", false},
        {"editor.vfxemit module down 0", "moved (NewEmitter, 3 modules, selected 0)", "1 2 6", true},
        {"editor.vfxemit module select 2", "selected (NewEmitter, 3 modules, selected 2)", "1 2 6", true},
        {"editor.vfxemit module delete 2", "deleted (NewEmitter, 2 modules, selected 1)", "1 2", true},
        {"editor.vfxemit module delete 0", "deleted (NewEmitter, 1 modules, selected 0)", "2", true},
        {"editor.vfxemit module delete 0", "deleted (NewEmitter, 0 modules, selected -1)", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Console(c.command), c.reply) << c.command;
        std::string kinds;
        for (const rhi::VFXModule& m : screen.Document()->modules) kinds += (kinds.empty() ? "" : " ") + std::to_string(m.type);
        EXPECT_EQ(kinds, c.kinds) << c.command;
        EXPECT_EQ(screen.IsDirty(), c.dirty) << c.command;
    }

    // The row buttons do the same: "v" on the first of two rows swaps them.
    ASSERT_TRUE(ClickText("+ Module"));
    ASSERT_TRUE(ClickText("+ Module"));
    // Applies to the second of the two new rows, the one added last. The swap below therefore has
    // to bring this kind to index 0.
    EXPECT_EQ(Console("editor.vfxemit module type 9"), "type Size Over Life");
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text == "v"; }, [this] { Step(); }));
    ASSERT_EQ(screen.Document()->modules.size(), 2u);
    EXPECT_EQ(screen.Document()->modules[0].type, rhi::VFXModuleType::SizeOverLife);

    const std::string path = (root / "spark.zorvemit").string();
    EXPECT_EQ(Console("editor.vfxemit set name Spark"), "set name (Spark, 2 modules, selected 1)");
    EXPECT_EQ(Console("editor.vfxemit save " + path), "saved " + path);
    // The selection is not part of the file: row 1 was selected when saving, and the reopened
    // document starts on row 0.
    EXPECT_EQ(Console("editor.vfxemit open " + path), "opened " + path + " (Spark, 2 modules, selected 0)");
    const std::optional<rhi::VFXEmitterDef> read = rhi::ParseVFXEmitter(json::parse(ReadAll(path)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->modules[0].type, rhi::VFXModuleType::SizeOverLife);
    EXPECT_EQ(read->name, "Spark");
}

TEST_F(VFXFrames, TheModuleEditorStartsOnAnUpwardVelocityAndKeepsItsSlotsAcrossKinds) {
    EXPECT_EQ(Console("editor.vfxmod open"), "opened (unsaved) (Initial Velocity)");
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::VfxModule));
    VFXModuleEditorScreen& screen = Module();
    // The two vectors are the lower and upper bounds of the velocity. With y between 1 and 3,
    // every value in the range points upward.
    EXPECT_EQ(screen.Document()->vecA, glm::vec3(-1.0f, 1.0f, -1.0f));
    EXPECT_EQ(screen.Document()->vecB, glm::vec3(1.0f, 3.0f, 1.0f));
    Step();
    EXPECT_NE(FindText("VFX Module   (unsaved)"), nullptr);
    EXPECT_NE(FindText("Max Y"), nullptr);
    // A change of kind leaves the value slots alone. No command here sets vecB, so finding (1, 3,
    // 1) in the saved file shows that it survived the switch.
    EXPECT_EQ(Console("editor.vfxmod type 0"), "type Initial Position");
    EXPECT_EQ(Console("editor.vfxmod set scalarB 0.5"), "set scalarB");
    EXPECT_EQ(Console("editor.vfxmod set vecA 1 2"), "set vecA");  // not three numbers: the reader's fallback
    // The short list is not ignored: the reply is still "set vecA", and the earlier (-1, 1, -1)
    // gives way to zero.
    EXPECT_EQ(screen.Document()->vecA, glm::vec3(0.0f));
    EXPECT_EQ(Console("editor.vfxmod set vecA 1 2 3"), "set vecA");
    // Key times can stand in a module file, but this command does not offer them as a field.
    EXPECT_EQ(Console("editor.vfxmod set keyTimes 1"), "editor.vfxmod: no module field keyTimes");
    EXPECT_EQ(Console("editor.vfxmod type 23"), "usage: editor.vfxmod open [path] | type <kind> | set <field> <value...> | show | save [path] | close");

    const std::string path = (root / "Modules" / "up.zorvmod").string();
    // From here the dialog returns a path, so Save As writes the file and the screen takes that
    // path as its own.
    answer = path;
    ASSERT_TRUE(ClickText("Save As..."));
    EXPECT_EQ(asked.back(), "Save Particle Module");
    EXPECT_EQ(screen.Path(), path);
    const std::optional<rhi::VFXModule> read = rhi::ParseVFXModule(json::parse(ReadAll(path)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->type, rhi::VFXModuleType::InitialPosition);
    EXPECT_EQ(read->vecA, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(read->vecB, glm::vec3(1.0f, 3.0f, 1.0f));
    EXPECT_EQ(read->scalarB, 0.5f);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
}

TEST_F(VFXFrames, EveryEditorTakesAModuleKindOnlyAsANumberFromZeroToTheLastKind) {
    // Each editor open on a module: the module editor's own, the new module of an emitter and of the default system's emitter.
    ASSERT_EQ(Console("editor.vfxmod open"), "opened (unsaved) (Initial Velocity)");
    ASSERT_EQ(Console("editor.vfxemit open"), "opened (unsaved) (NewEmitter, 0 modules, selected -1)");
    ASSERT_EQ(Console("editor.vfxemit module add"), "added (NewEmitter, 1 modules, selected 0)");
    ASSERT_EQ(Console("editor.vfx open"), "opened (unsaved) (1 emitters, selected 0, module -1)");
    // The default emitter already has seven modules, so the added one is the eighth, at index 7;
    // the third entry of the table below relies on that index.
    ASSERT_EQ(Console("editor.vfx module add"), "added (1 emitters, selected 0, module 7)");
    struct Editor {
        const char* word;  // the words before the kind
        // Looks the module up afresh at each call, so no reference into a document is held while
        // commands change it.
        std::function<uint8_t()> kind;
    };
    const Editor editors[] = {
        {"editor.vfxmod type", [this] { return Module().Document()->type; }},
        {"editor.vfxemit module type", [this] { return Emitter().Document()->modules[0].type; }},
        {"editor.vfx module type", [this] { return System().Document()->emitters[0].modules[7].type; }},
    };
    struct Case {
        const char* kind;
        const char* reply;  // empty: refused with the usage line, the kind as it was
        uint8_t stored;
    };
    // A fraction is cut off, so 0.7 becomes 0, but the range is judged on the number as given:
    // 22.5 is refused although cutting it would yield the valid 22. The accepted 6 comes last, so
    // every refused row after it must leave 6 in place.
    const Case cases[] = {
        {"22", "type Spawn On Collision", 22}, {"0.7", "type Initial Position", 0}, {"6", "type Gravity", 6},
        {"22.5", "", 6},  {"23", "", 6},  {"-1", "", 6},  {"x", "", 6},  {"1e9", "", 6},
    };
    for (const Editor& e : editors) {
        const std::string command(e.word);
        // The bare first word, such as "editor.vfxemit" out of "editor.vfxemit module type", makes
        // the command print its usage line, which is then the expected reply for each refused
        // kind.
        const std::string usage = Console(command.substr(0, command.find(' ')));
        ASSERT_EQ(usage.rfind("usage: ", 0), 0u) << usage;
        for (const Case& c : cases) {
            EXPECT_EQ(Console(command + " " + c.kind), *c.reply ? std::string(c.reply) : usage) << command << " " << c.kind;
            EXPECT_EQ(e.kind(), c.stored) << command << " " << c.kind;
        }
    }
}

TEST_F(VFXFrames, TheWindowMenuOpensEachEditorOnANewUntitledDocument) {
    struct Case {
        const char* entry;
        EditorUiMode mode;
        const char* title;
    };
    for (const Case& c : {Case{"VFX Module", EditorUiMode::VfxModule, "VFX Module   (unsaved)"},
                          Case{"VFX Emitter", EditorUiMode::VfxEmitter, "VFX Emitter   (unsaved)"},
                          Case{"VFX System", EditorUiMode::VfxSystem, "VFX System   (unsaved)"}}) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(ClickText("Window"));
        ASSERT_TRUE(ClickText("Visual Editors"));
        ASSERT_TRUE(ClickText(c.entry));
        Step();
        EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(c.mode));
        EXPECT_NE(FindText(c.title), nullptr);
        ASSERT_TRUE(ClickText("Close"));
        // Close takes effect by the next frame; each round has to end in the level editor, where
        // the next one opens the Window menu again.
        Step();
        EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    }
}

TEST_F(VFXFrames, NewEffectsAssetsOpenTheirEditorsAndAreWrittenAtOnce) {
    const std::string folder = (root / "Content").string();
    struct Case {
        const char* kind;
        const char* file;
        EditorUiMode mode;
    };
    for (const Case& c : {Case{"Particle System", "NewParticleSystem.zorvvfx", EditorUiMode::VfxSystem},
                          Case{"Particle Emitter", "NewEmitter.zorvemit", EditorUiMode::VfxEmitter},
                          Case{"Particle Module", "NewModule.zorvmod", EditorUiMode::VfxModule}}) {
        SCOPED_TRACE(c.kind);
        int index = -1;
        // CreateNewAsset takes a position in this list, so the kind is found by its display name
        // first. If the name is absent, index stays -1 and the assertion below stops the test
        // before it is cast to an unsigned index.
        const auto kinds = GetNewAssetKinds();
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i].displayName == std::string_view(c.kind)) index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        EXPECT_EQ(kinds[static_cast<size_t>(index)].category, std::string_view("Effects"));
        const std::string path = CreateNewAsset(app->Context(), index, folder);
        EXPECT_EQ(path, folder + "/" + c.file);
        EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(c.mode));
        // No save command was given, so the file must come from the creation itself. A missing
        // file would read as empty text, which does not parse to an object.
        EXPECT_TRUE(json::parse(ReadAll(path), nullptr, false).is_object());
        Step();
    }
    // The new system has to load in the runtime just as it was created, with no edit or further
    // save.
    rhi::VFXManager manager;
    EXPECT_NE(manager.LoadSystem(folder + "/NewParticleSystem.zorvvfx"), rhi::kNoVFXSlot);
}

}  // namespace
}  // namespace zorv::editor::frames
