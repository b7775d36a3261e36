// The Motion Matching window drawn frame by frame: the live tab over a
// registry holding a real motion-matching controller on the mocap take,
// selection upkeep and the debug flag, live tuning, and the library tab's
// widgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "anim/LocomotionAdjuster.h"
#include "anim/MotionDebugRegistry.h"
#include "anim/MotionLibrary.h"
#include "anim/MotionMatchingController.h"
#include "anim/TraversalRuntime.h"
#include "editor/tools/animation/MotionMatchingPanel.h"
#include "editor/tools/animation/PanelText.h"
#include "tests/editor/tools/animation/MocapLibraryFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/World.h"

namespace zorv::editor::test {
namespace {

// Draws the motion matching panel into a recorded list of draw commands and checks its text, its
// snapshot and its effect on running objects. SetUp builds a library and a controller from the
// mocap take, and the tests enter them in the process-wide debug registry, which TearDown empties
// again. Updating the controller fills its stats, the panel's snapshot copies them into rows, and
// drawing turns them into text. Input goes the other way: a click is aimed at text found in the
// frame just drawn, and live tuning writes straight into the library and the controller.
class MotionMatchingWindow : public ui::test::GuiFrames {
protected:
    MocapFiles files;
    anim::MotionLibrary library;
    anim::MotionMatchingController controller;
    core::World world;
    // Ids still in the registry. The entries hold pointers to members of this fixture and to
    // locals of the tests, so none may stay behind after a test.
    std::vector<int32_t> registered;

    void SetUp() override {
        GuiFrames::SetUp();
        width = 1000.0f;
        height = 900.0f;
        // The registry is shared by the whole process. A leftover entry would be selected first
        // and would shift the rows that the tests address by index.
        ASSERT_TRUE(anim::MotionDebugRegistry::Instance().Entries().empty());
        ASSERT_TRUE(files.Make());
        anim::MotionLibrarySettings settings;
        std::string error;
        ASSERT_TRUE(anim::ParseMotionLibrarySettings(ReadAssetText(files.libraryPath), settings, &error)) << error;
        rhi::ModelData take = rhi::LoadModel(files.dir / "01_01.bvh");
        // The clips are moved into the library, so take.clips must not be read after this call;
        // the skeleton is passed as it is.
        ASSERT_TRUE(library.Build(settings, take.skeleton, std::move(take.clips), ReadAssetText(files.dir / "01_01.clips.json"),
                                  &error))
            << error;
        // Reached only after a successful build, because a failed assertion above leaves SetUp
        // early.
        controller.InitFromLibrary(library);
    }
    // This runs after a failed assertion too, so a test that stops halfway does not leave its
    // characters to the next one.
    void TearDown() override {
        for (int32_t id : registered) anim::MotionDebugRegistry::Instance().Unregister(id);
    }
    int32_t Register(anim::MotionDebugEntry entry) {
        registered.push_back(anim::MotionDebugRegistry::Instance().Register(std::move(entry)));
        return registered.back();
    }
    // The id is also taken off the list, so TearDown does not unregister it a second time.
    void Unregister(int32_t id) {
        anim::MotionDebugRegistry::Instance().Unregister(id);
        registered.erase(std::remove(registered.begin(), registered.end(), id), registered.end());
    }
    // One call is one complete frame, and the window fills it from the origin. State that the
    // panel changes while drawing, such as a tab request, may therefore need a second call before
    // it shows in the text.
    void Draw(MotionMatchingPanel& panel) {
        Frame([&] {
            gui.Begin("Motion Matching", {0.0f, 0.0f, width, height});
            panel.Draw(world, gui);
            gui.End();
        });
    }
    // Advances the controller in steps of 1/60 s without drawing. The pose is only a place for the
    // output; the tests read the stats and the current clip instead.
    void Run(int frames) {
        anim::Pose pose;
        for (int i = 0; i < frames; ++i) controller.Update(1.0f / 60.0f, pose);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const ui::TextCmd* t : Texts()) out.push_back(t->text);
        return out;
    }
    bool Has(const std::string& text) const {
        const std::vector<std::string> all = Shown();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix
    // without scanning the rest of the string.
    bool HasPrefix(const std::string& text) const {
        for (const std::string& s : Shown())
            if (s.rfind(text, 0) == 0) return true;
        return false;
    }
    // The length check has to come first: for a shorter string the unsigned subtraction would wrap
    // round to a huge position.
    bool HasSuffix(const std::string& text) const {
        for (const std::string& s : Shown())
            if (s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0) return true;
        return false;
    }
    // Clicks the first text equal to the label. The pointer goes 3 units into the text at half its
    // height, and move, press and release each get their own frame, because the widgets see input
    // only while they are drawn. The function returns right after the click, since those draws
    // have replaced the commands the loop was walking over.
    void ClickText(MotionMatchingPanel& panel, const std::string& label) {
        Draw(panel);
        for (const ui::TextCmd* t : Texts()) {
            if (t->text != label) continue;
            MoveMouse(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
            Draw(panel);
            Press();
            Draw(panel);
            Release();
            Draw(panel);
            return;
        }
        ADD_FAILURE() << "no text " << label;
    }
};

TEST_F(MotionMatchingWindow, AnEmptyRegistryShowsTheHintAndSelectsNobody) {
    MotionMatchingPanel panel;
    panel.RequestTab(1);
    Draw(panel);
    EXPECT_EQ(panel.RequestedTab(), -1);  // a request lasts one draw
    // The first draw consumed the request, and this one is drawn with the live tab in front, so
    // the text checks come after it.
    Draw(panel);
    EXPECT_TRUE(Has("(no running characters - a game registers them with anim::MotionDebugRegistry;"));
    EXPECT_TRUE(Has("Gaitworks registers its player when it plays)"));
    // Zero stands for no selection. Both tuning calls below then return false, as they have no
    // objects to write to.
    EXPECT_EQ(panel.SelectedCharacter(), 0);
    EXPECT_FALSE(panel.ApplyLiveWeights({1, 1, 1, 1, 1}));
    EXPECT_FALSE(panel.ApplyLiveController({0.1f, 0.1f, 0.25f, 0.9f}));
}

TEST_F(MotionMatchingWindow, LiveRowsFollowARunningControllerAndTheWatchedOneRecordsItsSearches) {
    const int32_t hero = Register({"Hero", &library, &controller});
    // Only the name is given, so the entry has no library and no controller. It serves both as the
    // row of defaults and as the character that cannot be tuned.
    const int32_t bare = Register({"Bare"});
    MotionMatchingPanel panel;
    panel.RequestTab(1);
    Draw(panel);
    // The first entry is selected on the first draw and its controller carries the flag.
    EXPECT_EQ(panel.SelectedCharacter(), hero);
    EXPECT_EQ(panel.WatchedCharacter(), hero);
    EXPECT_TRUE(controller.recordBreakdown);
    // The flag is set, but the controller has not been updated yet, so there is no search to break
    // down.
    EXPECT_TRUE(Has("(waiting for the next search)"));

    // Moves one trajectory point 3 units along +Z, so the searches have a goal to match. The 40
    // updates that follow cover about 0.67 s, in which more than two searches must happen.
    controller.trajectory.positions[2] = glm::vec3(0, 0, 3);
    Run(40);
    MotionMatchingSnapshot s = panel.TakeSnapshot();
    ASSERT_EQ(s.characterRows.size(), 2u);
    const CharacterRow& row = s.characterRows[0];
    // A reference to the live stats, while the row is a copy made by TakeSnapshot. They can be
    // compared because the controller is not updated between the snapshot and the checks.
    const anim::MotionMatchingStats& st = controller.stats;
    ASSERT_GT(st.searches, 2u);
    EXPECT_EQ(row.id, hero);
    EXPECT_EQ(row.name, "Hero");
    EXPECT_FALSE(row.clipName.empty());
    EXPECT_EQ(row.clipName, controller.CurrentClipName());
    EXPECT_FLOAT_EQ(row.clipTime, controller.currentTime);
    EXPECT_EQ(row.searches, static_cast<int32_t>(st.searches));
    EXPECT_EQ(row.switches, static_cast<int32_t>(st.switches));
    EXPECT_EQ(row.lastSearchCost, static_cast<int32_t>(st.evaluated));
    EXPECT_EQ(row.entryCount, static_cast<int32_t>(library.database.entries.size()));
    EXPECT_EQ(row.inertialising, st.blending);
    // A cost above 1e30 means that none has been computed; the row carries -1 for it, so the huge
    // number does not reach the text.
    EXPECT_FLOAT_EQ(row.playingCost, st.currentCost > 1e30f ? -1.0f : st.currentCost);
    EXPECT_FLOAT_EQ(row.bestCost, st.bestCost > 1e30f ? -1.0f : st.bestCost);
    ASSERT_TRUE(row.breakdownValid);
    EXPECT_EQ(row.playingGroupCosts, st.currentGroupCosts);
    EXPECT_EQ(row.bestGroupCosts, st.candidateGroupCosts);
    // The index is used only after breakdownValid has been asserted, as it names an entry only
    // once a search has been recorded.
    const anim::MotionEntry& best = library.database.entries[static_cast<size_t>(st.candidateEntry)];
    EXPECT_EQ(row.bestClipName, library.clips[best.clip].name);
    EXPECT_FLOAT_EQ(row.bestTime, best.time);
    EXPECT_EQ(row.weights, (std::array<float, 5>{1.0f, 0.5f, 1.0f, 2.0f, 1.5f}));
    EXPECT_EQ(row.controller, (std::array<float, 4>{controller.searchInterval, controller.transitionHalflife,
                                                    controller.ignoreAround, controller.switchCostRatio}));
    EXPECT_FALSE(row.hasWarping);
    EXPECT_FALSE(row.hasTraversal);
    // An entry without objects keeps the defaults.
    const CharacterRow& empty = s.characterRows[1];
    EXPECT_EQ(empty.id, bare);
    EXPECT_TRUE(empty.clipName.empty() && empty.matchingEnabled && !empty.breakdownValid);
    EXPECT_EQ(empty.rate, 1.0f);
    EXPECT_EQ(empty.entryCount, 0);
    EXPECT_EQ(empty.controller, (std::array<float, 4>{0.1f, 0.1f, 0.25f, 0.9f}));

    Draw(panel);
    EXPECT_TRUE(HasPrefix(row.clipName + FormatValue("  %.2f s", controller.currentTime)));
    EXPECT_TRUE(Has("searches " + std::to_string(st.searches) + "   switches " + std::to_string(st.switches) +
                    "   last search costed " + std::to_string(st.evaluated) + " of " +
                    std::to_string(library.database.entries.size()) + " entries"));
    EXPECT_TRUE(HasPrefix(FormatValue("playing frame cost %.3f", row.playingCost)));
    for (uint32_t k = 0; k < anim::kFeatureGroups; ++k) EXPECT_TRUE(Has(anim::FeatureGroupName(k))) << k;

    // Live tuning writes into the running objects.
    EXPECT_TRUE(panel.ApplyLiveWeights({2.0f, 0.0f, 1.0f, 3.0f, 1.5f}));
    // The weights live in the library, not in the controller, so characters that share a library
    // share this change. Slot 0 is the foot position and slot 3 the trajectory.
    EXPECT_FLOAT_EQ(library.database.weights.footPosition, 2.0f);
    EXPECT_FLOAT_EQ(library.database.weights.trajectory, 3.0f);
    EXPECT_TRUE(panel.ApplyLiveController({0.2f, 0.3f, 0.4f, 0.6f}));
    EXPECT_FLOAT_EQ(controller.searchInterval, 0.2f);
    EXPECT_FLOAT_EQ(controller.transitionHalflife, 0.3f);
    EXPECT_FLOAT_EQ(controller.ignoreAround, 0.4f);
    EXPECT_FLOAT_EQ(controller.switchCostRatio, 0.6f);
    EXPECT_FLOAT_EQ(panel.TakeSnapshot().characterRows[0].weights[3], 3.0f);

    // A scripted character says so.
    controller.ForceClip(1, 0.2f);
    Draw(panel);
    EXPECT_TRUE(HasSuffix("   [scripted - matching paused]"));

    // Another selection moves the flag; an entry without a controller cannot be tuned.
    panel.SelectCharacter(bare);
    EXPECT_FALSE(controller.recordBreakdown);
    EXPECT_EQ(panel.WatchedCharacter(), bare);
    EXPECT_FALSE(panel.ApplyLiveWeights({1, 1, 1, 1, 1}));
    EXPECT_FALSE(panel.ApplyLiveController({0.1f, 0.1f, 0.1f, 0.9f}));
    EXPECT_FALSE(panel.TakeSnapshot().characterRows[0].breakdownValid);  // recorded, but no longer watched
    panel.SelectCharacter(hero);
    EXPECT_TRUE(controller.recordBreakdown);

    // A character that leaves the registry hands the selection to the first one left.
    Unregister(hero);
    // Leaving the registry does not move the selection by itself; the next draw notices that the
    // id is gone and picks the first entry left, or 0 when there is none.
    Draw(panel);
    EXPECT_EQ(panel.SelectedCharacter(), bare);
    Unregister(bare);
    Draw(panel);
    EXPECT_EQ(panel.SelectedCharacter(), 0);
}

TEST_F(MotionMatchingWindow, WarpingAndTraversalLinesAndTheFlagClearedWithThePanel) {
    anim::LocomotionAdjuster adjuster;
    adjuster.outStride = 1.1f;
    adjuster.outAngle = -0.5f;
    adjuster.pelvisOffset = -0.05f;
    adjuster.legs[0].locked = true;
    anim::TraversalState traversal;
    const int32_t id = Register({"Runner", &library, &controller, &adjuster, &traversal});
    {
        MotionMatchingPanel panel;
        panel.RequestTab(1);
        Draw(panel);
        EXPECT_TRUE(controller.recordBreakdown);
        // The angle is held in radians and shown in whole degrees: -0.5 is -28.65, printed as -29.
        // The locks show a letter for a locked leg and a dash for a free one, left first.
        EXPECT_TRUE(Has("stride 1.10   turn -29 deg   pelvis -0.05 m   locks L-"));
        EXPECT_TRUE(Has("(none)"));
        // The registry entry points at these objects, so changing them here is enough; the next
        // draw shows the new state without registering again.
        traversal.active = true;
        traversal.clip.kind = anim::TraversalKind::JumpOver;
        traversal.obstacle.height = 0.8f;
        adjuster.outAngle = 0.0f;
        adjuster.legs[1].locked = true;
        Draw(panel);
        // The turn keeps its sign even at zero, hence +0.
        EXPECT_TRUE(Has("stride 1.10   turn +0 deg   pelvis -0.05 m   locks LR"));
        EXPECT_TRUE(Has("jump_over over 0.80 m"));
        const CharacterRow row = panel.TakeSnapshot().characterRows[0];
        EXPECT_EQ(row.id, id);
        EXPECT_TRUE(row.hasWarping && row.hasTraversal && row.traversalActive);
        EXPECT_EQ(row.traversalKind, "jump_over");
    }
    // The panel gives the flag back when it goes.
    EXPECT_FALSE(controller.recordBreakdown);
}

TEST_F(MotionMatchingWindow, LibraryTabWidgetsLoadShowAndPreview) {
    MotionMatchingPanel panel;
    Draw(panel);
    EXPECT_TRUE(Has("Load"));
    EXPECT_FALSE(Has("Save"));
    EXPECT_TRUE(Has("(no motion library loaded - open a *.motionlib.json)"));
    // "Load" reads the path field: the default asset is not there.
    ClickText(panel, "Load");
    EXPECT_EQ(panel.ErrorText(), "cannot read projects/Gaitworks/Data/gaitworks.motionlib.json");
    Draw(panel);
    EXPECT_TRUE(Has("cannot read projects/Gaitworks/Data/gaitworks.motionlib.json"));

    ASSERT_TRUE(panel.LoadLibrary(files.libraryPath)) << panel.ErrorText();
    Draw(panel);
    EXPECT_TRUE(Has("Save"));
    const MotionMatchingSnapshot s = panel.TakeSnapshot();
    // One take gives two clips because its details ask for a mirrored copy. The entry counts and
    // the build time vary, so they are read from the snapshot rather than written out.
    EXPECT_TRUE(Has("2 clips, " + std::to_string(s.entryCount) + " entries (" + std::to_string(s.searchableCount) +
                    " searchable), 0 traversal clips, built in " + FormatValue("%.0f ms", s.buildMs)));
    // The preview is open at first: its views and the features of the frame.
    EXPECT_TRUE(Has("Root path (top down)") && Has("Front") && Has("Side"));
    EXPECT_TRUE(Has("Features at this frame (character frame):"));
    // Elements 12 to 14 of the feature vector are the hip velocity. The line is put together from
    // three formatted parts, just as it must appear on screen.
    const float* f = s.preview.features.v;
    EXPECT_TRUE(Has(FormatValue("hip velocity  %.2f", f[12]) + FormatValue(" %.2f", f[13]) + FormatValue(" %.2f m/s", f[14])));
    // The clip table is closed until its header is clicked; a row click selects the clip.
    EXPECT_FALSE(Has(files.clipName + "_mirror"));
    ClickText(panel, "Clips");
    EXPECT_TRUE(Has(files.clipName + "_mirror"));
    // The take is tagged walk and left; the mirrored copy has to swap the side, so right can come
    // only from that row.
    EXPECT_TRUE(Has("walk, right"));
    ClickText(panel, files.clipName + "_mirror");
    EXPECT_EQ(panel.SelectedClip(), 1);
    // Playing advances the preview by at most 0.1 s a draw.
    panel.SetPlaying(true);
    Draw(panel);
    Draw(panel);
    EXPECT_GT(panel.PreviewTime(), 0.0f);
    // Two draws of at most 0.1 s each give at most 0.2 s, however long the frames really took; the
    // small addition allows for float rounding.
    EXPECT_LE(panel.PreviewTime(), 0.2f + 1e-4f);
    // A click on the settings header shows the asset's filter and speed map.
    ClickText(panel, "Asset settings");
    EXPECT_TRUE(Has("Filter excludes: mirror   Speed map points: 2"));
}

// An in-place clip: "in place" in the table, no root path, and its root at the
// centre of the top-down view with the facing line pointing up the view.
TEST_F(MotionMatchingWindow, AnInPlaceClipSitsAtTheCentreOfTheTopDownView) {
    // These clip details ask for neither root motion nor a mirrored copy, so the library has one
    // clip and it stays in place. The library document names them through its sidecar member,
    // which keeps the fixture's own details out.
    files.Write("inplace.clips.json", R"({"clips": {")" + files.clipName + R"(": {"tags": ["idle"]}}})");
    const std::string path = files.Write("inplace.motionlib.json", R"({"model": "01_01.bvh", "sidecar": "inplace.clips.json",
        "bones": {"leftFoot": "LeftFoot", "rightFoot": "RightFoot", "hip": "LowerBack"}})");
    MotionMatchingPanel panel;
    ASSERT_TRUE(panel.LoadLibrary(path)) << panel.ErrorText();
    const MotionMatchingSnapshot s = panel.TakeSnapshot();
    ASSERT_EQ(s.clipRows.size(), 1u);
    EXPECT_FALSE(s.clipRows[0].rootMotion);
    EXPECT_TRUE(s.preview.valid);
    EXPECT_TRUE(s.preview.rootPath.empty());
    ClickText(panel, "Clips");
    EXPECT_TRUE(Has("in place"));

    // The views: the label "Root path (top down)" sits above a square of the view size.
    Draw(panel);
    const ui::TextCmd* label = nullptr;
    for (const ui::TextCmd* t : Texts())
        if (t->text == "Root path (top down)") label = t;
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->size, 13.0f);
    // The draw commands carry no names, so the root marker and the facing line are recognised by
    // this colour, compared exactly, and the line also by its thickness.
    const ui::Color orange{1.0f, 0.6f, 0.15f, 1.0f};
    const ui::FillRectCmd* root = nullptr;
    const ui::FillRectCmd* view = nullptr;
    const ui::LineCmd* facing = nullptr;
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() == ui::DrawCommandKind::FillRect) {
            const ui::FillRectCmd& r = c.As<ui::FillRectCmd>();
            if (r.color.r == orange.r && r.color.g == orange.g && r.color.b == orange.b) root = &r;
            // The view's square is found by its place, with the same left edge as the label and 18
            // units below the label's top.
            if (r.rect.x == label->position.x && r.rect.y == label->position.y + 18.0f) view = &r;
        } else if (c.Kind() == ui::DrawCommandKind::Line) {
            const ui::LineCmd& l = c.As<ui::LineCmd>();
            if (l.color.r == orange.r && l.color.g == orange.g && l.thickness == 2.0f) facing = &l;
        }
    }
    // Each shape is asserted on its own before it is read, so a missing one is named in the
    // failure instead of ending in a null access.
    ASSERT_NE(view, nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(facing, nullptr);
    const float size = view->rect.w;
    EXPECT_GE(size, 80.0f);
    EXPECT_LE(size, 260.0f);
    EXPECT_FLOAT_EQ(view->rect.h, size);
    const float cx = view->rect.x + size / 2.0f, cy = view->rect.y + size / 2.0f;
    // The marker is 6 units wide, so its corner plus 3 is its middle, which must be the middle of
    // the view.
    EXPECT_FLOAT_EQ(root->rect.x + 3.0f, cx);
    EXPECT_FLOAT_EQ(root->rect.y + 3.0f, cy);
    EXPECT_FLOAT_EQ(root->rect.w, 6.0f);
    // Facing +Z is up the view, 0.12 of the extent long: 0.12 of the view.
    EXPECT_FLOAT_EQ(facing->from.x, cx);
    EXPECT_FLOAT_EQ(facing->from.y, cy);
    EXPECT_NEAR(facing->to.x, cx, 1e-3f);
    // Screen y grows downwards, so up the view is a smaller y. In a view 200 units wide the line
    // would end 24 above the centre.
    EXPECT_NEAR(facing->to.y, cy - 0.12f * size, 1e-3f);
}

}  // namespace
}  // namespace zorv::editor::test
