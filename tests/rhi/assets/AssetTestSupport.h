/*
 * Lets asset code run without a renderer: files come from a scratch folder, and RecordingHost
 * answers the renderer's calls from memory while noting each request. Plain and skinned meshes
 * share one id counter and one mesh list, so a test can look up either by slot id. The public
 * fields work both ways: tests set the failure and GPU switches before a call and read the records
 * after it.
 */
#pragma once
// Helpers of the render-asset tests: log capture, a scratch folder, the Assimp
// test models, and a recording stand-in for the renderer's asset services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Log.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "rhi/assets/RenderAssetHost.h"

namespace zorv::test {

using AssetLog = CapturedLog;
using ScratchDir = TempFolder;

// Replaces a file that already exists. The stream is a temporary, so it is closed and its bytes
// are written out by the end of the statement, and the caller can read the file straight away.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}
// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Debian's assimp-testmodels.
inline std::filesystem::path TestModelsRoot() { return "/usr/share/assimp/models"; }
// Looks for one subfolder only and takes it as a sign that the whole set is installed.
inline bool HaveTestModels() { return std::filesystem::exists(TestModelsRoot() / "glTF2"); }
// The bootstrap installs them: their absence is a failure, not a reason to skip.
#define ZORV_REQUIRE_TEST_MODELS() \
    if (!::zorv::test::HaveTestModels()) FAIL() << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)"

// Copies a model folder of the test models into `dir` so cooked files can sit beside it.
inline std::string CopyTestModel(const ScratchDir& dir, const std::string& relativeFolder, const std::string& file) {
    const std::filesystem::path dst = dir.Path() / relativeFolder;
    std::filesystem::create_directories(dst);
    // The whole folder is copied because a model may refer to buffers or images beside it. A
    // missing source folder throws, so tests check for the models first.
    std::filesystem::copy(TestModelsRoot() / relativeFolder, dst,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return (dst / file).string();
}

// Records what the asset code asks of the renderer; slots behave like the renderer's.
class RecordingHost : public rhi::RenderAssetHost {
public:
    struct Upload {
        uint32_t id;
        size_t vertices;
        size_t indices;
        bool dynamic;
    };

    // Ids are handed out in rising order and never reused. With failAllocations at 2 the next two
    // calls fail and the third succeeds.
    uint32_t AllocateRuntimeMesh(const rhi::MeshData& mesh, bool dynamic) override {
        if (failAllocations > 0) {
            --failAllocations;
            return rhi::kInvalidId;
        }
        if (nextId >= rhi::kMeshSlotCount) return rhi::kInvalidId;
        const uint32_t id = nextId++;
        // Built-in slots stay as empty meshes so that the id is also the index. Growing the vector
        // may move its elements, so references into it do not outlive an allocation.
        meshes.resize(id + 1);
        meshes[id] = mesh;
        allocations.push_back({id, mesh.vertices.size(), mesh.indices.size(), dynamic});
        return id;
    }
    bool UpdateRuntimeMesh(uint32_t id, const rhi::MeshData& mesh) override {
        // Built-in slots and ids not yet handed out are refused, and a refused call leaves no
        // record.
        if (id < rhi::kBuiltinMeshCount || id >= nextId) return false;
        meshes[id] = mesh;
        updates.push_back({id, mesh.vertices.size(), mesh.indices.size(), false});
        return true;
    }
    bool HasGpuSkinning() const override { return gpuSkinning; }
    int32_t RegisterSkinnedMesh(const rhi::MeshData& mesh, uint32_t boneCount) override {
        if (!gpuSkinning || boneCount == 0 || mesh.vertices.empty()) return -1;
        // Going through the plain allocation makes a skinned mesh show up in the allocations as
        // dynamic and lets failAllocations affect it as well.
        const uint32_t id = AllocateRuntimeMesh(mesh, true);
        if (id == rhi::kInvalidId) return -1;
        skinnedBones[id] = {};
        return static_cast<int32_t>(id);
    }
    void UpdateSkinnedMeshBones(int32_t id, const glm::mat4* m, uint32_t count) override {
        auto& bones = skinnedBones[static_cast<uint32_t>(id)];
        // Replaces the previous matrices, so only the latest pose is kept; the counter tells how
        // many uploads there were.
        bones.assign(m, m + count);
        ++boneUploads;
    }
    uint32_t LoadTexture(const std::string& path, bool srgb) override {
        // Recorded before the failure switch is checked, so failed requests are visible too. Zero
        // means failure, and the first successful id is 1.
        loadedTextures.push_back(path + (srgb ? "|srgb" : "|linear"));
        if (failTextures) return 0;
        return ++nextTexture;
    }
    uint32_t CreateTexture(uint32_t w, uint32_t h, const uint8_t* px, uint8_t flag) override {
        if (w == 0 || h == 0 || !px) return 0;
        createdTextures.push_back({w, h});
        return ++nextTexture;
    }

    uint32_t nextId = rhi::kBuiltinMeshCount;
    uint32_t nextTexture = 0;
    int failAllocations = 0;
    bool failTextures = false;
    bool gpuSkinning = false;
    std::vector<rhi::MeshData> meshes;
    std::vector<Upload> allocations;
    std::vector<Upload> updates;
    std::vector<std::string> loadedTextures;
    std::vector<std::pair<uint32_t, uint32_t>> createdTextures;
    std::unordered_map<uint32_t, std::vector<glm::mat4>> skinnedBones;
    int boneUploads = 0;
};

}  // namespace zorv::test
