// The Mobile Preview window: tier changes and defaults, the preview applying a
// profile's console lines and putting the previous values back, the estimate
// and validation it draws, and its "editor.mobile" command, over console
// variables that stand in for the renderer's.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/MobileDeviceProfiles.h"
#include "editor/project/MobilePreviewPanel.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using platform::MobileTier;
using Saved = std::vector<std::pair<std::string, std::string>>;

constexpr MobileTier kTiers[] = {MobileTier::Low, MobileTier::Medium, MobileTier::High};
// Left unregistered, as a renderer without that feature would.
constexpr const char* kUnknown = "r.dither";

// A line is a name, a space and a value: "r.renderScale 0.50" splits into "r.renderScale" and
// "0.50". Without a space both helpers return the whole line.
std::string NameOf(const std::string& line) { return line.substr(0, line.find(' ')); }
std::string ValueOf(const std::string& line) { return line.substr(line.find(' ') + 1); }

// Every variable the tiers' lines name, holding "1" (the scale "1.00"); one
// answers with a second line after its value, as a chatty command might.
class FakeRendererVariables {
public:
    // The tiers' lines share names, and the set makes sure that each one is registered once.
    FakeRendererVariables() {
        for (MobileTier tier : kTiers) {
            for (const std::string& line : platform::MobileRenderProfileToCVars(platform::GetMobileRenderProfile(tier))) {
                if (NameOf(line) != kUnknown) names.insert(NameOf(line));
            }
        }
        for (const std::string& name : names) {
            values[name] = name == "r.renderScale" ? "1.00" : "1";
            // With an argument the command stores it, and either way it answers "name = value",
            // the form from which the panel's saved value has to be read. The handler keeps a
            // pointer to this object, which must therefore stay in place while the command is
            // registered.
            core::ConsoleSystem::Instance().RegisterCommand(name, "test", [this, name](const std::vector<std::string>& args) {
                if (!args.empty()) values[name] = args[0];
                return name + " = " + values[name] + (name == "r.vsm" ? "\n(atlas)" : "");
            });
        }
        // Taken once every variable has its first value; the tests compare against this copy to
        // prove that nothing stayed changed.
        original = values;
    }
    // The console is shared by the whole process, so a command left behind would call into a
    // destroyed object in a later test.
    ~FakeRendererVariables() {
        for (const std::string& name : names) core::ConsoleSystem::Instance().UnregisterCommand(name);
    }
    std::set<std::string> names;
    std::map<std::string, std::string> values;
    std::map<std::string, std::string> original;
};

// Members are destroyed in reverse order, so the variables are registered before the panel exists
// and still answer while it goes away.
class MobilePreview : public ::testing::Test {
protected:
    FakeRendererVariables vars;
    MobilePreviewPanel panel;
};

// One panel and one set of variables go through all three tiers, so each tier also depends on the
// one before having put everything back.
TEST_F(MobilePreview, EachTiersPreviewAppliesItsLinesAndStopPutsBackEveryPreviousValue) {
    for (MobileTier tier : kTiers) {
        SCOPED_TRACE(platform::MobileTierName(tier));
        panel.SetTier(tier);
        panel.StartPreview();
        ASSERT_TRUE(panel.Previewing());
        Saved expectedSaved;
        for (const std::string& line : platform::MobileRenderProfileToCVars(platform::GetMobileRenderProfile(tier))) {
            const std::string name = NameOf(line);
            if (name == kUnknown) continue;
            EXPECT_EQ(vars.values[name], ValueOf(line)) << line;
            // Collected in the order of the profile's lines, so the comparison below fixes the
            // order of the saved values as well. For r.vsm the expected value is "1", without the
            // "(atlas)" line of its reply.
            expectedSaved.emplace_back(name, vars.original[name]);
        }
        EXPECT_EQ(panel.SavedValues(), expectedSaved) << "the unknown variable is not kept, a reply's later lines neither";
        panel.StopPreview();
        EXPECT_FALSE(panel.Previewing());
        // Comparing the whole map also catches a variable that was changed without being saved.
        EXPECT_EQ(vars.values, vars.original);
    }
}

// Saving again over a running preview would record Medium's 0.67 as the scale to return to, and
// stopping would then leave it there instead of 1.00.
TEST_F(MobilePreview, ReapplyingRestoresFirstSoTheSavedValuesAreThoseBeforeTheFirstPreview) {
    panel.StartPreview();  // Medium: scale 0.67, bloom kept on
    const Saved first = panel.SavedValues();
    panel.StartPreview();
    EXPECT_EQ(panel.SavedValues(), first) << "twice in a row keeps one set";
    EXPECT_EQ(vars.values["r.renderScale"], "0.67");

    // A tier change leaves the running preview alone until it is applied again.
    panel.SetTier(MobileTier::Low);
    // Low switches bloom off, so a value still at 1 shows that choosing the tier sent nothing to
    // the console.
    EXPECT_EQ(vars.values["r.bloom"], "1");
    panel.StartPreview();
    EXPECT_EQ(vars.values["r.bloom"], "0");
    EXPECT_EQ(vars.values["r.renderScale"], "0.50");
    // The scale saved here is 1.00, from before the Medium preview, and not the 0.67 that was
    // active when Low was applied.
    for (const auto& [name, value] : panel.SavedValues()) EXPECT_EQ(value, vars.original[name]) << name;
    panel.StopPreview();
    EXPECT_EQ(vars.values, vars.original);
    panel.StopPreview();  // idle: nothing to put back
    EXPECT_EQ(vars.values, vars.original);
}

// Seven lights is an edit that matches neither default, 4 for Medium and 8 for High, so the count
// alone shows whether the profile was reloaded. Leaving a tier and coming back loses the edit too.
TEST_F(MobilePreview, TheSameTierKeepsEditsAndRestoreDefaultsOrAnotherTierReloads) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*act)(MobilePreviewPanel&);
        MobileTier tier;
        uint32_t lights;
        uint32_t audioRate;
    };
    const Case cases[] = {
        {"same tier", [](MobilePreviewPanel& p) { p.SetTier(MobileTier::Medium); }, MobileTier::Medium, 7, 32000},
        {"restore defaults", [](MobilePreviewPanel& p) { p.RestoreDefaults(); }, MobileTier::Medium, 4, 32000},
        {"other tier", [](MobilePreviewPanel& p) { p.SetTier(MobileTier::High); }, MobileTier::High, 8, 44100},
        {"back again", [](MobilePreviewPanel& p) { p.SetTier(MobileTier::High), p.SetTier(MobileTier::Medium); },
         MobileTier::Medium, 4, 32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel starts on Medium, which the "same tier" and "restore defaults" cases rely
        // on.
        MobilePreviewPanel fresh;
        fresh.Profile().maxDynamicLights = 7;
        c.act(fresh);
        const MobilePreviewReport report = fresh.BuildReport();
        EXPECT_EQ(report.tier, c.tier);
        EXPECT_EQ(report.profile.maxDynamicLights, c.lights);
        // The cook settings have to follow the tier together with the render profile: High brings
        // 44100 where Medium has 32000.
        EXPECT_EQ(report.cookConfig.audioSampleRate, c.audioRate);
        EXPECT_EQ(report.previewWidth, 1920u);
        EXPECT_EQ(report.previewHeight, 1080u);
    }
}

TEST_F(MobilePreview, TheSummaryGivesTheEstimateInMebibytesWithTwoDecimals) {
    // Worked by hand from the tier's scaled targets, shadow maps, MSAA, bloom and TAA.
    const std::pair<MobileTier, const char*> cases[] = {
        {MobileTier::Low, "Tier: Low    Preview: 1920x1080    VRAM est: 10.93 MB"},
        {MobileTier::Medium, "Tier: Medium    Preview: 1920x1080    VRAM est: 28.10 MB"},
        {MobileTier::High, "Tier: High    Preview: 1920x1080    VRAM est: 120.38 MB"},
    };
    for (const auto& [tier, text] : cases) {
        panel.SetTier(tier);
        // The whole line is compared, so the spacing and the rounding are part of what is checked.
        // Each figure rests on the defaults that SetTier has just loaded.
        EXPECT_EQ(MobilePreviewSummary(panel.BuildReport()), text);
    }
}

class MobilePreviewWindow : public frames::EditorFrames {
protected:
    // Returns the editor's own panel and not a copy, so an edit made through it shows in the next
    // frame drawn.
    MobilePreviewPanel& Panel() {
        auto* panel = app->Registry().FindPanelAs<MobilePreviewPanel>("Mobile Preview");
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    const ui::TextCmd* Shown(std::string_view text) { return FindText(text); }
    FakeRendererVariables vars;
};

// After a click a further frame is drawn before the text is read, because the texts checked are
// those of a frame that already knows the new state.
TEST_F(MobilePreviewWindow, TheButtonsPickATierPreviewReapplyAndStop) {
    ASSERT_TRUE(app->ShowPanel("Mobile Preview", "Details"));
    Step();
    EXPECT_NE(Shown("Tier: Medium    Preview: 1920x1080    VRAM est: 28.10 MB"), nullptr);
    EXPECT_NE(Shown("Features: Bloom on    TAA off    VolFog off    SSR off    Radiant off    Micromesh off    RT off"), nullptr);
    EXPECT_NE(Shown("Audio: 32000 Hz @ 16-bit    Per-texture budget: 8.00 MB"), nullptr);
    // The stop button is offered while a preview runs, so its absence shows that opening the
    // window started none.
    EXPECT_EQ(Shown("Stop Preview"), nullptr);

    ASSERT_TRUE(ClickText("Low"));
    Step();
    EXPECT_NE(Shown("Tier: Low    Preview: 1920x1080    VRAM est: 10.93 MB"), nullptr);
    EXPECT_NE(Shown("Max texture: 1024    Color: ASTC 8x8    Normal: ASTC 6x6"), nullptr);
    EXPECT_NE(Shown("Render scale: 0.50    MSAA: 1x    Particles/sys: 128"), nullptr);

    ASSERT_TRUE(ClickText("Preview in Viewport"));
    Step();
    EXPECT_EQ(vars.values["r.bloom"], "0");
    EXPECT_EQ(vars.values["r.renderScale"], "0.50");
    EXPECT_NE(Shown("previewing"), nullptr);
    ASSERT_TRUE(ClickText("High"));
    ASSERT_TRUE(ClickText("Re-apply"));
    Step();
    EXPECT_EQ(vars.values["r.bloom"], "1") << "High keeps bloom: the restore before re-applying brought it back";
    EXPECT_EQ(vars.values["r.renderScale"], "1.00");
    // Bloom and scale would look the same after a mere restore, since their first values are 1 and
    // 1.00. This variable also started at 1, so a 0 shows that High's own lines were applied after
    // it.
    EXPECT_EQ(vars.values["r.ssr"], "0");
    ASSERT_TRUE(ClickText("Stop Preview"));
    Step();
    EXPECT_EQ(vars.values, vars.original);
    EXPECT_NE(Shown("Preview in Viewport"), nullptr);
}

// Nine lights is one above the allowed range and fails one check. Zero lights fails two, the range
// and the shadow casters, because the profile's casters now outnumber its lights; with MSAA at 3
// that makes three rows.
TEST_F(MobilePreviewWindow, ValidationListsTheFailingRowsInRedOrPassesInGreen) {
    struct Case {
        const char* name;
        void (*edit)(platform::MobileRenderProfile&);
        const char* header;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"tier default", [](platform::MobileRenderProfile&) {}, "all checks pass", {}},
        {"nine lights", [](platform::MobileRenderProfile& p) { p.maxDynamicLights = 9; }, "1 failing checks:",
         {"  Mobile Dynamic Lights \xE2\x80\x94 OVER: mobile forward+cluster supports 1..8 dynamic lights"}},
        {"no lights, odd MSAA", [](platform::MobileRenderProfile& p) { p.maxDynamicLights = 0, p.msaaSamples = 3; },
         "3 failing checks:",
         {"  Mobile Dynamic Lights \xE2\x80\x94 OVER: mobile forward+cluster supports 1..8 dynamic lights",
          "  Mobile Shadow Casters \xE2\x80\x94 OVER: shadow casters cannot exceed dynamic lights",
          "  Mobile MSAA \xE2\x80\x94 OVER: MSAA must be 1, 2 or 4"}},
    };
    ASSERT_TRUE(app->ShowPanel("Mobile Preview", "Details"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window keeps one panel for the whole loop, so without this the nine lights would
        // carry over into the next case.
        Panel().RestoreDefaults();
        c.edit(Panel().Profile());
        Step();
        const ui::TextCmd* header = Shown(c.header);
        ASSERT_NE(header, nullptr);
        const ui::Color expected = c.rows.empty() ? ui::Color{0.40f, 0.85f, 0.40f, 1.0f} : ui::Color{0.95f, 0.45f, 0.40f, 1.0f};
        EXPECT_FLOAT_EQ(header->color.r, expected.r);
        EXPECT_FLOAT_EQ(header->color.g, expected.g);
        std::vector<std::string> rows;
        // Starting from the header's position means the first row must be below the header too,
        // and each later row below the one before.
        float lastY = header->position.y;
        for (const ui::TextCmd* t : Texts()) {
            // The two leading spaces pick out the check rows and leave other texts such as the
            // window's name aside.
            if (!t->text.starts_with("  Mobile ")) continue;
            EXPECT_GT(t->position.y, lastY) << "rows follow the header in order";
            lastY = t->position.y;
            EXPECT_FLOAT_EQ(t->color.g, 0.55f);
            rows.push_back(t->text);
        }
        // Comparing the full list also fails on a row too many; with the tier's defaults it must
        // be empty.
        EXPECT_EQ(rows, c.rows);
    }
    Panel().RestoreDefaults();
    Panel().Profile().maxDynamicLights = 9;
    // Medium is already the selected tier, so its button must not reload the profile and the ninth
    // light still fails.
    ASSERT_TRUE(ClickText("Medium"));
    Step();
    EXPECT_NE(Shown("1 failing checks:"), nullptr) << "the selected tier's button keeps the edit";
    ASSERT_TRUE(ClickText("Restore Defaults"));
    Step();
    EXPECT_NE(Shown("all checks pass"), nullptr);
}

// The lines run in order on one panel and each reply depends on those before it: "stop" is refused
// until a preview runs, and the last report still shows Low because stopping leaves the tier
// selected.
TEST_F(MobilePreviewWindow, TheConsoleCommandPicksPreviewsAndStops) {
    // Previewing twice reports 16 values both times, as the first set is put back before saving
    // again. The bare r.renderScale lines ask the variable itself, 0.50 during the preview and
    // 1.00 after it, so the effect is checked and not just the command's reply. An extra word
    // after "report" brings the usage text.
    const std::pair<const char*, std::string> steps[] = {
        {"editor.mobile", "usage: editor.mobile tier Low|Medium|High | restore | preview | stop | report"},
        {"editor.mobile tier Ultra", "no tier Ultra"},
        {"editor.mobile tier", "usage: editor.mobile tier Low|Medium|High"},
        {"editor.mobile stop", "not previewing"},
        {"editor.mobile tier Low", "Tier: Low    Preview: 1920x1080    VRAM est: 10.93 MB"},
        {"editor.mobile preview", "previewing Low, 16 values saved"},
        {"r.renderScale", "r.renderScale = 0.50"},
        {"editor.mobile preview", "previewing Low, 16 values saved"},
        {"editor.mobile stop", "restored 16 values"},
        {"r.renderScale", "r.renderScale = 1.00"},
        {"editor.mobile report extra", "usage: editor.mobile tier Low|Medium|High | restore | preview | stop | report"},
        {"editor.mobile report", "Tier: Low    Preview: 1920x1080    VRAM est: 10.93 MB"},
    };
    for (const auto& [line, reply] : steps) EXPECT_EQ(frames::Console(line), reply) << line;
    EXPECT_EQ(vars.values, vars.original);
}

}  // namespace
}  // namespace zorv::editor
