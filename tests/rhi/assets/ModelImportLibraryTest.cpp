// The engine's side of the model-import library: through the real library a
// source model and its embedded image arrive; when the library cannot be
// opened each read answers Unavailable with the cause, the same every time.

#include <gtest/gtest.h>

#include <functional>

#include "AssetTestSupport.h"
#include "rhi/private/assets/ModelImportLibrary.h"

namespace zorv::rhi {
namespace {

using test::ScratchDir;

// Passed in place of the real library's name to make opening fail.
constexpr const char* kAbsentLibrary = "libzorv_model_import_absent.so";

TEST(ModelImportLibraryTest, ReadsGoThroughTheLibraryOrAnswerUnavailableWithTheCause) {
    ZORV_REQUIRE_TEST_MODELS();
    ScratchDir dir;
    const std::string glb = test::CopyTestModel(dir, "glTF2/BoxTextured-glTF-Binary", "BoxTextured.glb");

    struct Case {
        const char* name;
        // The library's name is a parameter, so the same read runs against the real library and
        // the absent one.
        std::function<ModelImportStatus(const std::string& library, std::string& message)> read;
    };
    const Case cases[] = {
        {"source model",
         [&](const std::string& library, std::string& message) {
             ImportedScene scene;
             const ModelImportStatus status = ImportModelScene(glb, scene, message, library);
             // The content is checked after a successful import alone; the runs with the absent
             // library leave through the status.
             if (status == ModelImportStatus::Imported) EXPECT_FALSE(scene.meshes.empty() || scene.nodes.empty());
             return status;
         }},
        {"embedded image",
         [&](const std::string& library, std::string& message) {
             ImportedImage image;
             const ModelImportStatus status = ImportEmbeddedImage(glb, 0, image, message, library);
             if (status == ModelImportStatus::Imported) EXPECT_FALSE(image.bytes.empty());
             return status;
         }},
    };
    // Compared below as a prefix, with rfind at position 0, so text may follow it in the message.
    const std::string cause =
        std::string("the model importer is unavailable: '") + kAbsentLibrary + "' is not beside the program";
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(c.read(kModelImportLibrary, message), ModelImportStatus::Imported) << c.name << ": " << message;
        // The real library has already served this read, so its being open must not answer for
        // another name. The second attempt checks that an earlier failure changes neither the
        // status nor the start of the message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            message.clear();
            EXPECT_EQ(c.read(kAbsentLibrary, message), ModelImportStatus::Unavailable) << c.name;
            EXPECT_EQ(message.rfind(cause, 0), 0u) << c.name << ": " << message;
        }
    }
}

}  // namespace
}  // namespace zorv::rhi
