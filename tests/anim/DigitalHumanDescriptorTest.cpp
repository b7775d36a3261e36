// The DigitalHuman descriptor and face rig documents: reading with defaults,
// the exact failure texts, what a failed read leaves, writing and reading
// back, validation order, and face-rig paths kept inside the content root.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/DigitalHumanDescriptor.h"
#include "anim/FaceRigAsset.h"

namespace {

using namespace zorv::anim;
namespace fs = std::filesystem;

// Exercises the JSON reading, writing and validation of character descriptors and face rigs,
// mostly through tables that pair an input with its expected error text. Documents are parsed from
// string literals, or written into a scratch folder when the file loaders are under test. That
// folder lives as long as the test's local object and is deleted with its contents afterwards.
// Reading and validation are separate steps for descriptors: a document may parse and still be
// reported as incomplete. Where an error ends in variable detail, only its beginning is compared.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id and test name keep parallel runs and different tests apart. A test must
        // be running when this is built, because GoogleTest returns null for the current test
        // otherwise.
        path = fs::temp_directory_path() / ("zorv_dh_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload taking an error code does not report a failed removal by throwing, which
        // would end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path p = path / name;
        // Creating the parent lets a name carry folders, as in "Faces/ada_face.json".
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of this statement, so the contents are flushed
        // before the path is handed out.
        std::ofstream(p) << text;
        return p.string();
    }
};

// Sets every field the reader test looks at, plus one key the descriptor does not know, which must
// be ignored and not fail the read.
const char* kFullDescriptor = R"({
  "name": "Ada", "gender": "female", "age": "young_adult", "archetype": "engineer",
  "body_lods": [{"lod": 0, "mesh": "body0.mesh"}, {"lod": 1, "mesh": "body1.mesh"}],
  "face_lods": [{"lod": 0, "mesh": "face0.mesh"}],
  "skeleton": "ada.skel", "face_rig": "ada_face.json", "skin_diffuse": "d.png", "skin_normal": "n.png",
  "skin_cavity": "c.png", "skin_displ": "h.png", "eye_iris": "iris.png", "tooth": "tooth.mesh",
  "grooms": [{"slot": "hair", "asset": "bob.groom"}],
  "variants": [{"id": "work", "material": "overalls.mat"}],
  "unknown": 42
})";

TEST(DigitalHumanDescriptor, ReadsEveryFieldAndWritesItBackEqual) {
    DigitalHumanDescriptor d;
    std::string error;
    ASSERT_TRUE(ParseDigitalHumanDescriptor(kFullDescriptor, d, error)) << error;
    EXPECT_EQ(d.name, "Ada");
    EXPECT_EQ(d.gender, DigitalHumanGender::Female);
    EXPECT_EQ(d.age, DigitalHumanAge::YoungAdult);
    ASSERT_EQ(d.bodyLods.size(), 2u);
    EXPECT_EQ(d.bodyLods[1], (DigitalHumanLod{1, "body1.mesh"}));
    EXPECT_EQ(d.faceRigAssetPath, "ada_face.json");
    // The document key is the shortened "skin_displ", while the field carries the full word.
    EXPECT_EQ(d.skinDisplacementPath, "h.png");
    ASSERT_EQ(d.grooms.size(), 1u);
    EXPECT_EQ(d.grooms[0].slot, "hair");
    EXPECT_EQ(d.grooms[0].asset, "bob.groom");
    EXPECT_TRUE(d.Validate(error));
    EXPECT_EQ(error, "");

    const std::string written = WriteDigitalHumanDescriptor(d);
    // Keys in byte order, two-space indent.
    EXPECT_EQ(written.rfind("{\n  \"age\": \"young_adult\",\n  \"archetype\": \"engineer\",", 0), 0u) << written;
    // Byte order puts "grooms" before "name", although the input has them the other way round.
    EXPECT_LT(written.find("\"grooms\""), written.find("\"name\""));
    DigitalHumanDescriptor back;
    ASSERT_TRUE(ParseDigitalHumanDescriptor(written, back, error)) << error;
    // Whole-object equality covers the fields not checked one by one above, so a field lost in
    // writing shows up here.
    EXPECT_EQ(back, d);
}

TEST(DigitalHumanDescriptor, EmptyObjectAndEnumerationTexts) {
    DigitalHumanDescriptor d;
    std::string error;
    // An absent key is not a read error; the field keeps its default. Missing content is reported
    // only by validation, which names the empty name first even though everything else is empty
    // too.
    ASSERT_TRUE(ParseDigitalHumanDescriptor("{}", d, error));
    EXPECT_EQ(d, DigitalHumanDescriptor{});
    EXPECT_FALSE(d.Validate(error));
    EXPECT_EQ(error, "name is empty");
    // Whole, case-sensitive matches only; out-of-range values write as unspecified.
    EXPECT_EQ(GenderFromString("Female"), DigitalHumanGender::Unspecified);
    EXPECT_EQ(AgeFromString("elderly"), DigitalHumanAge::Elderly);
    EXPECT_STREQ(GenderToString(static_cast<DigitalHumanGender>(9)), "unspecified");
    EXPECT_STREQ(AgeToString(DigitalHumanAge::YoungAdult), "young_adult");
    // The descriptor is still all defaults here. Empty lists are written as empty arrays, not left
    // out.
    const std::string written = WriteDigitalHumanDescriptor(d);
    for (const char* key : {"\"body_lods\": []", "\"face_lods\": []", "\"grooms\": []", "\"variants\": []"})
        EXPECT_NE(written.find(key), std::string::npos) << key;
}

TEST(DigitalHumanDescriptor, FailuresNameTheCauseAndKeepWhatWasReadBefore) {
    struct Case {
        const char* text;
        const char* error;  // prefix
        bool keepsHeader;   // name/gender read before the failure stay
    };
    // The header survives when a list or one of its entries is at fault, because name and gender
    // are read earlier. It stays empty when the text does not parse, the top level is not an
    // object, or the name itself has the wrong type. 1e400 exceeds a double and already fails in
    // parsing, while 4294967296 is 2^32, one past the largest unsigned 32-bit value, and fails
    // only when the field is read.
    const Case cases[] = {
        {R"({"name": "B", "gender": "male", "body_lods": {}})", "expected array for LOD list", true},
        {R"({"name": "B", "gender": "male", "face_lods": 3})", "expected array for LOD list", true},
        {R"({"name": "B", "gender": "male", "skeleton": "s", "grooms": null})", "expected array for grooms", true},
        {R"({"name": "B", "gender": "male", "variants": "v"})", "expected array for variants", true},
        {"{", "json parse: ", false},
        {R"({"name": "B", /* no comments */ "age": "teen"})", "json parse: ", false},
        {R"({"lod": 1e400})", "json parse: ", false},
        {"[1, 2]", "descriptor must be a JSON object", false},
        {R"({"name": 7})", "expected a string for \"name\"", false},
        {R"({"name": "B", "gender": "male", "body_lods": [{"lod": "0"}]})", "expected an unsigned 32-bit", true},
        {R"({"name": "B", "gender": "male", "body_lods": [{"lod": -1}]})", "expected an unsigned 32-bit", true},
        {R"({"name": "B", "gender": "male", "body_lods": [{"lod": 4294967296}]})", "expected an unsigned 32-bit", true},
        {R"({"name": "B", "gender": "male", "grooms": [7]})", "expected an object in \"grooms\"", true},
    };
    for (const Case& c : cases) {
        // A fresh descriptor for each case ensures that a name found afterwards was read from this
        // text.
        DigitalHumanDescriptor d;
        std::string error;
        EXPECT_FALSE(ParseDigitalHumanDescriptor(c.text, d, error)) << c.text;
        // A reverse search limited to position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        if (c.keepsHeader) {
            EXPECT_EQ(d.name, "B") << c.text;
            EXPECT_EQ(d.gender, DigitalHumanGender::Male) << c.text;
        } else {
            EXPECT_EQ(d.name, "") << c.text;
        }
    }
    DigitalHumanDescriptor d;
    std::string error;
    EXPECT_FALSE(LoadDigitalHumanDescriptor("/nonexistent/zorv/ada.json", d, error));
    EXPECT_EQ(error, "could not open file: /nonexistent/zorv/ada.json");
}

// A file that is not a document is refused by what went wrong, never by
// echoing its bytes; a folder or an oversized file is refused unread.
TEST(DigitalHumanDescriptor, FilesThatAreNotDocumentsAreRefusedWithoutTheirBytes) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string quoted;  // a run of the input that must not reach the error
    };
    // The binary case passes an explicit length because the literal contains zero bytes; without
    // it the string would end at the first one. The 24 bytes reach just past "secret", so the run
    // searched for is really in the file.
    const std::vector<Case> cases = {
        {"binary.bin", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDRsecret-bytes", 24), "secret"},
        {"text.txt", "hunter2 is my password\n", "hunter2"},
        {"string.json", "{\"name\": \"unterminated secret-token", "secret-token"},
        {"number.json", "{\"name\": 1e99999}", "99999"},
    };
    for (const Case& c : cases) {
        DigitalHumanDescriptor d;
        std::string error;
        EXPECT_FALSE(LoadDigitalHumanDescriptor(dir.Write(c.name, c.bytes), d, error)) << c.name;
        EXPECT_EQ(error.rfind("json parse: ", 0), 0u) << c.name << " -> " << error;
        EXPECT_EQ(error.find(c.quoted), std::string::npos) << c.name << " -> " << error;
        // The quoted run covers only part of the input, so the lead-in a parser message might use
        // before echoing text is ruled out as well.
        EXPECT_EQ(error.find("last read"), std::string::npos) << c.name << " -> " << error;
        FaceRigAsset face;
        // The face loader reads the file already written for the descriptor loader and must keep
        // to the same rule with its own prefix.
        EXPECT_FALSE(LoadFaceRigAsset((dir.path / c.name).string(), face, error)) << c.name;
        EXPECT_EQ(error.rfind("face asset JSON parse error: ", 0), 0u) << c.name << " -> " << error;
        EXPECT_EQ(error.find(c.quoted), std::string::npos) << c.name << " -> " << error;
    }
    DigitalHumanDescriptor d;
    std::string error;
    // The folder has a .json name, so only its file type can give it away.
    fs::create_directories(dir.path / "folder.json");
    EXPECT_FALSE(LoadDigitalHumanDescriptor((dir.path / "folder.json").string(), d, error));
    EXPECT_EQ(error, "could not open file: " + (dir.path / "folder.json").string() + " (not a regular file)");
    // One byte over the limit is the smallest size that must be refused. The content is only
    // spaces, so if it were read and parsed, the error would start with "json parse" and miss the
    // expected prefix.
    const std::string big = dir.Write("big.json", std::string(kMaxDescriptorBytes + 1, ' '));
    EXPECT_FALSE(LoadDigitalHumanDescriptor(big, d, error));
    EXPECT_EQ(error.rfind("could not open file: " + big + " (", 0), 0u) << error;
}

TEST(DigitalHumanDescriptor, ValidationRulesInOrder) {
    // Builds a descriptor that passes validation, so a case that breaks one thing can expect
    // exactly that error. The normal map, grooms and other optional fields are left empty on
    // purpose.
    auto valid = [] {
        DigitalHumanDescriptor d;
        d.name = "A";
        d.bodyLods = {{0, "b0"}, {1, "b1"}};
        d.faceLods = {{0, "f0"}};
        d.skeletonPath = "s";
        d.faceRigAssetPath = "f";
        d.skinDiffusePath = "d";
        return d;
    };
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(DigitalHumanDescriptor&);
        const char* error;
    };
    // Levels must strictly increase: a second level set to 0 gives 0, 0 and the swap gives 1, 0,
    // and both are refused. The last case clears only optional fields and therefore expects
    // success, shown by an empty text.
    const Case cases[] = {
        {[](DigitalHumanDescriptor& d) { d.bodyLods.clear(); }, "no body LODs"},
        {[](DigitalHumanDescriptor& d) { d.faceLods.clear(); }, "no face LODs"},
        {[](DigitalHumanDescriptor& d) { d.skeletonPath.clear(); }, "skeleton path empty"},
        {[](DigitalHumanDescriptor& d) { d.faceRigAssetPath.clear(); }, "face rig path empty"},
        {[](DigitalHumanDescriptor& d) { d.skinDiffusePath.clear(); }, "skin diffuse empty"},
        {[](DigitalHumanDescriptor& d) { d.bodyLods[1].lod = 0; }, "LOD ordering broken in body_lods"},
        {[](DigitalHumanDescriptor& d) { std::swap(d.bodyLods[0].lod, d.bodyLods[1].lod); },
         "LOD ordering broken in body_lods"},
        {[](DigitalHumanDescriptor& d) { d.bodyLods[0].mesh.clear(); }, "empty mesh path in body_lods"},
        {[](DigitalHumanDescriptor& d) { d.faceLods[0].mesh.clear(); }, "empty mesh path in face_lods"},
        {[](DigitalHumanDescriptor& d) { d.skinNormalPath.clear(); d.grooms.clear(); }, ""},
    };
    for (const Case& c : cases) {
        DigitalHumanDescriptor d = valid();
        c.change(d);
        // Starting from leftover text shows that validation sets the message on success too,
        // clearing it instead of leaving the old one.
        std::string error = "stale";
        EXPECT_EQ(d.Validate(error), *c.error == '\0') << c.error;
        EXPECT_EQ(error, c.error);
    }
}

const char* kFace = R"({"name": "face", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1.5, 0]],
  "morphs": [{"name": "Jaw_Open", "deltas": [[0, -1, 0], [0, 0, 0], [0.25, 0, 0]]}]})";

TEST(FaceRigAsset, ReadsWritesCompactAndReadsBack) {
    FaceRigAsset a;
    std::string error;
    ASSERT_TRUE(ParseFaceRigAsset(kFace, a, error)) << error;
    EXPECT_EQ(a.vertexCount, 3u);
    ASSERT_EQ(a.morphs.size(), 1u);
    EXPECT_EQ(a.morphs[0].deltas[2], glm::vec3(0.25f, 0.0f, 0.0f));
    EXPECT_EQ(a.FindMorph("Jaw_Open"), 0u);
    // Lookup is case-sensitive, and a name that is not found gives the largest 32-bit value
    // instead of an index.
    EXPECT_EQ(a.FindMorph("jaw_open"), 0xFFFFFFFFu);
    const std::string written = WriteFaceRigAsset(a);
    // The output has no spaces or line breaks, keys are in byte order ("deltas" before "name",
    // "morphs" first), and whole numbers keep a decimal part.
    EXPECT_EQ(written.rfind(R"({"morphs":[{"deltas":[[0.0,-1.0,0.0],)", 0), 0u) << written;
    FaceRigAsset back;
    ASSERT_TRUE(ParseFaceRigAsset(written, back, error)) << error;
    EXPECT_EQ(back.vertices, a.vertices);
    EXPECT_EQ(back.morphs[0].deltas, a.morphs[0].deltas);

    FaceRigAsset empty;
    // Zero vertices with a morph of zero deltas is consistent and therefore accepted; an empty
    // mesh is not an error.
    ASSERT_TRUE(ParseFaceRigAsset(R"({"name": "e", "vertices": [], "morphs": [{"name": "m", "deltas": []}]})", empty,
                                  error));
    EXPECT_EQ(empty.vertexCount, 0u);

    // A non-finite point writes as null, which the reader refuses.
    a.vertices[1].y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ParseFaceRigAsset(WriteFaceRigAsset(a), back, error));
    // The message gives the vertex index and then the component index, so y of the second vertex
    // is reported as entry 1 of vertices[1].
    EXPECT_EQ(error, "face asset: vertices[1]: expected a number in 3-array entry 1");

    // Beyond the float range a component clamps to it rather than becoming infinite.
    ASSERT_TRUE(ParseFaceRigAsset(R"({"name": "f", "vertices": [[1e39, -1e300, 2]], "morphs": []})", back, error))
        << error;
    // Both large numbers fit a double, so they parse, but they exceed the float maximum of about
    // 3.4e38. Each goes to the limit of its own sign, and the ordinary 2 is unchanged.
    EXPECT_EQ(back.vertices[0], glm::vec3(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 2.0f));
}

TEST(FaceRigAsset, FailureTexts) {
    // Indices in the texts count from 0 and lead to the faulty value: in the last case the second
    // morph, its first delta and the third component give morphs[1].deltas[0], entry 2. A boolean
    // does not count as a number.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "face asset must be a JSON object"},
        {R"({"vertices": [], "morphs": []})", "face asset: 'name' missing or not a string"},
        {R"({"name": "f", "vertices": {}, "morphs": []})", "face asset: 'vertices' missing or not an array"},
        {R"({"name": "f", "vertices": []})", "face asset: 'morphs' missing or not an array"},
        {R"({"name": "f", "vertices": [[0, 0]], "morphs": []})", "face asset: vertices[0]: expected an array of 3 numbers"},
        {R"({"name": "f", "vertices": [[0, true, 0]], "morphs": []})",
         "face asset: vertices[0]: expected a number in 3-array entry 1"},
        {R"({"name": "f", "vertices": [], "morphs": ["m"]})", "face asset: morphs[0] is not an object"},
        {R"({"name": "f", "vertices": [], "morphs": [{"name": 3, "deltas": []}]})",
         "face asset: morphs[0].name missing or not a string"},
        {R"({"name": "f", "vertices": [], "morphs": [{"name": "m"}]})",
         "face asset: morphs[0].deltas missing or not an array"},
        {R"({"name": "f", "vertices": [], "morphs": [{"name": "m", "deltas": [[0, 0, 0]]}]})",
         "face asset: morphs[0].deltas length 1 does not match vertex count 0"},
        {R"({"name": "f", "vertices": [[0, 0, 0]], "morphs": [{"name": "a", "deltas": [[0, 0, 0]]},
            {"name": "b", "deltas": [[0, 0, "x"]]}]})",
         "face asset: morphs[1].deltas[0]: expected a number in 3-array entry 2"},
    };
    for (const auto& [text, expected] : cases) {
        FaceRigAsset a;
        std::string error;
        EXPECT_FALSE(ParseFaceRigAsset(text, a, error)) << text;
        // These texts are compared whole, unlike the syntax error below, whose tail comes from the
        // parser.
        EXPECT_EQ(error, expected) << text;
    }
    FaceRigAsset a;
    std::string error;
    EXPECT_FALSE(ParseFaceRigAsset("not json", a, error));
    EXPECT_EQ(error.rfind("face asset JSON parse error: ", 0), 0u) << error;
}

// Face-rig paths come from a document: they resolve under the content root,
// and absolute or ".." paths never reach the file system.
TEST(FaceRigAsset, DescriptorPathsStayInsideTheContentRoot) {
    TempDir dir;
    dir.Write("Faces/ada_face.json", kFace);
    // A valid face rig, so the cases that name it cannot fail for lack of a file or for bad
    // content; only the path rule can refuse them.
    const std::string outside = dir.Write("outside.json", kFace);
    struct Case {
        std::string path;
        std::string root;
        std::string error;  // empty: loads
    };
    // The absolute path is refused even though the file lies under the given root.
    // "../outside.json" would reach the same file from the Faces folder. In "Faces/../../x.json"
    // the first ".." only returns to the root and the second one leaves it. The missing file
    // passes the path rule, and its message shows the path already joined to the root.
    const std::vector<Case> cases = {
        {"Faces/ada_face.json", dir.path.string(), ""},
        {"", dir.path.string(), "descriptor: faceRigAssetPath is empty"},
        {outside, dir.path.string(), "descriptor: face rig path must stay inside the project"},
        {"../outside.json", (dir.path / "Faces").string(), "descriptor: face rig path must stay inside the project"},
        {"Faces/../../x.json", dir.path.string(), "descriptor: face rig path must stay inside the project"},
        {"Faces/missing.json", dir.path.string(),
         "face asset: cannot open file '" + (dir.path / "Faces/missing.json").string() + "'"},
    };
    for (const Case& c : cases) {
        DigitalHumanDescriptor d;
        d.faceRigAssetPath = c.path;
        FaceRigAsset asset;
        std::string error;
        // An empty expected text stands for success, so the return value must agree with it.
        EXPECT_EQ(d.LoadFaceRig(asset, error, c.root), c.error.empty()) << c.path << ": " << error;
        if (c.error.empty()) {
            EXPECT_EQ(asset.vertexCount, 3u);
        } else {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.path << ": " << error;
            // A refused or failed load must leave the new asset without vertices.
            EXPECT_EQ(asset.vertexCount, 0u);
        }
    }
}

}  // namespace
