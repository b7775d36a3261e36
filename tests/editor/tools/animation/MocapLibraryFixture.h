#pragma once
// A motion library on the Assimp test set's motion-capture take: the model,
// its clip details (root motion, tags, a mirrored copy) and the library
// document, written into a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/anim/AnimTestModels.h"

namespace zorv::editor::test {

namespace fs = std::filesystem;

constexpr const char* kMocapLibrary = R"({"model": "01_01.bvh", "bones": {"leftFoot": "LeftFoot", "rightFoot": "RightFoot",
    "hip": "LowerBack"}, "filter": {"noneOf": ["mirror"]}, "speedMap": [[1.0, 1.2], [3.0, 2.5]]})";

struct MocapFiles {
    zorv::test::ScratchDir dir{"mmpanel"};
    std::string libraryPath;
    std::string clipName;

    // False (with a test failure) when the test models are missing.
    bool Make() {
        if (!zorv::test::HaveTestModels()) {
            ADD_FAILURE() << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
            return false;
        }
        fs::copy_file(zorv::test::TestModelsRoot() / "BVH" / "01_01.bvh", dir.Path() / "01_01.bvh");
        const rhi::ModelData take = rhi::LoadModel(dir / "01_01.bvh");
        if (!take.loaded || take.clips.empty()) {
            ADD_FAILURE() << "the take did not load";
            return false;
        }
        clipName = take.clips[0].name;
        Write("01_01.clips.json", R"({"hip": "LowerBack", "feet": ["LeftFoot", "RightFoot"], "clips": {")" + clipName +
                                      R"(": {"mirror": true, "rootMotion": true, "tags": ["walk", "left"]}}})");
        libraryPath = Write("walk.motionlib.json", kMocapLibrary);
        return true;
    }
    std::string Write(const std::string& name, const std::string& text) {
        zorv::test::WriteFile(dir / name, text);
        return dir / name;
    }
};

class MocapLibrary : public ::testing::Test {
protected:
    MocapFiles files;
    zorv::test::ScratchDir& dir = files.dir;
    std::string libraryPath;
    std::string clipName;

    void SetUp() override {
        ASSERT_TRUE(files.Make());
        libraryPath = files.libraryPath;
        clipName = files.clipName;
    }
    std::string Write(const std::string& name, const std::string& text) { return files.Write(name, text); }
};

}  // namespace zorv::editor::test
