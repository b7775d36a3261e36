// The property widgets the VFX editors share, drawn frame by frame on plain
// records: which widgets a module kind shows, the key editors' defaults, adds
// and removals, the combos, and the clamps a drag cannot get past.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tools/effects/VFXPropertyPanels.h"
#include "effects/VFXAsset.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

using rhi::VFXEmitterDef;
using rhi::VFXModule;
namespace M = rhi::VFXModuleType;

// The widgets are rebuilt every frame from the record, so a click or a drag is a series of draws
// on the same record. The two counters add up over all those frames, and a test sets them back to
// zero before it measures something new.
class VFXPanels : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        // Set after the base class's SetUp, so this size holds whatever that put there. The
        // helpers below open their window with it, tall enough for the long key lists.
        width = 900.0f;
        height = 1400.0f;
    }
    // One frame of the panel inside a window, counting the calls of onChanged.
    void DrawModule(VFXModule& m) {
        Frame([&] {
            gui.Begin("##panel", {0.0f, 0.0f, width, height}, 1 | 2);
            // The combo and the fields share one counter, so changes totals the edits made through
            // either of them.
            DrawVFXModuleTypeCombo(gui, m, [this] { ++changes; });
            DrawVFXModuleProperties(gui, m, [this] { ++changes; });
            gui.End();
        });
    }
    void DrawRenderer(VFXEmitterDef& e) {
        Frame([&] {
            gui.Begin("##panel", {0.0f, 0.0f, width, height}, 1 | 2);
            DrawVFXRendererProperties(gui, e, [this] { ++changes; });
            gui.End();
        });
    }
    void DrawSettings(VFXEmitterDef& e) {
        Frame([&] {
            gui.Begin("##panel", {0.0f, 0.0f, width, height}, 1 | 2);
            // The settings panel has a second callback for edits that need the effect restarted,
            // and it is counted apart from the ordinary changes.
            DrawVFXEmitterSettings(gui, e, [this] { ++changes; }, [this] { ++restarts; });
            gui.End();
        });
    }
    // The text drawn right after a row's label: the field's value.
    const ui::TextCmd* ValueAfter(std::string_view label) const {
        // Relies on a row drawing its label before its value. The first match wins, and the result
        // is null when the label is missing or is the last text of the frame.
        const std::vector<const ui::TextCmd*> texts = Texts();
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i]->text == label) return texts[i + 1];
        return nullptr;
    }
    // Press on the label's field, move the mouse by dx in one frame, release.
    template <typename Draw>
    void DragField(std::string_view label, float dx, Draw draw) {
        // The text must have been drawn once before its position can be looked up.
        draw();
        const ui::TextCmd* value = ValueAfter(label);
        // ASSERT returns from this helper only. The calling test carries on and fails again on its
        // own expectation.
        ASSERT_NE(value, nullptr) << label;
        // One pixel in and half the text's height down is a point on the value itself. The draw
        // that follows lets the field see the mouse over it before the button goes down.
        MoveMouse(value->position.x + 1.0f, value->position.y + value->size * 0.5f);
        draw();
        Press();
        draw();
        // The movement is reported for a single frame and cleared before the release, otherwise
        // the last draw would apply it a second time.
        next.mouseDeltaX = dx;
        MoveMouse(next.mouseX + dx, next.mouseY);
        draw();
        next.mouseDeltaX = 0.0f;
        Release();
        draw();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const ui::TextCmd* t : Texts()) out.push_back(t->text);
        return out;
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    int changes = 0;
    int restarts = 0;
};

TEST_F(VFXPanels, EachKindShowsItsOwnFieldsAndAnUnknownKindNone) {
    struct Case {
        uint8_t kind;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    };
    // The gradient and curve kinds are left out, because their first draw writes default keys and
    // reports a change, which the zero expected at the end of each row forbids.
    const Case cases[] = {
        {M::InitialPosition, {"Min X", "Min Z", "Max Y"}, {"Size", "Seconds"}},
        {M::InitialColor, {"R", "G", "B", "A"}, {"Min X"}},
        {M::Gravity, {"Y accel"}, {"Drag"}},
        {M::ColorOverLife, {"Start", "End", "R", "A"}, {"Y accel"}},
        {M::Vortex, {"Axis direction", "Axis origin", "Origin Z", "Falloff radius (0=infinite)"}, {"Target X"}},
        {M::AlignToVelocity, {"(no params \xE2\x80\x94 rotation locked to XZ velocity)"}, {"Strength"}},
        {M::SpawnOnDeath, {"Child emitter index", "Burst count", "(fires at end-of-life; spawns into child at dying position)"}, {}},
        {M::SpawnOnCollision, {"Inherit velocity (scale)", "(fires when CollideWith* sets collidedThisFrame)"}, {}},
        {M::CollideWithSphere, {"Sphere center", "Radius", "(bounces particles off the sphere surface)"}, {"Plane Y"}},
        {23, {}, {"Min X", "Size", "Seconds", "Strength", "Radius"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        VFXModule m;
        m.type = c.kind;
        changes = 0;
        DrawModule(m);
        for (const std::string& text : c.shown) EXPECT_TRUE(Shows(text)) << text;
        for (const std::string& text : c.hidden) EXPECT_FALSE(Shows(text)) << text;
        // Drawing alone must not count as an edit, or merely selecting a module would mark its
        // asset as modified.
        EXPECT_EQ(changes, 0);
    }
    // The combo's face names the kind; an unknown one reads "?".
    VFXModule unknown;
    unknown.type = 40;
    DrawModule(unknown);
    EXPECT_TRUE(Shows("?"));
}

TEST_F(VFXPanels, ChoosingAKindKeepsEverySlotAndChoosingTheSameOneStillCountsAsAnEdit) {
    // The kinds share the same storage slots. All of them get distinct values here, so that a slot
    // reset or swapped by the switch would show.
    VFXModule m;
    m.type = M::InitialPosition;
    m.vecA = {-1.0f, 2.0f, -3.0f};
    m.vecB = {4.0f, 5.0f, 6.0f};
    m.scalarA = 7.0f;
    ASSERT_TRUE(ClickLastText("Initial Position", [&] { DrawModule(m); }));
    // The first click opens the list and this one picks from it.
    ASSERT_TRUE(ClickLastText("Initial Velocity", [&] { DrawModule(m); }));
    EXPECT_EQ(m.type, M::InitialVelocity);
    EXPECT_EQ(m.vecA, glm::vec3(-1.0f, 2.0f, -3.0f));
    EXPECT_EQ(m.vecB, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(m.scalarA, 7.0f);
    EXPECT_EQ(changes, 1);
    DrawModule(m);
    EXPECT_TRUE(Shows("Max Z"));

    VFXEmitterDef e;
    e.renderer = rhi::VFXRendererType::Mesh;
    changes = 0;
    ASSERT_TRUE(ClickLastText("Mesh", [&] { DrawRenderer(e); }));
    // With the list open, both the combo's face and the entry read "Mesh". The entry is drawn
    // later, so the last match is the one to click.
    ASSERT_TRUE(ClickLastText("Mesh", [&] { DrawRenderer(e); }));
    EXPECT_EQ(e.renderer, rhi::VFXRendererType::Mesh);
    // Opening the list is not an edit. Picking an entry is, even when it equals the current value.
    EXPECT_EQ(changes, 1);
}

TEST_F(VFXPanels, AnEmptyGradientOrCurveGetsItsDefaultKeysOnItsFirstDraw) {
    VFXModule gradient;
    gradient.type = M::ColorByGradient;
    DrawModule(gradient);
    // The draw itself fills in the keys and reports it through onChanged, so the owner learns that
    // the record has changed without any input.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(gradient.keyTimes, (std::vector<float>{0.0f, 1.0f}));
    ASSERT_EQ(gradient.keyValues.size(), 2u);
    // The default gradient ends in white with alpha 0, so particles fade out.
    EXPECT_EQ(gradient.keyValues[1], glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    DrawModule(gradient);
    EXPECT_EQ(changes, 1);  // only once
    // Labels count from zero, so "Time 1" belongs to the second and last of the two keys.
    EXPECT_TRUE(Shows("Time 1"));
    EXPECT_TRUE(Shows("A1"));

    VFXModule curve;
    curve.type = M::SizeByCurve;
    changes = 0;
    DrawModule(curve);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(curve.keyTimes, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    ASSERT_EQ(curve.keyValues.size(), 3u);
    EXPECT_FLOAT_EQ(curve.keyValues[1].x, 0.3f);
    EXPECT_TRUE(Shows("Size 2"));
}

TEST_F(VFXPanels, AddedStopsStopAtOneAndARemovedKeyShiftsTheLaterOnesDown) {
    VFXModule m;
    m.type = M::ColorByGradient;
    m.keyTimes = {0.0f, 0.5f, 0.95f};
    m.keyValues = {glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)};
    ASSERT_TRUE(ClickLastText("+ Stop", [&] { DrawModule(m); }));
    ASSERT_TRUE(ClickLastText("+ Stop", [&] { DrawModule(m); }));
    // The first added stop would pass 1 and is held there, and the next lands on the same time.
    // Equal times are allowed, and the new keys repeat the last colour.
    EXPECT_EQ(m.keyTimes, (std::vector<float>{0.0f, 0.5f, 0.95f, 1.0f, 1.0f}));
    EXPECT_EQ(m.keyValues.back(), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));

    // Each row's remove button reads "X"; the second one removes key 1.
    DrawModule(m);
    std::vector<const ui::TextCmd*> removes;
    for (const ui::TextCmd* t : Texts())
        if (t->text == "X") removes.push_back(t);
    // Five keys give five buttons. The ASSERT also protects the index used next.
    ASSERT_EQ(removes.size(), 5u);
    ClickOn(*removes[1], [&] { DrawModule(m); });
    EXPECT_EQ(m.keyTimes, (std::vector<float>{0.0f, 0.95f, 1.0f, 1.0f}));
    // Key 1 was green and is now blue, which shows that times and values are erased together.
    // Erasing from one list only would pair every later time with the wrong colour.
    EXPECT_EQ(m.keyValues[1], glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));

    // Lists of different lengths show only the pairs.
    m.keyTimes.resize(2);
    // Two times against four values leave two rows, indices 0 and 1. Going by the longer list
    // would read past the end of the shorter one.
    DrawModule(m);
    EXPECT_TRUE(Shows("Time 1"));
    EXPECT_FALSE(Shows("Time 2"));
}

TEST_F(VFXPanels, DragsStopAtTheStoredClamps) {
    struct Case {
        const char* name;
        uint8_t renderer;
        const char* label;
        float dx;
        uint32_t expected;
    };
    // The comparison is unsigned: a handle of -5 would read as 4294967291, so the stop at zero
    // must come before the value is stored.
    const Case cases[] = {
        {"trail up", rhi::VFXRendererType::Ribbon, "Trail length", 70.0f, 64},
        {"trail down", rhi::VFXRendererType::Ribbon, "Trail length", -40.0f, 2},
        {"mesh handle below zero", rhi::VFXRendererType::Mesh, "Mesh handle", -5.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VFXEmitterDef e;
        e.renderer = c.renderer;
        DragField(c.label, c.dx, [&] { DrawRenderer(e); });
        EXPECT_EQ(c.renderer == rhi::VFXRendererType::Ribbon ? e.ribbonTrailLength : e.meshHandle, c.expected);
    }

    // A burst count shows its whole part and is never stored below zero.
    VFXModule m;
    m.type = M::SpawnOnDeath;
    // The slot is a float, and 2.9 tells truncation from rounding: the field must read 2 and not
    // 3.
    m.scalarA = 2.9f;
    DrawModule(m);
    ASSERT_NE(ValueAfter("Burst count"), nullptr);
    EXPECT_EQ(ValueAfter("Burst count")->text, "2");
    DragField("Burst count", -5.0f, [&] { DrawModule(m); });
    EXPECT_EQ(m.scalarA, 0.0f);
    DragField("Child emitter index", -3.0f, [&] { DrawModule(m); });
    EXPECT_EQ(m.intA, 0);
    // Starts from the 0 left by the drag before, at one step per pixel, so 12 pixels give 12.
    DragField("Child emitter index", 12.0f, [&] { DrawModule(m); });
    EXPECT_EQ(m.intA, 12);  // no check against the emitter list
}

TEST_F(VFXPanels, MaxParticlesStaysBetweenOneAndAPoolsCeiling) {
    VFXEmitterDef e;
    e.maxParticles = 4;
    // One pixel is worth 16 particles here, so 10 pixels take 160 from 4 and the result stops at
    // 1.
    DragField("Max particles", -10.0f, [&] { DrawSettings(e); });
    EXPECT_EQ(e.maxParticles, 1u);
    // A lower bound, since the number of restart calls during one drag is not part of the rule.
    EXPECT_GE(restarts, 1);
    e.maxParticles = rhi::kMaxVFXEmitterParticles - 16;
    // Starts 16 below the ceiling and asks for 1600 more, so all but the first pixel has to be cut
    // off.
    DragField("Max particles", 100.0f, [&] { DrawSettings(e); });
    EXPECT_EQ(e.maxParticles, rhi::kMaxVFXEmitterParticles);
    // A value past the ceiling (a record built in code) drags down from the ceiling.
    e.maxParticles = 4000000000u;
    // 4000000000 does not fit a signed 32-bit integer. Read as one it would be negative, and the
    // drag would end at 1 instead of one step below the ceiling.
    DragField("Max particles", -1.0f, [&] { DrawSettings(e); });
    EXPECT_EQ(e.maxParticles, rhi::kMaxVFXEmitterParticles - 16);
}

}  // namespace
}  // namespace zorv::editor
