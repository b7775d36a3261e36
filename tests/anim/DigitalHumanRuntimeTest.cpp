// A DigitalHuman at run time: face curves, the default clip, the choice of at
// most 16 morphs, the deformed points of a loaded instance over its ticks and
// live-capture driving.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "anim/DigitalHumanInstance.h"

namespace {

using namespace zorv::anim;
namespace fs = std::filesystem;

TEST(FaceClip, CurvesInterpolateAndClampToTheirKeys) {
    FaceCurve c;
    // A curve without keys reads 0; a curve with one key holds that value at any time, even a
    // negative one.
    EXPECT_EQ(c.Evaluate(1.0f), 0.0f);
    c.keys = {{0.5f, 2.0f}};
    EXPECT_EQ(c.Evaluate(-3.0f), 2.0f);
    // Two keys at the same time make a jump. At 0.25 the pair (0, 0) to (1, 1) gives 0.25; at 1.5
    // the value is halfway from 5 down to 0, so 2.5. Outside the keys the end values hold, both 0
    // here.
    c.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}, {2.0f, 0.0f}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 2.5f);
    EXPECT_EQ(c.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(9.0f), 0.0f);
    // NaN compares false with every key time, so the test leaves open which key is picked. What
    // counts is that NaN doesn't come out as a weight.
    const float nan = c.Evaluate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(nan == 0.0f || nan == 1.0f || nan == 5.0f);  // one of its own keys

    const FaceClip clip = MakeDefaultFaceClip();
    EXPECT_EQ(clip.curves.size(), 5u);
    // Evaluating replaces the map's contents: the stale entry disappears, and a control that isn't
    // in the map reads as 0.
    FaceControlWeights w{{"stale", 1.0f}};
    clip.Evaluate(1.05f, w);
    EXPECT_EQ(w.size(), 5u);
    EXPECT_NEAR(w.at("Eye_Blink_L"), 0.5f, 1e-5f);
    EXPECT_NEAR(w.at("Mouth_Smile_L"), 0.57f, 1e-6f);
    EXPECT_NEAR(w.at("Brow_Inner_Up"), 0.285f, 1e-6f);
    EXPECT_EQ(GetControlWeight(w, "stale"), 0.0f);

    FaceClip edit;
    // The keys arrive out of order and are sorted by time. Setting a curve under the same name
    // replaces it, so there is still one curve afterwards.
    edit.SetCurve("x", {{1.0f, 0.5f}, {0.0f, 0.0f}});
    EXPECT_EQ(edit.FindCurve("x")->keys.front().time, 0.0f);
    edit.SetCurve("x", {{0.0f, 1.0f}});
    EXPECT_EQ(edit.curves.size(), 1u);
}

// A face of one point per morph, each morph moving its own point along x.
FaceRigAsset MakeFace(int morphs, const char* const* names) {
    FaceRigAsset a;
    a.name = "t";
    // There are as many points as morphs, and the names array must hold at least that many
    // entries.
    a.vertices.assign(static_cast<size_t>(morphs), glm::vec3(0.0f));
    a.vertexCount = static_cast<uint32_t>(morphs);
    for (int m = 0; m < morphs; ++m) {
        FaceMorph morph;
        morph.name = names[m];
        morph.deltas.assign(static_cast<size_t>(morphs), glm::vec3(0.0f));
        // With a single non-zero delta per morph, the x of point m after evaluation is the weight
        // of morph m, or 0 if that morph was dropped.
        morph.deltas[static_cast<size_t>(m)] = glm::vec3(1.0f, 0.0f, 0.0f);
        a.morphs.push_back(morph);
    }
    return a;
}

TEST(FaceMorphEvaluator, KeepsTheSixteenStrongestBoundControls) {
    const char* const* names = StandardFaceControlNames.data();
    const FaceRigAsset face = MakeFace(18, names);
    FaceMorphEvaluator e;
    e.Bind(&face, face.vertices.data());
    EXPECT_EQ(e.BindStandardNames(), 18u);
    // Binding the standard names a second time gives 18 again. Duplicates would take up places
    // among the sixteen and move their points twice.
    EXPECT_EQ(e.BindStandardNames(), 18u);
    FaceControlWeights controls;
    // Names 0 to 16 get 0.1 to 1.7 and name 17 gets -2.0, so 18 bound controls compete for 16
    // places. Ranking goes by magnitude: 2.0, 1.7 and so on down to 0.3. The 9.0 would beat them
    // all, but nothing is bound to its name.
    for (int i = 0; i < 17; ++i) controls[names[i]] = 0.1f * static_cast<float>(i + 1);
    controls[names[17]] = -2.0f;
    controls["Not_A_Standard_Name"] = 9.0f;
    ActiveMorphSet set;
    // Filled with 7 so that a point the evaluator failed to write would show. Points of dropped
    // morphs must come back at rest, not keep old contents.
    std::vector<glm::vec3> out(face.vertices.size(), glm::vec3(7.0f));
    EXPECT_EQ(e.Evaluate(controls, set, out.data()), 16u);
    EXPECT_EQ(set.count, 16u);
    EXPECT_EQ(set.morphIndex[0], 17u);  // -2.0 ranks first
    EXPECT_FLOAT_EQ(set.weight[1], 1.7f);
    EXPECT_EQ(out[0], glm::vec3(0.0f));  // 0.1 and 0.2 dropped
    EXPECT_EQ(out[1], glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(out[2].x, 0.3f);
    EXPECT_FLOAT_EQ(out[17].x, -2.0f);

    // A NaN weight ranks last rather than breaking the ordering.
    controls[names[5]] = std::numeric_limits<float>::quiet_NaN();
    // Without names[5] there are still 17 real weights for the 16 places, so a NaN in the set
    // would mean it had pushed out a number.
    EXPECT_EQ(e.ComputeActiveMorphs(controls, set), 16u);
    for (uint32_t i = 0; i < set.count; ++i) EXPECT_FALSE(std::isnan(set.weight[i]));

    ActiveMorphSet full;
    // Set returns the slot it used. New indices fill slots 0 to 15, an index already present is
    // updated in place, and a new index in a full set gets 16, one past the last slot, with
    // nothing stored.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(full.Set(i, 1.0f), i);
    EXPECT_EQ(full.Set(3, 0.5f), 3u);
    EXPECT_EQ(full.Set(99, 1.0f), 16u);
    EXPECT_EQ(full.count, 16u);

    FaceMorphEvaluator unbound;
    // A leftover count shows that an unbound evaluator clears the set as well as returning 0.
    set.count = 4;
    EXPECT_EQ(unbound.Evaluate(controls, set, out.data()), 0u);
    EXPECT_EQ(set.count, 0u);
    EXPECT_FALSE(unbound.BindControl("x", names[0]));
}

// Both tests declare this first, so the files exist for the whole test and are removed when it
// ends, also after a failed assertion.
struct FaceFiles {
    fs::path dir;
    std::string descriptor;
    FaceFiles() {
        dir = fs::temp_directory_path() / ("zorv_dhrt_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Two points; the blink morphs lift point 0 and point 1.
        nlohmann::json face{{"name", "f"},
                            {"vertices", {{0, 0, 0}, {1, 0, 0}}},
                            {"morphs",
                             {{{"name", "Eye_Blink_L"}, {"deltas", {{0, 1, 0}, {0, 0, 0}}}},
                              {{"name", "Eye_Blink_R"}, {"deltas", {{0, 0, 0}, {0, 2, 0}}}}}}};
        std::ofstream(dir / "face.json") << face.dump();
        descriptor = (dir / "ada.json").string();
        std::ofstream(descriptor) << R"({"name": "ada", "face_rig": "face.json"})";
    }
    ~FaceFiles() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST(DigitalHumanInstance, TheDefaultClipBlinksOnceThenTheFaceStaysNeutral) {
    FaceFiles files;
    DigitalHumanInstance instance;
    std::string error;
    ASSERT_TRUE(LoadDigitalHumanInstance(files.descriptor, instance, error, files.dir.string())) << error;
    EXPECT_EQ(instance.rig.mode, DigitalHumanRigMode::Clip);
    EXPECT_EQ(instance.rig.tickCount, 0u);
    // The points start out equal to the rest points, so a face can be shown before its first tick.
    EXPECT_EQ(instance.positions, instance.faceRig.vertices);
    // Moved after loading, as the registry does.
    DigitalHumanInstance moved = std::move(instance);
    // At 1 s both blinks have weight 1, so the points rise by their full deltas of 1 and 2. The
    // clip's other curves have no morph in this face, hence two active morphs.
    TickDigitalHuman(moved, 1.0f);
    EXPECT_EQ(moved.activeMorphs.count, 2u);
    EXPECT_FLOAT_EQ(moved.positions[0].y, 1.0f);
    EXPECT_FLOAT_EQ(moved.positions[1].y, 2.0f);
    // At 1.05 s the blink is half over: 0.5 times the delta of 2 gives 1.
    TickDigitalHuman(moved, 0.05f);
    EXPECT_NEAR(moved.positions[1].y, 1.0f, 1e-5f);
    TickDigitalHuman(moved, 0.95f);
    EXPECT_EQ(moved.activeMorphs.count, 0u);
    // Compared exactly: no trace of the earlier offsets may remain.
    EXPECT_EQ(moved.positions, moved.faceRig.vertices);
    // A step of zero still counts as a tick.
    TickDigitalHuman(moved, 0.0f);
    EXPECT_EQ(moved.rig.tickCount, 4u);
    EXPECT_EQ(moved.positions, moved.faceRig.vertices);

    DigitalHumanInstance missing;
    EXPECT_FALSE(LoadDigitalHumanInstance((files.dir / "none.json").string(), missing, error));
    EXPECT_EQ(error, "could not open file: " + (files.dir / "none.json").string());
}

TEST(DigitalHumanInstance, LiveCaptureAppliesEachNewFrameOnce) {
    FaceFiles files;
    DigitalHumanInstance instance;
    std::string error;
    ASSERT_TRUE(LoadDigitalHumanInstance(files.descriptor, instance, error, files.dir.string())) << error;
    LiveCaptureSubject subject;
    // The rig looks at the subject on each tick, so frames pushed later need no further call.
    instance.rig.SetLiveCaptureSubject(&subject);
    instance.rig.SetMode(DigitalHumanRigMode::LiveCapture);
    LiveCaptureFrame frame;
    frame.controls = {{"Eye_Blink_R", 0.5f}};
    ASSERT_TRUE(subject.Push(frame));  // sequence 0 is never applied
    TickDigitalHuman(instance, 0.1f);
    EXPECT_EQ(instance.rig.appliedFrames, 0u);
    EXPECT_EQ(instance.positions[1].y, 0.0f);
    frame.sequence = 5;
    ASSERT_TRUE(subject.Push(frame));
    // Two ticks but one new frame, so it is applied once. Weight 0.5 times the right blink's delta
    // of 2 lifts point 1 by 1.
    TickDigitalHuman(instance, 0.1f);
    TickDigitalHuman(instance, 0.1f);
    EXPECT_EQ(instance.rig.appliedFrames, 1u);
    EXPECT_FLOAT_EQ(instance.positions[1].y, 1.0f);
    // The clip clock stands still while capture drives the face.
    EXPECT_EQ(instance.rig.time, 0.0f);
    // Setting the subject again makes the rig forget which sequence it applied last.
    instance.rig.SetLiveCaptureSubject(&subject);  // the same frame once more
    TickDigitalHuman(instance, 0.1f);
    EXPECT_EQ(instance.rig.appliedFrames, 2u);

    // A source restarted near the end of the sequence range: across its wrap
    // the rig keeps following the subject.
    subject.Reset();
    instance.rig.SetLiveCaptureSubject(&subject);
    for (const uint32_t sequence : {4294967294u, 4294967295u, 0u, 1u}) {
        frame.sequence = sequence;
        frame.controls = {{"Eye_Blink_R", static_cast<float>(sequence % 7) / 10.0f}};
        ASSERT_TRUE(subject.Push(frame)) << sequence;
        TickDigitalHuman(instance, 0.1f);
    }
    // Two frames before and four here, so the frame numbered 0 is applied when it follows
    // 4294967295. The last frame has weight 1 % 7 / 10 = 0.1, which times the delta of 2 gives
    // 0.2.
    EXPECT_EQ(instance.rig.appliedFrames, 6u);
    EXPECT_EQ(instance.rig.lastAppliedSequence, 1u);
    EXPECT_FLOAT_EQ(instance.positions[1].y, 0.2f);
}

}  // namespace
