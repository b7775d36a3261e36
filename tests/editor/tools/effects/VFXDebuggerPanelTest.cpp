// The Particle Debugger inside the running editor: the VFX manager's running
// systems with their owners and counts, the filter, Pause/Resume keeping the
// owner's VFX component in step, Reset and Select; no manager, no systems.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/shell/scene/EntitySelection.h"
#include "editor/tools/effects/VFXDebuggerPanel.h"
#include "effects/VFXManager.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/FixedText.h"

namespace zorv::editor::frames {
namespace {

// Plays particle systems in a manager the fixture owns and checks that the panel's texts, buttons
// and console commands agree with it. The source callback hands the editor this manager, or null
// when withManager is false. Owner ties an entity to a playing slot through
// VFXComponent::instance; from that link a row takes its name, Select its target and Pause the
// component to switch. A system is therefore spawned before its owner is made.
class VFXDebuggerFrames : public EditorFrames {
protected:
    void SetUp() override {
        // Set ahead of the base set-up, so it is in place for everything built there; withManager
        // is read at each call, not captured as a value.
        vfxSource = [this] { return withManager ? &vfx : nullptr; };
        EditorFrames::SetUp();
    }
    void Show() {
        // A failed assertion here returns from Show only; the calling test is marked failed but
        // runs on.
        ASSERT_TRUE(app->ShowPanel("Particle Debugger", "Details"));
        Step();
    }
    // A code-registered system of two emitters (the second unnamed), spawned at `at`.
    uint32_t Spawn(const glm::vec3& at) {
        rhi::VFXSystemAsset asset;
        rhi::VFXEmitterDef e;
        e.name = "Smoke";
        e.spawnRate = 120.0f;
        asset.emitters.push_back(e);
        // push_back copied the first emitter, so changing `e` now shapes only the second one. Its
        // zero rate leaves every living particle to Smoke.
        e.name.clear();
        e.spawnRate = 0.0f;
        asset.emitters.push_back(e);
        return vfx.SpawnInstance(vfx.RegisterSystem(asset), at);
    }
    EntityID Owner(const char* name, uint32_t instance) {
        const EntityID e = world.CreateEntity();
        NameComponent n;
        core::CopyText(n.name, name);
        world.AddComponent(e, n);
        VFXComponent c;
        c.instance = instance;
        world.AddComponent(e, c);
        return e;
    }
    rhi::VFXManager vfx;
    bool withManager = true;
};

TEST_F(VFXDebuggerFrames, WithoutSystemsItExplainsWhereTheyComeFrom) {
    Show();
    EXPECT_NE(FindText("0 systems, 0 particles"), nullptr);
    EXPECT_NE(FindText("No particle systems are playing."), nullptr);
    EXPECT_EQ(Console("editor.vfxdebug list"), "no systems listed");
}

TEST_F(VFXDebuggerFrames, RunningSystemsAreListedByOwnerAndAssetAndTheFilterNarrowsThem) {
    const uint32_t owned = Spawn({1.0f, 2.0f, 3.0f});
    const uint32_t loose = Spawn({0.0f, 0.0f, 0.0f});
    const uint32_t gone = Spawn({0.0f, 0.0f, 0.0f});
    vfx.DestroyInstance(gone);  // a free slot among used ones leaves no row
    const uint32_t last = Spawn({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(last, gone);  // reused
    const EntityID torch = Owner("Torch", owned);
    // Six ticks make 0.1 s, about 12 particles at 120 per second.
    for (int i = 0; i < 6; ++i) vfx.Tick(1.0f / 60.0f);
    Show();
    // Read after Show's frame and not fixed at 12. One count stands for three systems, since they
    // share a definition and an age.
    const uint32_t alive = vfx.GetRuntime(owned)->GetAliveCount();
    ASSERT_GT(alive, 0u);
    EXPECT_NE(FindText(std::to_string(3) + " systems, " + std::to_string(3 * alive) + " particles"), nullptr);
    EXPECT_NE(FindText("Torch - (registered by code)   (" + std::to_string(alive) + " alive)"), nullptr);
    EXPECT_NE(FindText("(spawned by code) - (registered by code)   (" + std::to_string(alive) + " alive)"), nullptr);

    struct Case {
        const char* filter;
        size_t rows;
    };
    // The filter is case-sensitive ("torch" finds nothing) and ignores the count part of a row, or
    // "alive" would match all three.
    for (const Case& c : {Case{"", 3}, Case{"Torch", 1}, Case{"spawned", 2}, Case{"alive", 0}, Case{"torch", 0}}) {
        EXPECT_EQ(Console(std::string("editor.vfxdebug filter ") + c.filter).rfind("filter", 0), 0u);
        const std::string list = Console("editor.vfxdebug list");
        // Rows are joined by '|', so two separators mean three rows; the empty list is a sentence
        // and needs its own branch.
        const size_t rows = list == "no systems listed" ? 0 : std::count(list.begin(), list.end(), '|') + 1;
        EXPECT_EQ(rows, c.rows) << c.filter << ": " << list;
    }
    (void)Console("editor.vfxdebug filter");

    // Open the owned system's header: its buttons, position and emitters.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text.rfind("Torch - ", 0) == 0; }, [this] { Step(); }));
    // The opened header's contents are looked up only after one more frame has drawn them.
    Step();
    EXPECT_NE(FindText("Position (1.0, 2.0, 3.0)"), nullptr);
    EXPECT_NE(FindText("  Emitter 1: 0 alive"), nullptr) << "an unnamed emitter";
    ASSERT_TRUE(ClickText("Pause"));
    EXPECT_TRUE(vfx.GetRuntime(owned)->paused);
    EXPECT_FALSE(world.GetComponent<VFXComponent>(torch).active);
    // Redraws the button, whose caption has to turn from Pause to Resume before it can be clicked
    // by that name.
    Step();
    ASSERT_TRUE(ClickText("Resume"));
    EXPECT_FALSE(vfx.GetRuntime(owned)->paused);
    EXPECT_TRUE(world.GetComponent<VFXComponent>(torch).active);
    ASSERT_TRUE(ClickText("Reset"));
    EXPECT_EQ(vfx.GetRuntime(owned)->GetAliveCount(), 0u);
    ASSERT_TRUE(ClickText("Select"));
    EXPECT_EQ(app->Selection().Primary(), torch);

    // An unowned system pauses alone and cannot be selected.
    EXPECT_EQ(Console("editor.vfxdebug pause " + std::to_string(loose)), "paused " + std::to_string(loose));
    EXPECT_EQ(Console("editor.vfxdebug select " + std::to_string(loose)),
              "editor.vfxdebug: slot " + std::to_string(loose) + " has no owner");
    EXPECT_EQ(Console("editor.vfxdebug pause 99"), "editor.vfxdebug: no system plays in slot 99");
}

class VFXDebuggerHeadless : public VFXDebuggerFrames {
protected:
    void SetUp() override {
        // Cleared first, so the source callback answers null from its very first call.
        withManager = false;
        VFXDebuggerFrames::SetUp();
    }
};

TEST_F(VFXDebuggerHeadless, WithoutAManagerItSaysSoAndNothingElse) {
    Show();
    EXPECT_NE(FindText("No VFX manager (the renderer is not running)."), nullptr);
    // A missing manager must not look like an idle one, which shows this zero count.
    EXPECT_EQ(FindText("0 systems, 0 particles"), nullptr);
    EXPECT_EQ(Console("editor.vfxdebug list"), "editor.vfxdebug: no VFX manager (the renderer is not running)");
}

}  // namespace
}  // namespace zorv::editor::frames
