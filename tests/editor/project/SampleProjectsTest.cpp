// Sample projects: found in both folders, shipped ones copied before they
// open, an earlier copy reused, and a failed copy leaving nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "editor/project/SampleProjects.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

TEST(SampleProjects, ShippedSamplesAreCopiedWholeBeforeTheyOpen) {
    const fs::path root = fs::temp_directory_path() / ("zorv_samples_" + std::to_string(::getpid()));
    fs::create_directories(root / "shipped" / "Demo" / "Scenes");
    fs::create_directories(root / "shipped" / "NotAProject");
    fs::create_directories(root / "projects" / "Mine");
    std::ofstream(root / "shipped" / "Demo" / "Demo.zorvproj") << "{}";
    std::ofstream(root / "shipped" / "Demo" / "Scenes" / "Main.json") << "{}";
    std::ofstream(root / "projects" / "Mine" / "Mine.zorvproj") << "{}";

    const std::vector<SampleProject> samples = FindSampleProjects((root / "projects").string(), (root / "shipped").string());
    // One list by name, the shipped ones among the working ones.
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1].name, "Mine");
    EXPECT_FALSE(samples[1].copyFirst);
    EXPECT_EQ(PrepareSampleProject(samples[1], (root / "projects").string(), nullptr), samples[1].projectFile);
    ASSERT_EQ(samples[0].name, "Demo");
    ASSERT_TRUE(samples[0].copyFirst);

    const std::string opened = PrepareSampleProject(samples[0], (root / "projects").string(), nullptr);
    EXPECT_EQ(opened, (root / "projects" / "Demo" / "Demo.zorvproj").string());
    EXPECT_TRUE(fs::exists(root / "projects" / "Demo" / "Scenes" / "Main.json"));
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(root / "projects")) entries += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(entries, 0u) << "no partial copy stays";

    // A copy that fails (the source is unreadable) reports and leaves no destination to reuse.
    SampleProject broken = samples[0];
    broken.name = "Broken";
    broken.sourceFolder = (root / "shipped" / "Missing").string();
    std::string message;
    EXPECT_TRUE(PrepareSampleProject(broken, (root / "projects").string(), &message).empty());
    EXPECT_EQ(message.rfind("Could not copy the sample to ", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "projects" / "Broken"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace zorv::editor
