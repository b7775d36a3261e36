// Clip library and motion library documents, and a library built from the Assimp
// motion-capture take: clips prepared, mirrored and matched.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/ClipLibrary.h"
#include "anim/MotionDebugRegistry.h"
#include "anim/MotionLibrary.h"
#include "core/JsonWrite.h"
#include "anim/MotionMatchingController.h"
#include "tests/anim/AnimTestModels.h"

namespace zorv::anim {
namespace {

// The settings as the editor saves them.
std::string SettingsText(const zorv::anim::MotionLibrarySettings& s) {
    return zorv::core::FormatJsonDocument(zorv::anim::MotionLibrarySettingsDocument(s));
}

TEST(ClipLibraryTest, DocumentsParseWithTheirDefaultsOrFailWhole) {
    ClipLibrary lib;
    std::string error;
    ASSERT_TRUE(ParseClipLibrary("{}", lib, &error));
    EXPECT_EQ(lib.forward, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(lib.smoothing, 0.25f);
    struct Case {
        const char* text;
        const char* message;
    };
    // An empty message means that only the presence of an error is checked, not its wording.
    const Case bad[] = {
        {R"({"forward": [1, 2]})", "\"forward\" must be [x, y, z]"},
        {R"({"forward": "up"})", "\"forward\" must be [x, y, z]"},
        {R"({"clips": []})", "\"clips\" must be an object keyed by clip name"},
        {"[]", "top level must be an object"},
        {R"({"clips": {"a": {}, "b": 5}})", ""},
        {R"({"hip": 3})", ""},
        {"{", ""},
    };
    for (const Case& c : bad) {
        // Set before each parse, so an empty hip afterwards proves that failure clears the
        // library. Nothing of a half-read document stays either: clip "a" is valid, yet it goes
        // when "b" is refused.
        lib.hip = "x";
        error.clear();
        EXPECT_FALSE(ParseClipLibrary(c.text, lib, &error)) << c.text;
        EXPECT_TRUE(lib.clips.empty() && lib.hip.empty()) << c.text;
        EXPECT_FALSE(error.empty());
        if (*c.message) {
            EXPECT_EQ(error, c.message);
        }
    }
    ASSERT_TRUE(ParseClipLibrary(R"({"hip": "pelvis", "feet": ["foot_l"], "clips": {"walk": {}, "b": {"mirror": true,
        "tags": ["left"], "vertical": true}, "a": {"loop": false}}})", lib, nullptr));
    ASSERT_EQ(lib.clips.size(), 3u);
    // Clips come out sorted by name and not in document order: walk, b, a is read as a, b, walk,
    // so index 1 is "b" and index 2 is "walk".
    EXPECT_EQ(lib.clips[0].name, "a");
    EXPECT_FALSE(lib.clips[0].loop);
    EXPECT_TRUE(lib.clips[2].loop && !lib.clips[2].rootMotion && !lib.clips[2].mirror);
    ClipLibrary back;
    ASSERT_TRUE(ParseClipLibrary(ClipLibraryToJson(lib), back, nullptr));
    // Comparing the written text covers every field that is written without listing them one by
    // one.
    EXPECT_EQ(ClipLibraryToJson(back), ClipLibraryToJson(lib));
    EXPECT_TRUE(back.clips[1].vertical);
}

TEST(MotionLibraryTest, SettingsPathsAndConfinement) {
    MotionLibrarySettings s;
    std::string error;
    ASSERT_TRUE(ParseMotionLibrarySettings(R"({"model": "hero.glb"})", s, &error)) << error;
    EXPECT_EQ(s.leftFoot, "foot_l");
    EXPECT_EQ(s.hip, "pelvis");
    EXPECT_TRUE(s.traversal);
    struct Case {
        const char* text;
        const char* message;
    };
    // The last case shows that the path is judged as a whole: "art/../../x.clips.json" enters a
    // folder, leaves it and then climbs one level above the start.
    const Case bad[] = {
        {"{}", "\"model\" is required"},
        {R"({"model": "a.glb", "forward": [0, 1]})", "\"forward\" must be [x, y, z]"},
        {R"({"model": "a.glb", "speedMap": [[1, 2], [3]]})", "\"speedMap\" entries must be [game, data]"},
        {R"({"model": "/etc/hero.glb"})", "\"model\" must stay inside the project"},
        {R"({"model": "../../outside/hero.glb"})", "\"model\" must stay inside the project"},
        {R"({"model": "C:\\game\\hero.glb"})", "\"model\" must stay inside the project"},
        {R"({"model": "hero.glb", "sidecar": "art/../../x.clips.json"})", "\"sidecar\" must stay inside the project"},
    };
    for (const Case& c : bad) {
        error.clear();
        EXPECT_FALSE(ParseMotionLibrarySettings(c.text, s, &error)) << c.text;
        // rfind with position 0 tests for a prefix, so the error may carry more detail after the
        // expected message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The refused parses above wrote into s, so it starts again from the defaults before the round
    // trip.
    s = MotionLibrarySettings{};
    s.model = "models/hero.walk.glb";
    s.speedMap = {{1.0f, 1.2f}};
    s.searchInterval = 0.3f;
    MotionLibrarySettings back;
    ASSERT_TRUE(ParseMotionLibrarySettings(SettingsText(s), back, &error)) << error;
    EXPECT_EQ(SettingsText(back), SettingsText(s));
    EXPECT_FLOAT_EQ(back.searchInterval, 0.3f);
    // A float as its shortest text, a pair on one line, and what is at its default left out.
    const std::string text = SettingsText(s);
    // The line break right after 0.3 matters: without it a longer text such as 0.30000001 would
    // match too.
    EXPECT_NE(text.find("\"searchInterval\": 0.3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[1.0, 1.2]"), std::string::npos) << text;
    for (const char* absent : {"\"bones\"", "\"weights\"", "\"traversal\"", "\"transitionHalflife\""})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    EXPECT_EQ(ResolveLibraryPath("C:/game/libs/walk.motionlib.json", "../models/hero.glb"), "C:/game/models/hero.glb");
    EXPECT_EQ(ResolveLibraryPath("C:/game/libs/walk.motionlib.json", "D:/x.glb"), "D:/x.glb");
    // Only the last extension is replaced, so "hero.walk.glb" keeps its inner dot and becomes
    // "hero.walk.clips.json".
    EXPECT_EQ(ClipLibraryPath("lib/walk.motionlib.json", s), "lib/models/hero.walk.clips.json");
    s.model = "hero.glb";
    EXPECT_EQ(ClipLibraryPath("walk.motionlib.json", s), "hero.glb.clips.json");
}

TEST(MotionLibraryTest, BuildsFromTheMocapTakeWithMirroredCopies) {
    ZORV_REQUIRE_TEST_MODELS();
    test::ScratchDir dir;
    test::CapturedLog log;
    const rhi::ModelData take = test::LoadMocapBvh(dir);
    ASSERT_TRUE(take.loaded && !take.clips.empty());
    const std::string clipName = take.clips[0].name;
    MotionLibrarySettings s;
    s.model = "01_01.bvh";
    s.leftFoot = "LeftFoot";
    s.rightFoot = "RightFoot";
    s.hip = "LowerBack";
    // The foot "Nope" and the clip "absent" do not exist on purpose. Neither stops Build: the bone
    // ends in a log line, the clip in the missing list.
    const std::string clipsText = R"({"hip": "LowerBack", "feet": ["LeftFoot", "Nope"], "clips": {")" + clipName +
                                  R"(": {"mirror": true, "rootMotion": true, "tags": ["left"]}, "absent": {}}})";
    MotionLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.Build(s, take.skeleton, take.clips, clipsText, &error)) << error;
    EXPECT_EQ(lib.matched, 1);
    EXPECT_EQ(lib.rootMotion, 1);
    EXPECT_EQ(lib.mirrored, 1);
    EXPECT_EQ(lib.missing, std::vector<std::string>{"absent"});
    EXPECT_TRUE(log.Contains("Clip library: foot bone 'Nope' not found"));
    // The mirrored copy is appended after the take's own clips, which is why back() finds it.
    // Mirroring also swaps the side in its tags, from "left" to "right".
    ASSERT_EQ(lib.clips.size(), take.clips.size() + 1);
    EXPECT_EQ(lib.clips.back().name, clipName + "_mirror");
    EXPECT_EQ(lib.clips.back().tags, std::vector<std::string>{"right"});
    EXPECT_FALSE(lib.clips.back().rootMotion.empty());
    EXPECT_TRUE(lib.database.allRootMotion);
    // The nearest entry to an entry's own features is an entry with the same row.
    const MotionFeatures f = lib.database.entries[10].features;
    // Entries keep raw features while Search compares normalised rows, so the features must go
    // through Normalise first.
    const MotionSearchResult r = lib.database.Search(lib.database.Normalise(f), {}, -1, 0, 0, 3.4028235e38f);
    ASSERT_TRUE(r.Found());
    EXPECT_NEAR(r.cost, 0.0f, 1e-6f);

    // A controller on the library: searches at once, plays with root motion, blends its switches.
    MotionMatchingController mm;
    mm.InitFromLibrary(lib);
    // The controller points at the library's database and does not copy it, so the library has to
    // outlive the controller.
    EXPECT_EQ(mm.database, &lib.database);
    Pose pose;
    mm.Update(1.0f / 60.0f, pose);
    EXPECT_EQ(mm.stats.searches, 1u);
    EXPECT_EQ(pose.count, lib.skeleton.boneCount);
    // Asks for movement 5 m along +Z, so the searches that follow have a goal other than standing
    // still.
    mm.trajectory.positions[2] = glm::vec3(0, 0, 5);
    for (int i = 0; i < 120; ++i) mm.Update(1.0f / 60.0f, pose);
    // 120 updates of 1/60 s make 2 s. Twelve searches, the first one included, mean a new one at
    // least about every 0.18 s on average.
    EXPECT_GE(mm.stats.searches, 12u);
    // One NaN or infinity in the root delta would stay in the accumulated root from then on, so
    // checking at the end covers all the steps.
    EXPECT_TRUE(std::isfinite(mm.root.position.x) && std::isfinite(mm.root.yaw));
    EXPECT_FALSE(mm.CurrentClipName().empty());
    const uint32_t switches = mm.stats.switches;
    // A clip index out of range is ignored as a whole: no switch is counted and matching stays on.
    mm.ForceClip(999, 0.0f);
    EXPECT_EQ(mm.stats.switches, switches);
    EXPECT_TRUE(mm.matchingEnabled);
    mm.ForceClip(0, 0.5f);
    // A forced clip turns matching off, and it stays off until ResumeMatching is called.
    EXPECT_FALSE(mm.matchingEnabled);
    EXPECT_EQ(mm.currentClip, 0u);
    mm.Update(1.0f / 60.0f, pose);
    EXPECT_TRUE(mm.stats.blending);  // the forced switch is hidden behind offsets
    const uint32_t searches = mm.stats.searches;
    // A full second is far longer than the usual gap between searches, so one would have come due
    // if matching were still on.
    mm.Update(1.0f, pose);
    EXPECT_EQ(mm.stats.searches, searches);  // scripted: no searches until resumed
    mm.ResumeMatching();
    // Even a step of zero time searches, so resuming does not wait for the search interval to run
    // out.
    mm.Update(0.0f, pose);
    EXPECT_EQ(mm.stats.searches, searches + 1);

    MotionLibrary broken;
    EXPECT_FALSE(broken.Build(s, take.skeleton, take.clips, "{", &error));
    EXPECT_EQ(error.rfind("clip details: ", 0), 0u);
    s.hip = "pelvis";
    // Empty clip details are accepted, so Build gets as far as the bones. The message lists all
    // three configured names, although only the hip was changed to one the skeleton lacks.
    EXPECT_FALSE(broken.Build(s, take.skeleton, take.clips, "", &error));
    EXPECT_EQ(error, "bones not found in the skeleton (LeftFoot, RightFoot, pelvis)");
    // The valid hip is restored so that Build passes the bone check and reaches the clips.
    s.hip = "LowerBack";
    std::vector<AnimClip> empty = take.clips;
    // Clips of zero length do not count, so a list made up only of these is refused like an empty
    // one.
    for (AnimClip& c : empty) c.duration = 0.0f;
    EXPECT_FALSE(broken.Build(s, take.skeleton, empty, "", &error));
    EXPECT_EQ(error, "the library has no clips");
}

}  // namespace
}  // namespace zorv::anim

namespace zorv::anim {
namespace {

// Every loader's calling order: document, model, the clip library beside it, Build; each failure named.
TEST(MotionLibraryTest, LoadReadsTheDocumentItsModelAndItsClipLibraryInOrder) {
    test::ScratchDir dir;
    test::CopyTestModel(dir, "BVH", "01_01.bvh");
    // The document sits in the model's folder, because its "model" entry is resolved against its
    // own location.
    const std::string doc = (dir.Path() / "BVH" / "walk.motionlib.json").string();
    const std::string clips = (dir.Path() / "BVH" / "01_01.clips.json").string();
    const std::string good =
        R"({"model": "01_01.bvh", "bones": {"leftFoot": "LeftFoot", "rightFoot": "RightFoot", "hip": "LowerBack"}})";
    struct Case {
        const char* name;
        std::string document;  // empty: unreadable
        std::string clipLibrary;
        std::string error;  // empty: loads
    };
    // Each case gets one stage further than the one before, so the error shows which stage stopped
    // the load. "bones missing" leaves out the bone names and therefore fails on the defaults.
    const Case cases[] = {
        {"unreadable", "", "", "cannot read " + doc},
        {"not a document", "[1]", "", doc + ": top level must be an object"},
        {"no such model", R"({"model": "none.bvh"})", "", "model not found: " + (dir.Path() / "BVH" / "none.bvh").string()},
        {"bones missing", R"({"model": "01_01.bvh"})", "", "bones not found in the skeleton (foot_l, foot_r, pelvis)"},
        {"clip library broken", good, "{", "clip details: "},
        {"loads", good, R"({"clips": {"Motion": {"mirror": true}}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        // Stands in for the file system and records each path it is asked for. An empty string
        // means unreadable: that is fatal for the document, but for the clip library it only means
        // there are no clip details.
        const LibraryTextReader read = [&](const std::string& path) {
            asked.push_back(path);
            return path == doc ? c.document : path == clips ? c.clipLibrary : std::string();
        };
        MotionLibrary library;
        std::string error;
        const bool loaded = LoadMotionLibrary(doc, read, library, error);
        EXPECT_EQ(loaded, c.error.empty()) << error;
        if (!c.error.empty()) {
            // Only the start is compared, since "clip details: " is followed by the parser's own
            // message.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error);
            continue;
        }
        // The model is not on this list: it is loaded from disk, and only the two text documents
        // go through the reader.
        EXPECT_EQ(asked, (std::vector<std::string>{doc, clips}));
        EXPECT_TRUE(library.loaded);
        EXPECT_EQ(library.mirrored, 1);
        // The take's one clip, "Motion", plus its mirrored copy.
        EXPECT_EQ(library.clips.size(), 2u);
    }
}

TEST(MotionDebugRegistryTest, IdsCountUpAndEveryChangeIsCounted) {
    MotionDebugRegistry r;
    EXPECT_EQ(r.Register({"a"}), 1);
    EXPECT_EQ(r.Register({"b"}), 2);
    const uint32_t changes = r.ChangeCounter();
    r.Unregister(1);
    // Ids are not reused: 1 is free again, yet the next entry gets 3, so an old id cannot come to
    // mean a new entry.
    EXPECT_EQ(r.Register({"c"}), 3);
    EXPECT_EQ(r.Find(0), nullptr);
    EXPECT_EQ(r.Find(3)->name, "c");
    r.Unregister(42);
    EXPECT_EQ(r.Entries().size(), 2u);
    // Three calls since the counter was read: removing 1, adding "c", and removing 42. The last
    // counts as well, although no entry has that id.
    EXPECT_EQ(r.ChangeCounter(), changes + 3);
    EXPECT_EQ(&MotionDebugRegistry::Instance(), &MotionDebugRegistry::Instance());
}

}  // namespace
}  // namespace zorv::anim

namespace zorv::anim {
namespace {

// What the motion matching panel holds before its first build: nothing built,
// no clips, an empty skeleton and the default feature weights.
TEST(MotionLibrary, ANewLibraryIsEmptyAndNotBuilt) {
    const MotionLibrary library;
    EXPECT_FALSE(library.loaded);
    EXPECT_EQ(library.loadMs, 0.0);
    EXPECT_TRUE(library.clips.empty());
    EXPECT_TRUE(library.traversalClips.empty());
    EXPECT_TRUE(library.database.entries.empty());
    EXPECT_EQ(library.database.ClipCount(), 0u);
    // -1 marks a bone that is not set; 0 would be a valid index, that of the first bone.
    EXPECT_EQ(library.database.leftFootBone, -1);
    EXPECT_EQ(library.database.rightFootBone, -1);
    EXPECT_EQ(library.database.hipBone, -1);
    EXPECT_EQ(library.skeleton.boneCount, 0u);
    // Goes through every slot and not just up to boneCount, which is 0 here and would leave
    // nothing to check.
    for (uint32_t i = 0; i < rhi::kMaxBones; ++i) {
        const rhi::Bone& bone = library.skeleton.bones[i];
        ASSERT_TRUE(bone.Name().empty() && bone.parent == -1 && bone.position == glm::vec3(0.0f) &&
                    bone.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && bone.scale == glm::vec3(1.0f))
            << i;
        // An unused slot holds a zero matrix and not the identity, unlike the bone's own
        // transform, which starts as the identity.
        ASSERT_EQ(library.skeleton.inverseBindMatrices[i], glm::mat4(0.0f)) << i;
    }
    const FeatureWeights& w = library.database.weights;
    EXPECT_EQ(w.footPosition, 1.0f);
    EXPECT_EQ(w.footVelocity, 0.5f);
    EXPECT_EQ(w.hipVelocity, 1.0f);
    EXPECT_EQ(w.trajectory, 2.0f);
    EXPECT_EQ(w.facing, 1.5f);
    // The settings hold their own set of weights, whose default has to agree with the database's.
    EXPECT_EQ(library.settings.weights.trajectory, 2.0f);
}

}  // namespace
}  // namespace zorv::anim
