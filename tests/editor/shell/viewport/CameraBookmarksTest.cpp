// Camera bookmarks: slots 1 to 9, the document's defaults, names and the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "editor/shell/viewport/CameraBookmarks.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Feeds bookmark documents to CameraBookmarks as text and checks the slots that come out, then
// does the same through a real file. ReadDocument and WriteDocument work on strings, so the first
// three tests need no file contents; Store and Load go through the path given to the constructor.
// Slots are numbered from 1 in calls but sit at index 0 onwards in the JSON array. Values that are
// absent or unusable fall back one by one to the defaults of EditorCameraState or to a numbered
// name.
TEST(CameraBookmarks, ReadsDefaultsAndAtMostNineSlots) {
    CameraBookmarks bookmarks(fs::temp_directory_path() / "unused_bookmarks.json");
    nlohmann::json slots = nlohmann::json::array();
    slots.push_back({{"valid", true}});
    slots.push_back({{"valid", true}, {"name", "Tower"}, {"pos", {1, 2}}, {"yaw", 1.5}});
    for (int i = 0; i < 10; ++i) slots.push_back({{"valid", true}, {"name", "extra"}});
    ASSERT_TRUE(bookmarks.ReadDocument(nlohmann::json{{"slots", slots}}.dump()));
    EXPECT_EQ(bookmarks.Slot(1).name, "Bookmark 1");
    EXPECT_EQ(bookmarks.Slot(1).state.position, glm::vec3(0, 10, -15));
    EXPECT_FLOAT_EQ(bookmarks.Slot(1).state.pitch, 0.3f);
    EXPECT_EQ(bookmarks.Slot(2).name, "Tower");
    EXPECT_EQ(bookmarks.Slot(2).state.position, glm::vec3(0, 10, -15));  // two numbers: default kept
    EXPECT_FLOAT_EQ(bookmarks.Slot(2).state.yaw, 1.5f);
    EXPECT_TRUE(bookmarks.Slot(9).valid);
    EditorCameraState out;
    EXPECT_FALSE(bookmarks.Recall(0, out));
    EXPECT_FALSE(bookmarks.Recall(10, out));
}

// A value of the wrong type leaves that value at its default; the rest of its
// bookmark and the other bookmarks are read.
TEST(CameraBookmarks, AWronglyTypedValueLeavesOnlyItselfAtItsDefault) {
    CameraBookmarks bookmarks(fs::temp_directory_path() / "unused_bookmarks.json");
    // The position is taken whole or not at all: [1, "2", 3] has two good numbers, yet slot 3
    // keeps the full default position, not a mix.
    ASSERT_TRUE(bookmarks.ReadDocument(R"({"slots": [{"valid": 3}, {"valid": true, "name": 7, "yaw": "north", "pitch": 0.5},
                                                       {"valid": true, "name": "Gate", "pos": [1, "2", 3], "fov": 70}]})"));
    EXPECT_FALSE(bookmarks.Slot(1).valid);
    EXPECT_EQ(bookmarks.Slot(2).name, "Bookmark 2");
    EXPECT_FLOAT_EQ(bookmarks.Slot(2).state.yaw, EditorCameraState{}.yaw);
    EXPECT_FLOAT_EQ(bookmarks.Slot(2).state.pitch, 0.5f);
    EXPECT_EQ(bookmarks.Slot(3).name, "Gate");
    EXPECT_EQ(bookmarks.Slot(3).state.position, EditorCameraState{}.position);
    EXPECT_FLOAT_EQ(bookmarks.Slot(3).state.fovDegrees, 70.0f);
    // A wrong type for the slots list itself is different from one inside a bookmark: the whole
    // document is refused.
    EXPECT_FALSE(bookmarks.ReadDocument(R"({"slots": 3})"));
}

// A number past the float range is clamped as it is read: written back, the
// document is all numbers and reads again to the same bookmarks.
TEST(CameraBookmarks, NumbersPastAnySizeAreWrittenBackAsNumbersThatRead) {
    CameraBookmarks bookmarks(fs::temp_directory_path() / "unused_bookmarks.json");
    ASSERT_TRUE(bookmarks.ReadDocument(
        R"({"slots": [{"valid": true, "pos": [1e300, 0, -1e300], "yaw": 88888888888888888888888888888888888888888, "fov": 1e9}]})"));
    // The field of view has a much tighter limit than the float range: 1e9 comes out as 150.
    EXPECT_FLOAT_EQ(bookmarks.Slot(1).state.fovDegrees, 150.0f);
    const std::string written = bookmarks.WriteDocument();
    // nlohmann::json writes infinities and NaN as null, so the word's absence shows that the
    // clamped values stayed finite.
    EXPECT_EQ(written.find("null"), std::string::npos) << written;
    CameraBookmarks again(fs::temp_directory_path() / "unused_bookmarks.json");
    ASSERT_TRUE(again.ReadDocument(written)) << written;
    // Comparing the two texts shows that clamping settles after one pass: reading the written
    // values changes nothing more.
    EXPECT_EQ(again.WriteDocument(), written);
}

TEST(CameraBookmarks, StoreKeepsNamesAndEveryChangeIsWritten) {
    // The process id keeps test runs going on at the same time from sharing one file.
    const fs::path path = fs::temp_directory_path() / ("zorv_bookmarks_" + std::to_string(::getpid()) + ".json");
    CameraBookmarks bookmarks(path.string());
    EditorCameraState state;
    state.position = {4, 5, 6};
    ASSERT_TRUE(bookmarks.Store(3, state, {}));
    EXPECT_EQ(bookmarks.Slot(3).name, "Bookmark 3");
    ASSERT_TRUE(bookmarks.Store(3, state, "Gate"));
    // An empty name means "keep the present one": the first Store had none to keep and gave
    // "Bookmark 3", while this one leaves "Gate".
    ASSERT_TRUE(bookmarks.Store(3, state, {}));
    EXPECT_EQ(bookmarks.Slot(3).name, "Gate");
    EXPECT_FALSE(bookmarks.Store(10, state, {}));
    bookmarks.Clear(2);

    // No save is called before this, so a second object finding slot 3 proves that Store wrote the
    // file itself.
    CameraBookmarks reloaded(path.string());
    ASSERT_TRUE(reloaded.Load());
    EditorCameraState out;
    ASSERT_TRUE(reloaded.Recall(3, out));
    EXPECT_EQ(out.position, glm::vec3(4, 5, 6));
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(path));
    // Index 1 is slot 2. A cleared slot is written with its valid flag alone, without name or
    // camera values.
    EXPECT_EQ(document["slots"][1], nlohmann::json({{"valid", false}}));
    fs::remove(path);
}

}  // namespace
}  // namespace zorv::editor
