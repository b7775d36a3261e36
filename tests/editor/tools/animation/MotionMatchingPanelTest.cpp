// The Motion Matching window's library side on the motion-capture take:
// loading and its failures, the snapshot's clip rows and counts, the clip
// preview against the database, and the settings saved back and read again.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "anim/MotionLibrary.h"
#include "core/JsonWrite.h"
#include "editor/tools/animation/MotionMatchingPanel.h"
#include "editor/tools/animation/PanelText.h"
#include "tests/editor/tools/animation/MocapLibraryFixture.h"

namespace zorv::editor::test {
namespace {

// The settings as the editor saves them.
std::string SettingsText(const zorv::anim::MotionLibrarySettings& s) {
    // Settings are compared through the text they would be saved as, so one string comparison
    // covers each field that document writes.
    return zorv::core::FormatJsonDocument(zorv::anim::MotionLibrarySettingsDocument(s));
}


using MotionMatchingPanelTest = MocapLibrary;

// Takes a snapshot before any load and another after it. The second one is checked against the
// library object itself rather than against fixed numbers, apart from the counts and tags the
// fixture settles.
TEST_F(MotionMatchingPanelTest, LoadBuildsTheLibraryAndTheSnapshotListsItsClips) {
    zorv::test::CapturedLog log;
    MotionMatchingPanel panel;
    EXPECT_STREQ(panel.AssetPathBuffer(), "projects/Gaitworks/Data/gaitworks.motionlib.json");
    // A snapshot can be taken with no library loaded. It then says so through its flags and an
    // empty list.
    const MotionMatchingSnapshot empty = panel.TakeSnapshot();
    EXPECT_FALSE(empty.loaded);
    EXPECT_TRUE(empty.clipRows.empty());
    EXPECT_FALSE(empty.preview.valid);

    ASSERT_TRUE(panel.LoadLibrary(libraryPath)) << panel.ErrorText();
    EXPECT_TRUE(panel.ErrorText().empty());
    EXPECT_EQ(panel.LoadedPath(), libraryPath);
    EXPECT_STREQ(panel.AssetPathBuffer(), libraryPath.c_str());
    // This reference points into the panel's own library, so it holds only because the test loads
    // nothing else after it.
    const anim::MotionLibrary& lib = *panel.Library();
    // The expected text stops after the entry count, so whatever the log line says beyond that
    // comma is left open.
    EXPECT_TRUE(log.Contains("Motion Matching: loaded " + libraryPath + " (2 clips, " +
                             std::to_string(lib.database.entries.size()) + " entries, "))
        << log.Dump();

    const MotionMatchingSnapshot s = panel.TakeSnapshot();
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.loadedPath, libraryPath);
    // An assertion rather than an expectation, because the lines below index rows 0 and 1.
    ASSERT_EQ(s.clipRows.size(), 2u);
    // The take and its mirrored copy, whose side tag is swapped.
    EXPECT_EQ(s.clipRows[0].name, clipName);
    EXPECT_EQ(s.clipRows[0].tags, "walk, left");
    EXPECT_EQ(s.clipRows[1].name, clipName + "_mirror");
    EXPECT_EQ(s.clipRows[1].tags, "walk, right");
    int32_t perClip = 0;
    for (size_t i = 0; i < s.clipRows.size(); ++i) {
        EXPECT_TRUE(s.clipRows[i].rootMotion);
        EXPECT_FLOAT_EQ(s.clipRows[i].length, lib.clips[i].duration);
        // Row i stands for clip i of the library: the length and the entry count are both looked
        // up by the row's index.
        EXPECT_EQ(s.clipRows[i].entryCount, lib.database.entryCount[i]);
        EXPECT_GT(s.clipRows[i].entryCount, 0);
        EXPECT_TRUE(s.clipRows[i].traversalKind.empty());  // no clip is tagged "traversal"
        perClip += s.clipRows[i].entryCount;
    }
    // The rows' counts add up to the total, and the total is the size of the entry list, so no
    // entry is counted twice or belongs to no row.
    EXPECT_EQ(s.entryCount, perClip);
    EXPECT_EQ(s.entryCount, static_cast<int32_t>(lib.database.entries.size()));
    int32_t searchable = 0;
    // The flags are bytes. Comparing with zero first makes a set flag count as one, whatever value
    // it holds.
    for (uint8_t flag : lib.database.searchable) searchable += flag != 0;
    EXPECT_EQ(s.searchableCount, searchable);
    EXPECT_GT(s.searchableCount, 0);
    EXPECT_EQ(s.traversalClipCount, 0);
    EXPECT_GT(s.buildMs, 0.0);
    // The filter shuts out the tag "mirror", yet the mirrored copy still has its row and its
    // entries above: its own tags are "walk, right".
    EXPECT_EQ(s.settings.filter.noneOf, std::vector<std::string>{"mirror"});
    // A load selects the first clip and leaves it paused, and its preview is ready without any
    // further call.
    EXPECT_EQ(s.selectedClip, 0);
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.preview.valid);
}

// Checks the preview of clip 1 at several times against values read straight from the library,
// then checks the geometry of the bone segments.
TEST_F(MotionMatchingPanelTest, PreviewPoseRootPathAndFeaturesFollowTheSelectedClip) {
    MotionMatchingPanel panel;
    ASSERT_TRUE(panel.LoadLibrary(libraryPath)) << panel.ErrorText();
    const anim::MotionLibrary& lib = *panel.Library();
    const anim::AnimClip& clip = lib.clips[1];
    // Part of a name is enough to select a clip. The second clip is used so that an index wrongly
    // left at 0 would show.
    ASSERT_TRUE(panel.SelectClipByName("_mirror"));
    ASSERT_EQ(panel.SelectedClip(), 1);
    uint32_t withParent = 0;
    // The comparison adds 1 for a bone with a parent and 0 for a root, whose parent index is
    // negative.
    for (uint32_t j = 0; j < lib.skeleton.boneCount; ++j) withParent += lib.skeleton.bones[j].parent >= 0;

    struct Case {
        float asked, shown;
    };
    // Times outside the clip are brought to its nearer end: -3 shows 0, and five seconds past the
    // end shows the duration.
    const Case times[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.234f, 1.234f}, {-3.0f, 0.0f}, {clip.duration + 5.0f, clip.duration}};
    for (const Case& c : times) {
        panel.SetPreviewTime(c.asked);
        const ClipPreview p = panel.TakeSnapshot().preview;
        ASSERT_TRUE(p.valid);
        EXPECT_FLOAT_EQ(p.time, c.shown);
        // The features are the database entry of that frame, a time past the end giving the clip's last one.
        const int32_t entry = lib.database.FindEntry(1, c.shown);
        // A negative index would mean that no entry was found, so the test stops here before using
        // it to index the entry list.
        ASSERT_GE(entry, 0);
        EXPECT_EQ(lib.database.entries[entry].clip, 1u);
        for (int k = 0; k < 34; ++k) EXPECT_EQ(p.features.v[k], lib.database.entries[entry].features.v[k]) << k;
        // On the path length below: a clip of 2 s gives floor(2.0001 / 0.033333335) + 1 = 61
        // samples. Without the added 0.0001 the quotient falls just under 60 and one sample would
        // be missing.
        EXPECT_EQ(p.boneSegments.size(), withParent);
        // One root sample per 1/30 s, and the root where the root-motion track puts it.
        EXPECT_EQ(p.rootPath.size(), static_cast<size_t>(std::floor((clip.duration + 0.0001f) / 0.033333335f)) + 1);
        // Sampled at the time shown, not the time asked, so the out-of-range cases also check that
        // the root stops at the clip's ends.
        const anim::RootMotionKey at = anim::SampleRootMotion(clip.rootMotion, c.shown);
        EXPECT_FLOAT_EQ(p.rootX, at.translation.x);
        EXPECT_FLOAT_EQ(p.rootZ, at.translation.z);
        EXPECT_FLOAT_EQ(p.rootYaw, at.yaw);
    }
    const int32_t last = lib.database.FindEntry(1, 1e6f);
    // A clip's entries lie next to each other. With a first entry of 100 and a count of 50, the
    // last one is 100 + 50 - 1 = 149.
    EXPECT_EQ(last, static_cast<int32_t>(lib.database.FirstEntry(1)) + lib.database.entryCount[1] - 1);

    // The pose differs between two times of a moving take, and a segment's ends are its joints' model positions.
    panel.SetPreviewTime(0.0f);
    // The preview is held by value, so it keeps the pose at 0 s after the panel moves on to 2 s.
    const ClipPreview a = panel.TakeSnapshot().preview;
    panel.SetPreviewTime(2.0f);
    const ClipPreview b = panel.TakeSnapshot().preview;
    float moved = 0.0f;
    // Both previews come from one skeleton, so their segments pair up by index. Only the largest
    // shift counts, since some joints may hardly move.
    for (size_t i = 0; i < a.boneSegments.size(); ++i) moved = std::max(moved, glm::length(a.boneSegments[i].second - b.boneSegments[i].second));
    EXPECT_GT(moved, 0.01f);
    // One segment per bone with a parent, in bone order: a bone's segment starts where its parent's ends.
    std::vector<int32_t> segmentOf(lib.skeleton.boneCount, -1);
    // The counter k advances only on bones with a parent. Parents {-1, 0, 1} give segment numbers
    // {-1, 0, 1}: the root has none and the others follow in bone order.
    for (uint32_t j = 0, k = 0; j < lib.skeleton.boneCount; ++j)
        if (lib.skeleton.bones[j].parent >= 0) segmentOf[j] = static_cast<int32_t>(k++);
    uint32_t chained = 0;
    for (uint32_t j = 0; j < lib.skeleton.boneCount; ++j) {
        const int32_t parent = lib.skeleton.bones[j].parent;
        // A child of a root is skipped as well, because the root has no segment whose end could be
        // compared. With parents {-1, 0, 1} only bone 2 is checked.
        if (parent < 0 || segmentOf[parent] < 0) continue;
        EXPECT_EQ(a.boneSegments[segmentOf[j]].first, a.boneSegments[segmentOf[parent]].second) << j;
        ++chained;
    }
    // Guards against a loop that skipped nearly all bones and so proved nothing.
    EXPECT_GT(chained, 10u);
}

// Runs the same calls without a library and with one, then checks wrapping, rewinding and refused
// selections.
TEST_F(MotionMatchingPanelTest, SelectionPlaybackAndItsLimits) {
    MotionMatchingPanel panel;
    // Without a library nothing selects, plays or moves.
    EXPECT_FALSE(panel.SelectClipByName(""));
    panel.SelectClip(0);
    panel.SetPlaying(true);
    panel.TickPreview(0.05f);
    panel.SetPreviewTime(1.0f);
    // With nothing loaded the selection is -1, and neither the tick nor the time set above has
    // moved the preview.
    EXPECT_EQ(panel.SelectedClip(), -1);
    EXPECT_EQ(panel.PreviewTime(), 0.0f);

    ASSERT_TRUE(panel.LoadLibrary(libraryPath)) << panel.ErrorText();
    EXPECT_FALSE(panel.Playing());  // a load stops playing
    const float length = panel.Library()->clips[0].duration;
    panel.TickPreview(0.05f);
    EXPECT_EQ(panel.PreviewTime(), 0.0f);  // not playing
    panel.SetPlaying(true);
    panel.TickPreview(0.05f);
    EXPECT_FLOAT_EQ(panel.PreviewTime(), 0.05f);
    // From length - 0.01 a tick of 0.05 reaches length + 0.04, which wraps to 0.04. The tolerance
    // allows for the rounding of that subtraction.
    panel.SetPreviewTime(length - 0.01f);
    panel.TickPreview(0.05f);
    EXPECT_NEAR(panel.PreviewTime(), 0.04f, 1e-3f);  // wraps at the clip's end

    // Selecting rewinds but keeps playing; out-of-range indices and unmatched names change nothing.
    panel.SelectClip(1);
    EXPECT_EQ(panel.SelectedClip(), 1);
    EXPECT_EQ(panel.PreviewTime(), 0.0f);
    EXPECT_TRUE(panel.Playing());
    // A time other than zero, so that a refused selection that rewound the clip anyway would be
    // noticed.
    panel.SetPreviewTime(0.3f);
    // With two clips, 2 is the first index past the end.
    for (int32_t bad : {-1, 2, 99}) panel.SelectClip(bad);
    EXPECT_FALSE(panel.SelectClipByName("no such clip"));
    EXPECT_EQ(panel.SelectedClip(), 1);
    EXPECT_FLOAT_EQ(panel.PreviewTime(), 0.3f);
    // An empty text is part of any name, so the first clip matches and the selection goes from 1
    // back to 0.
    EXPECT_TRUE(panel.SelectClipByName(""));
    EXPECT_EQ(panel.SelectedClip(), 0);
    // The prefix depends on the clip's name so that the text searched for begins differently from
    // it: a name starting with "01" gets an "X" in front, any other gets "01".
    EXPECT_FALSE(panel.SelectClipByName(clipName.substr(0, 2) == "01" ? "X" + clipName : "01" + clipName));  // case and order matter
}

// Each failing load must give its reason in the error text and in the log, and leave the panel as
// it was.
TEST_F(MotionMatchingPanelTest, FailedLoadsSayWhyAndKeepTheLoadedLibrary) {
    zorv::test::CapturedLog log;
    MotionMatchingPanel panel;
    ASSERT_TRUE(panel.LoadLibrary(libraryPath)) << panel.ErrorText();
    // A successful load leaves clip 0 at time 0. Clip 1 at 0.75 s therefore shows whether a failed
    // load reset anything.
    panel.SelectClip(1);
    panel.SetPreviewTime(0.75f);
    // Kept to compare addresses later: a failed load must leave this very object in place, not an
    // equal one rebuilt.
    const anim::MotionLibrary* loaded = panel.Library();

    const std::string noSkeleton = Write("box.motionlib.json", R"({"model": "box.obj"})");
    fs::copy_file(zorv::test::TestModelsRoot() / "OBJ" / "box.obj", dir.Path() / "box.obj");
    struct Case {
        std::string path;
        std::string error;
    };
    // Building this table also writes the files it names. An empty file gives the same message as
    // an absent one, and the case without "bones" reports the three names looked for when the file
    // gives none.
    const Case cases[] = {
        {dir / "absent.motionlib.json", "cannot read " + (dir / "absent.motionlib.json")},
        {"", "cannot read "},
        {Write("empty.motionlib.json", ""), "cannot read " + (dir / "empty.motionlib.json")},
        {Write("bad.motionlib.json", "{\"model\": "), (dir / "bad.motionlib.json") + ": [json.exception.parse_error"},
        {Write("list.motionlib.json", "[1]"), (dir / "list.motionlib.json") + ": top level must be an object"},
        {Write("up.motionlib.json", R"({"model": "../outside/01_01.bvh"})"),
         (dir / "up.motionlib.json") + ": \"model\" must stay inside the project"},
        {Write("abs.motionlib.json", R"({"model": "/usr/share/assimp/models/BVH/01_01.bvh"})"),
         (dir / "abs.motionlib.json") + ": \"model\" must stay inside the project"},
        {Write("side.motionlib.json", R"({"model": "01_01.bvh", "sidecar": "../../etc/x.clips.json"})"),
         (dir / "side.motionlib.json") + ": \"sidecar\" must stay inside the project"},
        {Write("gone.motionlib.json", R"({"model": "gone.bvh"})"), "model not found: " + (dir / "gone.bvh")},
        {noSkeleton, "model has no skeleton: " + (dir / "box.obj")},
        {Write("bones.motionlib.json", R"({"model": "01_01.bvh"})"),
         "bones not found in the skeleton (foot_l, foot_r, pelvis)"},
        {Write("clips.motionlib.json", R"({"model": "01_01.bvh", "sidecar": "broken.clips.json", "bones": {"leftFoot":
            "LeftFoot", "rightFoot": "RightFoot", "hip": "LowerBack"}})"),
         "clip details: "},
    };
    // Valid JSON, so it is the content that is refused. Its library file names bones that exist,
    // otherwise the load would stop at the bones and not reach the clip details.
    Write("broken.clips.json", "{\"clips\": []}");
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the log check.
        log.Clear();
        EXPECT_FALSE(panel.LoadLibrary(c.path)) << c.path;
        // A search limited to position 0 tests for a prefix, which leaves room for the details
        // that follow, such as the parser's own message.
        EXPECT_EQ(panel.ErrorText().rfind(c.error, 0), 0u) << panel.ErrorText();
        EXPECT_TRUE(log.Contains("Motion Matching: " + panel.ErrorText())) << log.Dump();
        // The previous library, its path, clip selection and preview time stay.
        EXPECT_EQ(panel.Library(), loaded);
        EXPECT_EQ(panel.LoadedPath(), libraryPath);
        EXPECT_EQ(panel.SelectedClip(), 1);
        EXPECT_FLOAT_EQ(panel.PreviewTime(), 0.75f);
        const MotionMatchingSnapshot s = panel.TakeSnapshot();
        EXPECT_TRUE(s.loaded);
        // The snapshot carries the error next to the library that is still loaded.
        EXPECT_EQ(s.errorText, panel.ErrorText());
    }
    // The next successful load clears the error text.
    ASSERT_TRUE(panel.LoadLibrary(libraryPath));
    EXPECT_TRUE(panel.ErrorText().empty());
    // Unlike the failures, a successful load does reset the selection, even when it is the same
    // file.
    EXPECT_EQ(panel.SelectedClip(), 0);
}

// Follows an edit through the loaded database, the saved file, a second panel that reads it, and a
// save that cannot succeed.
TEST_F(MotionMatchingPanelTest, EditedSettingsActOnTheWeightsAndSurviveASaveAndLoad) {
    MotionMatchingPanel panel;
    EXPECT_FALSE(panel.SaveLibrary(dir / "nothing.motionlib.json"));  // no library: nothing written, nothing said
    EXPECT_FALSE(fs::exists(dir.Path() / "nothing.motionlib.json"));
    EXPECT_TRUE(panel.ErrorText().empty());

    ASSERT_TRUE(panel.LoadLibrary(libraryPath)) << panel.ErrorText();
    // This is a copy; changing it has no effect on the panel until ApplyLibrarySettings.
    anim::MotionLibrarySettings edited = panel.TakeSnapshot().settings;
    // Copied before the edit, because the database's own vector is rewritten when the weights
    // change.
    const std::vector<float> before = panel.Library()->database.normalised;
    edited.weights.trajectory = 4.0f;
    edited.weights.footVelocity = 0.0f;
    edited.searchInterval = 0.2f;
    edited.switchCostRatio = 0.75f;
    edited.ignoreAround = 0.5f;
    edited.traversal = false;
    panel.ApplyLibrarySettings(edited);
    // The weights reach the loaded database at once; the rest waits for the next build.
    const anim::MotionDatabase& db = panel.Library()->database;
    EXPECT_FLOAT_EQ(db.weights.trajectory, 4.0f);
    EXPECT_FLOAT_EQ(db.weights.footVelocity, 0.0f);
    EXPECT_NE(db.normalised, before);
    EXPECT_FLOAT_EQ(panel.TakeSnapshot().settings.searchInterval, 0.2f);

    ASSERT_TRUE(panel.SaveLibrary(""));
    const std::string saved = ReadAssetText(libraryPath);
    // The next check reads the last character, which an empty string does not have.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(), '}') << "the file ends as its author ended it";
    // The author's keys keep their order; what the edit set joins them.
    const size_t model = saved.find("\"model\""), bones = saved.find("\"bones\""), filter = saved.find("\"filter\""),
                 speedMap = saved.find("\"speedMap\"");
    EXPECT_LT(model, bones);
    EXPECT_LT(bones, filter);
    EXPECT_LT(filter, speedMap);
    EXPECT_NE(saved.find("\"controller\""), std::string::npos) << saved;
    // Saved elsewhere: the loaded path stays.
    const std::string copy = dir / "copy.motionlib.json";
    ASSERT_TRUE(panel.SaveLibrary(copy));
    EXPECT_EQ(panel.LoadedPath(), libraryPath);
    EXPECT_EQ(ReadAssetText(copy), saved);
    // No temporary file may stay in the folder after the two saves.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }

    // A second panel has only the file to go by, so what it shows was really written.
    MotionMatchingPanel again;
    ASSERT_TRUE(again.LoadLibrary(libraryPath)) << again.ErrorText();
    const anim::MotionLibrarySettings back = again.TakeSnapshot().settings;
    EXPECT_EQ(SettingsText(back), SettingsText(edited));
    EXPECT_FLOAT_EQ(back.switchCostRatio, 0.75f);
    EXPECT_FALSE(back.traversal);
    // The edit did not touch this map; it has to come through the save unchanged.
    EXPECT_EQ(back.speedMap.size(), 2u);
    EXPECT_FLOAT_EQ(again.Library()->database.weights.trajectory, 4.0f);

    // Under a file, no folder can be made: the text names the path and the saved file stays.
    const std::string nowhere = libraryPath + "/x.motionlib.json";
    // A path that treats the library file as a folder cannot be created.
    EXPECT_FALSE(panel.SaveLibrary(nowhere));
    EXPECT_EQ(panel.ErrorText(), "cannot write " + nowhere);
    EXPECT_EQ(ReadAssetText(libraryPath), saved);
}

TEST(MotionMatchingTextTest, NumbersListsAndUnreadableFiles) {
    // 2.25 is exact in binary and lies halfway, so it rounds to the even digit and gives 2.2.
    // Below, half a radian is 28.65 degrees and shows as -29.
    EXPECT_EQ(FormatValue("%.1f s", 2.25), "2.2 s");
    EXPECT_EQ(FormatValue("   turn %+.0f deg", -0.5 * 57.29578), "   turn -29 deg");
    EXPECT_EQ(FormatValue("   turn %+.0f deg", 0.0), "   turn +0 deg");
    // 1e70 has 71 digits. The result keeps 63 characters, which leaves one place for the
    // terminator in a buffer of 64.
    EXPECT_EQ(FormatValue("%.0f", 1e70).size(), 63u);  // cut at the buffer, never past it
    EXPECT_EQ(JoinWithCommas({}), "");
    EXPECT_EQ(JoinWithCommas({"a"}), "a");
    // An empty last item still gets its separator.
    EXPECT_EQ(JoinWithCommas({"walk", "left", ""}), "walk, left, ");
    EXPECT_EQ(ReadAssetText(""), "");
    EXPECT_EQ(ReadAssetText("/proc/self"), "");  // a folder is not a file
    EXPECT_EQ(ReadAssetText("/no/such/file.json"), "");
}

}  // namespace
}  // namespace zorv::editor::test
