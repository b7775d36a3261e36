// Which of the pack validator's checks meets each file kind: every extension
// the engine's document and media kinds use, read as a pack file that no
// check accepts, so the problem reported names the check that ran.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/PackValidator.h"

namespace zorv::asset {
namespace {

using test::ScratchDir;

const char* kManifest = R"({
  "format": 1, "id": "kinds", "title": "Kinds", "version": "1.0.0", "kind": "kit",
  "category": "nature", "summary": "Every kind", "license": "cc0-1.0", "minEngineVersion": "0.1.0",
  "previews": [], "depends": [], "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]
})";

// A loader that refuses everything and names itself in the refusal.
PackLoaders RefusingLoaders() {
    PackLoaders l;
    l.compileLua = [](std::string_view, const std::string&, std::string* error) { return *error = "lua", false; };
    l.loadModel = [](const std::string&) { return false; };
    l.probeImage = [](std::string_view, int&, int&, std::string* reason) { return *reason = "image", false; };
    l.probeAudio = [](std::string_view, std::string* reason) { return *reason = "audio", false; };
    l.loadMaterial = [](const std::string&, std::string* reason) { return *reason = "material", false; };
    return l;
}

struct ClassCase {
    const char* extension;
    const char* problem;  // what the pack reports for "f<extension>" holding bytes that are not text
};

TEST(PackFileClassesTest, EachExtensionMeetsItsLoader) {
    constexpr const char* kLua = "Lua does not compile: lua";
    constexpr const char* kModel = "the model loader found no meshes in it";
    constexpr const char* kImage = "image does not decode: image";
    constexpr const char* kAudio = "audio does not decode: audio";
    constexpr const char* kMaterial = "material does not load: material";
    constexpr const char* kJson = "is not valid JSON";
    constexpr const char* kNone = "";  // read without a check
    const std::vector<ClassCase> cases = {
        {".lua", kLua},
        {".gltf", kModel}, {".glb", kModel}, {".fbx", kModel}, {".obj", kModel},
        {".png", kImage}, {".jpg", kImage}, {".jpeg", kImage}, {".tga", kImage}, {".bmp", kImage}, {".hdr", kImage},
        {".wav", kAudio}, {".flac", kAudio}, {".mp3", kAudio}, {".ogg", kAudio},
        {".zorvmat", kMaterial}, {".matinst", kMaterial},
        {".json", kJson}, {".prefab", kJson}, {".zorvmatfn", kJson}, {".zorvphysm", kJson}, {".zorvvfx", kJson},
        {".zorvemit", kJson}, {".zorvmod", kJson}, {".zorvcue", kJson}, {".zorvmeta", kJson}, {".zorvtable", kJson},
        {".datatable", kJson}, {".zorvcurve", kJson}, {".curve", kJson}, {".zorvstr", kJson}, {".zorvbp", kJson},
        {".zorvanimbp", kJson}, {".zorvbt", kJson}, {".zorvbb", kJson}, {".zorvseq", kJson}, {".zorvwidget", kJson},
        {".zorvscene", kJson}, {".scene", kJson}, {".texsettings", kJson}, {".meshsettings", kJson},
        {".bin", kNone}, {".dds", kNone}, {".ktx2", kNone}, {".zmesh", kNone},
        {".zorvmesh", "no engine loader reads .zorvmesh files"},
        {".zorvskel", "no engine loader reads .zorvskel files"},
        {".zorvtex", "no engine loader reads .zorvtex files"},
        {".ktx", "no engine loader reads .ktx files"},
    };
    SetPackLoaders(RefusingLoaders());
    ScratchDir dir;
    test::WriteBytes(dir.Path() / "kinds" / "pack.json", kManifest);
    // Not text and not JSON, so no check passes it and the reference scan reads nothing.
    const std::string bytes("\x01\x02\x00\xff", 4);
    for (const ClassCase& c : cases) test::WriteBytes(dir.Path() / "kinds" / (std::string("f") + c.extension), bytes);
    const PackValidationReport report = ValidatePack((dir.Path() / "kinds").string());
    SetPackLoaders({});
    for (const ClassCase& c : cases) {
        const std::string file = std::string("f") + c.extension;
        std::vector<std::string> problems;
        for (const PackProblem& p : report.errors)
            if (p.path == file) problems.push_back(p.message);
        for (const PackProblem& p : report.warnings)
            if (p.path == file) problems.push_back(p.message);
        const std::vector<std::string> expected = *c.problem ? std::vector<std::string>{c.problem} : std::vector<std::string>{};
        EXPECT_EQ(problems, expected) << file;
    }
}

}  // namespace
}  // namespace zorv::asset
