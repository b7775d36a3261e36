/*
 * Checks that cooking a model copies its source and writes a ".zmesh" file beside the copy, which
 * the loader then prefers, and that a failed import leaves neither behind.
 */
#include "app/content/MeshCooker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "rhi/assets/ModelData.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

// Owns a folder under the system's temporary directory and deletes it with its contents at the end
// of the scope. The random suffix keeps runs at the same time apart.
struct ScratchFolder {
    ScratchFolder() : path(fs::temp_directory_path() / ("zorv_meshcook_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        // With an error code, remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The loader takes the cooked file even when the copied source beside it is unreadable.
TEST(MeshCooker, CookedModelIsWhatTheLoaderTakes) {
    const fs::path model = "/usr/share/assimp/models/OBJ/box.obj";
    ASSERT_TRUE(fs::exists(model)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    ScratchFolder scratch;
    const fs::path destination = scratch.path / "box.obj";
    ASSERT_TRUE(CookMesh(model.string(), destination.string()));
    ASSERT_TRUE(fs::exists(destination));
    ASSERT_TRUE(fs::exists(scratch.path / "box.obj.zmesh"));

    // Once the copy is spoilt, only the ".zmesh" still holds the model, so a successful load must
    // have used it.
    std::ofstream(destination, std::ios::binary | std::ios::trunc) << "no longer a model";
    const rhi::ModelData loaded = rhi::LoadModel(destination.string());
    EXPECT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.meshes.size(), 1u);
}

// Unreadable files and files that import as no mesh at all (text saved as ".obj").
TEST(MeshCooker, FailedImportWritesNothing) {
    for (const char* name : {"broken.glb", "notes.obj"}) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        const fs::path source = scratch.path / name;
        std::ofstream(source, std::ios::binary) << "this is not a model\n";
        // The prefix keeps the destination apart from the source in the same folder; otherwise the
        // checks below would find the source.
        const fs::path destination = scratch.path / (std::string("out_") + name);
        EXPECT_FALSE(CookMesh(source.string(), destination.string()));
        EXPECT_FALSE(fs::exists(destination));
        EXPECT_FALSE(fs::exists(destination.string() + ".zmesh"));
    }
}

}  // namespace
}  // namespace zorv::app
