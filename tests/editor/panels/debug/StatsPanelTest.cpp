// The Profiler window: the frame ring and its meter, the graph's scale, the
// GPU pass table with idle passes hidden, how console-variable replies are
// read; then the window in a running editor, its switches reaching the
// console variables and its command.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "editor/panels/debug/StatsPanel.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/World.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor {
namespace {

using rhi::GpuPassTiming;

TEST(StatsPanel, TheRingTakesEveryFrameAndTheFiguresAreTheEditors) {
    StatsPanel panel;
    // The figures are the ones the editor hands over, whatever the ring holds.
    ui::FrameRateMeter rate;
    // A first frame of 0.1 s gives 10 frames per second and 100 ms.
    rate.Update(0.1f);
    // The panel's own frame time is 0.02 s, which would be 50 frames per second. The 10 expected
    // below shows that the figures come from the meter and the time goes only into the ring.
    panel.Update(0.02f, rate);
    EXPECT_FLOAT_EQ(panel.Meter().displayFps, 10.0f);
    EXPECT_FLOAT_EQ(panel.Meter().displayMs, 100.0f);
    EXPECT_EQ(panel.WriteIndex(), 1u);
    for (const float seconds : {0.1f, 0.1f, 0.04f}) {
        rate.Update(seconds);
        panel.Update(seconds, rate);
        // Exact equality, not a tolerance: the panel must pass the meter's figures on without
        // working them out again.
        EXPECT_EQ(panel.Meter().displayMs, rate.displayMs) << seconds;
        EXPECT_EQ(panel.Meter().displayFps, rate.displayFps) << seconds;
    }
    const core::World world;
    const std::vector<std::string> lines = panel.StatLines(world);
    ASSERT_GE(lines.size(), 2u);
    // The expected text is made from the meter's current figures, so the test holds whatever way
    // the meter smooths them.
    char fps[32], ms[32];
    std::snprintf(fps, sizeof fps, "FPS: %.1f", static_cast<double>(rate.displayFps));
    std::snprintf(ms, sizeof ms, "Frame Time: %.3f ms", static_cast<double>(rate.displayMs));
    EXPECT_EQ(lines[0], fps);
    EXPECT_EQ(lines[1], ms);

    // Zero, negative and non-finite times enter the ring (not a number as 0).
    for (const float seconds : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        panel.Update(seconds, rate);
    // Four frames before and four now. None of the odd times is dropped, so each still uses up a
    // slot.
    EXPECT_EQ(panel.WriteIndex(), 8u);
    // Slots 4 to 7 hold the odd times in order, so the negative one is in slot 5 and the one that
    // was not a number in slot 6.
    EXPECT_FLOAT_EQ(panel.FrameTimes()[5], -0.5f);
    EXPECT_FLOAT_EQ(panel.FrameTimes()[6], 0.0f);
    EXPECT_FLOAT_EQ(panel.LastFrameTime(), 0.0f);

    // The graph starts at the oldest frame; the write index wraps after 120.
    for (uint32_t i = 8; i < StatsPanel::kFrameCount + 3; ++i) panel.Update(0.001f * static_cast<float>(i), rate);
    // The loop adds 115 frames, for i from 8 to 122, making 123 in all. 123 - 120 leaves the index
    // at 3, with slots 0 to 2 written a second time.
    EXPECT_EQ(panel.WriteIndex(), 3u);
    const auto graph = panel.GraphValues();
    // Slot 3 still holds the 0.04 s frame from the start of the test. The values are turned from
    // seconds into milliseconds, hence 40.
    EXPECT_FLOAT_EQ(graph.front(), 40.0f) << "slot 3, the oldest frame left";
    EXPECT_FLOAT_EQ(graph[StatsPanel::kFrameCount - 1], 122.0f) << "the newest, in milliseconds";
    // The last three values are the times for i = 120, 121 and 122, so the order runs on across
    // the point where the ring wraps.
    EXPECT_FLOAT_EQ(graph[StatsPanel::kFrameCount - 3], 120.0f);
}

// The top of the graph is 1.5 times the largest value, so a 40 ms spike reaches two thirds of the
// height. Below 1 ms a fixed top takes over, which keeps an idle graph from being blown up to full
// height and avoids a scale of 0.
TEST(StatsPanel, TheGraphIsScaledToHalfAgainItsLargestFrame) {
    struct Case {
        const char* what;
        float largestMs;
        float top;
    };
    // 0.999 and 1 sit on either side of the switch: at exactly 1 ms the largest frame already sets
    // the scale.
    const std::vector<Case> cases = {{"all idle", 0.0f, 25.005f},
                                     {"just under 1 ms", 0.999f, 25.005f},
                                     {"1 ms", 1.0f, 1.5f},
                                     {"a 40 ms spike", 40.0f, 60.0f}};
    for (const Case& c : cases) {
        std::array<float, StatsPanel::kFrameCount> values{};
        // Every other slot holds half the peak and the peak sits at 17, so taking the first or the
        // last value, or an average, would give a wrong top.
        values.fill(c.largestMs * 0.5f);
        values[17] = c.largestMs;
        EXPECT_NEAR(StatsPanel::GraphScaleMax(values), c.top, 1e-4f) << c.what;
    }
}

TEST(StatsPanel, GpuPassesAreListedInOrderIndentedByDepthWithIdleNestedPassesHidden) {
    // Each row is the name, the last, average and largest time, and the depth. "Idle Nested" and
    // "Idle Top" have equal times and differ only in depth, and "Edge" sits exactly on the limit
    // of 0.005.
    const std::vector<GpuPassTiming> passes = {{"Frame", 9.5f, 9.25f, 12.0f, 0},
                                               {"Idle Top", 0.001f, 0.001f, 0.002f, 0},
                                               {"Idle Nested", 0.001f, 0.001f, 0.002f, 1},
                                               {"Deep", 1.0f, 0.5f, 2.25f, 3},
                                               {"Edge", 0.005f, 0.005f, 0.005f, 2}};
    // Each level of depth indents by two spaces taken out of the name column, so the numbers stay
    // lined up: "Deep" at depth 3 begins six spaces in, yet its times start in the same column as
    // those of "Frame".
    const std::string header = "pass (ms)                 last     avg     max";
    const std::string frame = "Frame                    9.500   9.250  12.000";
    const std::string idleTop = "Idle Top                 0.001   0.001   0.002";
    const std::string idleNested = "  Idle Nested            0.001   0.001   0.002";
    const std::string deep = "      Deep               1.000   0.500   2.250";
    const std::string edge = "    Edge                 0.005   0.005   0.005";
    // With hiding on, only the nested idle pass goes. The idle one at depth 0 stays, and so does
    // 0.005 at depth 2, because the limit itself does not count as idle.
    EXPECT_EQ(StatsPanel::GpuPassLines(passes, true), (std::vector<std::string>{header, frame, idleTop, deep, edge}));
    EXPECT_EQ(StatsPanel::GpuPassLines(passes, false),
              (std::vector<std::string>{header, frame, idleTop, idleNested, deep, edge}));
    // A depth deeper than the name column stays inside the line's buffer.
    const std::vector<std::string> lines = StatsPanel::GpuPassLines({{std::string(300, 'x'), 1.0f, 1.0f, 1.0f, 255}}, true);
    ASSERT_EQ(lines.size(), 2u);
    // Depth 255 asks for 510 spaces, far more than the line can hold. It is cut at 127 characters,
    // and the name is pushed out entirely.
    EXPECT_EQ(lines[1].size(), 127u);
    EXPECT_EQ(lines[1].find_first_not_of(' '), std::string::npos) << "all indent at depth 255";
}

TEST(StatsPanel, ConsoleRepliesGiveTheirValueAndOnlyNumbersMakeSliders) {
    struct ReplyCase {
        const char* reply;
        const char* value;
    };
    // The value is all that follows the first " = ", so "a = b = c" gives "b = c". The spaces
    // belong to the separator: "=1" has none and gives nothing, just like an error reply.
    for (const ReplyCase& c : std::vector<ReplyCase>{{"r.ssao = 1", "1"},
                                                     {"r.fog.density = 0.008000", "0.008000"},
                                                     {"a = b = c", "b = c"},
                                                     {"r.x = ", ""},
                                                     {" = ", ""},
                                                     {"=1", ""},
                                                     {"Unknown command: r.ssao", ""},
                                                     {"", ""}}) {
        EXPECT_EQ(StatsPanel::ValueOfReply(c.reply), c.value) << c.reply;
    }
    struct NumberCase {
        const char* text;
        std::optional<float> number;
    };
    // Leading digits are enough, so "12abc" is 12. Text without a number, a value too large for a
    // float, nan and inf give no number, and so no slider.
    for (const NumberCase& c : std::vector<NumberCase>{{"0.008000", 0.008f},
                                                       {"12abc", 12.0f},
                                                       {"-3", -3.0f},
                                                       {"abc", std::nullopt},
                                                       {"", std::nullopt},
                                                       {"1e60", std::nullopt},
                                                       {"nan", std::nullopt},
                                                       {"inf", std::nullopt}}) {
        EXPECT_EQ(StatsPanel::SliderNumber(c.text), c.number) << c.text;
    }
}

// Console variables standing in for the renderer's: each line that sets one is kept.
class FakeVariables {
public:
    // Registers one console command for each variable. Without arguments it answers "name =
    // value"; with one it stores the first argument and then answers the same way. A name left out
    // of the map stays unknown to the console.
    explicit FakeVariables(std::map<std::string, std::string> values) : m_values(std::move(values)) {
        for (const auto& [name, value] : m_values) {
            // The name is copied into the handler, but the object is held by pointer, so it must
            // stay where it is for as long as the commands are registered.
            core::ConsoleSystem::Instance().RegisterCommand(name, "test", [this, name = name](const std::vector<std::string>& args) {
                if (!args.empty()) {
                    // Only lines with a value are kept. The panel also reads the variables, and
                    // those reads would otherwise fill the list.
                    setLines.push_back(name + " " + args[0]);
                    m_values[name] = args[0];
                }
                return name + " = " + m_values[name];
            });
        }
    }
    // The console is shared by the whole test program, so the commands must go before the object
    // their handlers point to does.
    ~FakeVariables() {
        for (const auto& [name, value] : m_values) core::ConsoleSystem::Instance().UnregisterCommand(name);
    }
    // Changes a value behind the panel's back, without a console line and so without an entry in
    // setLines. A new name would get a value but no command.
    std::string& operator[](const std::string& name) { return m_values[name]; }
    std::vector<std::string> setLines;

private:
    std::map<std::string, std::string> m_values;
};

class ProfilerWindow : public frames::EditorFrames {
protected:
    StatsPanel& Panel() {
        auto* panel = app->Registry().FindPanelAs<StatsPanel>("Profiler");
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Looks for a whole label among the last frame's texts, by the GUI tests' own matching rule.
    bool Drawn(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (ui::test::ShowsLabel(t->text, text)) return true;
        }
        return false;
    }
    // For rows whose numbers differ from run to run: only the beginning has to match.
    bool DrawnStartingWith(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.starts_with(text)) return true;
        }
        return false;
    }
};

TEST_F(ProfilerWindow, TheWindowDrawsItsFiguresAndItsSwitchesRunTheirConsoleLines) {
    height = 1400.0f;  // room for every section at once
    // "r.dof" at 2 and a focus of "junk" are chosen to keep the Focus Distance slider away, first
    // by the switch and then by the value. Variables such as motion blur are left out, so they do
    // not answer.
    FakeVariables variables({{"r.ssao", "0"}, {"r.ssr", "1"}, {"r.fog", "0"}, {"r.fog.density", "0.008000"},
                             {"r.dof", "2"}, {"r.dof.focus", "junk"}, {"r.taa", "1"}});
    ASSERT_TRUE(app->ShowPanel("Profiler", "Details"));
    Step();
    EXPECT_TRUE(DrawnStartingWith("FPS: "));
    EXPECT_TRUE(DrawnStartingWith("Frame Time: "));
    // The expected counts are read from the world after the frame, so the test does not depend on
    // how many entities the editor makes.
    const std::string counts =
        "Entities: " + std::to_string(world.GetEntityCount()) + "  Archetypes: " + std::to_string(world.GetArchetypeCount());
    EXPECT_TRUE(Drawn(counts)) << counts;
    EXPECT_FALSE(Drawn("GPU Passes")) << "no timings source";
    for (const char* closed : {"SSAO", "NavMesh Wireframe"}) EXPECT_FALSE(Drawn(closed)) << "sections start closed";

    // Debug Visualization holds the wireframe switch.
    ASSERT_TRUE(ClickText("Debug Visualization"));
    ASSERT_TRUE(Drawn("NavMesh Wireframe"));
    ASSERT_TRUE(ClickText("NavMesh Wireframe"));
    EXPECT_TRUE(Panel().NavMeshWireframe());

    // Only variables that answer get a box; sliders only under a switch reading exactly 1.
    ASSERT_TRUE(ClickText("Post-Processing"));
    for (const char* label : {"SSAO", "SSR (Reflections)", "Volumetric Fog", "Depth of Field", "TAA"}) EXPECT_TRUE(Drawn(label)) << label;
    // The first three have no variable. Fog Density is held back because r.fog reads 0, and the
    // focus sliders because r.dof reads 2, which is not exactly 1.
    for (const char* label : {"Motion Blur", "Chromatic Aberration", "Contact Shadows", "Fog Density", "Focus Distance",
                              "Focus Range"})
        EXPECT_FALSE(Drawn(label)) << label;
    ASSERT_TRUE(ClickText("SSAO"));
    ASSERT_TRUE(ClickText("SSR (Reflections)"));
    ASSERT_TRUE(ClickText("Volumetric Fog"));
    // Each click sends the opposite of the current value: 0 to 1, 1 to 0, 0 to 1. The exact list
    // also shows that drawing the window sets nothing.
    EXPECT_EQ(variables.setLines, (std::vector<std::string>{"r.ssao 1", "r.ssr 0", "r.fog 1"}));
    Step();
    EXPECT_TRUE(Drawn("Fog Density")) << "r.fog now reads 1";
    variables["r.dof"] = "1";
    variables["r.dof.focus"] = "12.5";
    // The panel reads the variables again when it draws, so values changed elsewhere show up in
    // the next frame.
    Step();
    EXPECT_TRUE(Drawn("Focus Distance"));
    EXPECT_FALSE(Drawn("Focus Range")) << "r.dof.range does not answer";
    EXPECT_EQ(frames::Console("r.ssao"), "r.ssao = 1");

    // The command reads and sets through the same lines.
    EXPECT_EQ(frames::Console("editor.profiler post"),
              "SSAO=on | SSR (Reflections)=off | Volumetric Fog=on | Depth of Field=on | TAA=on | Fog Density=0.008000 | "
              "Focus Distance=12.5");
    // The reply is the variable's own answer, and "off" has been turned into 0 on the way.
    EXPECT_EQ(frames::Console("editor.profiler switch r.taa off"), "r.taa = 0");
    // r.ca is a switch the panel knows but nothing answers for it, while r.bloom in the next line
    // is not among the panel's switches. The two get different replies.
    EXPECT_EQ(frames::Console("editor.profiler switch r.ca on"), "no variable r.ca");
    EXPECT_EQ(frames::Console("editor.profiler switch r.bloom on"), "no switch r.bloom");
    // 0.5 is above the slider's range and is brought down to its top, 0.2, before being sent with
    // six decimals.
    EXPECT_EQ(frames::Console("editor.profiler slider r.fog.density 0.5"), "r.fog.density = 0.200000") << "kept in range";
    EXPECT_EQ(frames::Console("editor.profiler slider r.fog.density abc"), "not a number: abc");
    // The command follows the window's rule: no variable answers for r.dof.range, so its slider is
    // not shown and cannot be set.
    EXPECT_EQ(frames::Console("editor.profiler slider r.dof.range 3"), "Focus Range is not shown");
    // The same flag that the click on the box turned on above.
    EXPECT_EQ(frames::Console("editor.profiler navmesh off"), "NavMesh Wireframe off");
    EXPECT_FALSE(Panel().NavMeshWireframe());
    EXPECT_EQ(frames::Console("editor.profiler gpu"), "no GPU timings source");
    EXPECT_TRUE(frames::Console("editor.profiler frobnicate").starts_with("usage: editor.profiler"));
    EXPECT_TRUE(frames::Console("editor.profiler stats").starts_with("FPS: "));
}

// A renderer that reports the pass timings `rows`.
class ProfilerWithRenderer : public ProfilerWindow {
protected:
    void SetUp() override {
        // The renderer is put in place before the base SetUp runs, so the services already have it
        // by then. The lambda reads the rows anew at each call, so a test can change them between
        // frames.
        engineServices.renderer = std::make_shared<zorv::test::FakeRenderer>([this] { return rows; });
        ProfilerWindow::SetUp();
    }
    // Empty at first, which stands for a renderer that has no timings yet.
    std::vector<GpuPassTiming> rows;
};

TEST_F(ProfilerWithRenderer, GpuPassesShowTheRenderersRowsOrWhyThereAreNone) {
    height = 1400.0f;
    ASSERT_TRUE(app->ShowPanel("Profiler", "Details"));
    ASSERT_TRUE(ClickText("GPU Passes"));
    // A renderer without rows gets a message of its own, different from the reply when there is no
    // timings source at all. The switch for idle passes is hidden, as there is nothing to filter.
    EXPECT_TRUE(Drawn(StatsPanel::kNoGpuTimings));
    EXPECT_FALSE(Drawn("Hide idle passes"));
    EXPECT_EQ(frames::Console("editor.profiler gpu"), StatsPanel::kNoGpuTimings);

    // Shadows is nested and its times are close to 0, so it counts as idle. Scene has the same
    // depth but takes 3 ms and stays.
    rows = {{"Frame", 5.0f, 5.0f, 6.0f, 0}, {"Shadows", 0.0f, 0.001f, 0.0f, 1}, {"Scene", 3.0f, 3.0f, 3.0f, 1}};
    Step();
    EXPECT_FALSE(Drawn(StatsPanel::kNoGpuTimings));
    EXPECT_TRUE(DrawnStartingWith("  Scene "));
    EXPECT_FALSE(DrawnStartingWith("  Shadows ")) << "idle passes are hidden at first";
    ASSERT_TRUE(ClickText("Hide idle passes"));
    EXPECT_FALSE(Panel().HideIdlePasses());
    // No Step() is needed after the click, as the frame left behind by the click helper already
    // shows the new setting.
    EXPECT_TRUE(DrawnStartingWith("  Shadows "));
    EXPECT_EQ(frames::Console("editor.profiler hideidle on"), "Hide idle passes on");
    // The command prints the same lines as the window, joined by " | ", and follows the same
    // switch: Shadows is gone again once hiding is back on.
    EXPECT_EQ(frames::Console("editor.profiler gpu"),
              "pass (ms)                 last     avg     max | Frame                    5.000   5.000   6.000 | "
              "  Scene                  3.000   3.000   3.000");
}

}  // namespace
}  // namespace zorv::editor
