/*
 * Pins down the built-in input rows and their conversion to and from the "inputBindings" key of a
 * project's JSON document. The defaults are checked by position, by name and against the
 * platform's own source parser, then serve as sample data for a round trip through JSON text.
 * Reading is lenient: a bad row is dropped, a bad optional value falls back to its default, and a
 * document without a usable list gives no rows. Writing replaces that one key, and refuses a
 * document that is an array.
 */
#include "project/ProjectInputBinding.h"

#include "platform/InputBinding.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorv::editor {
namespace {

using nlohmann::json;

TEST(DefaultInputBindings, TheTwentyOneRowsInOrder) {
    const auto rows = DefaultInputBindings();
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows.front(), (ProjectInputBinding{"MoveForward", true, "W", 1.0f}));
    // Same name as row 0 with another source: a name may have several rows, so a lookup by name
    // must not stop at the first.
    EXPECT_EQ(rows[4], (ProjectInputBinding{"MoveForward", true, "PadAxis:LeftY", -1.0f}));
    EXPECT_EQ(rows[11], (ProjectInputBinding{"LookY", true, "PadAxis:RightY", 1.0f}));
    EXPECT_EQ(rows[12], (ProjectInputBinding{"Jump", false, "Space", 1.0f}));
    EXPECT_EQ(rows[15], (ProjectInputBinding{"Fire", false, "Pad:RightBumper", 1.0f}));
    EXPECT_EQ(rows.back(), (ProjectInputBinding{"Pause", false, "Pad:Start", 1.0f}));

    // Sets fold the repeated names, so the 21 rows come down to four axes and five actions.
    std::set<std::string> axes, actions;
    for (const auto& row : rows) {
        // A source string that the platform cannot parse would be a dead default, so each row goes
        // through the real parser with its own scale.
        EXPECT_TRUE(platform::ParseInputBinding(row.source, row.scale).has_value()) << row.source;
        (row.axis ? axes : actions).insert(row.name);
    }
    EXPECT_EQ(axes, (std::set<std::string>{"MoveForward", "MoveRight", "LookX", "LookY"}));
    EXPECT_EQ(actions, (std::set<std::string>{"Jump", "Fire", "Interact", "Sprint", "Pause"}));
}

TEST(ProjectInputBindings, WriteThenReadRoundTrips) {
    std::vector<ProjectInputBinding> rows = DefaultInputBindings();
    rows.push_back({"Zoom", true, "Mouse:Button4", 0.1f});
    // The key starts as a string, so the write has to replace a value of another type and not
    // append to it.
    json project = {{"name", "Demo"}, {"inputBindings", "replaced"}};
    ASSERT_TRUE(WriteProjectInputBindings(project, rows));
    EXPECT_EQ(project["name"], "Demo") << "other keys are kept";

    // Every row carries all four keys; a float scale is written as typed.
    const json& first = project["inputBindings"][0];
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first["axis"], true);
    // Stored as a plain double, 0.1f would print as 0.10000000149011612, so the writer has to
    // convert it by its shortest float text.
    EXPECT_EQ(project["inputBindings"].back()["scale"].dump(), "0.1");

    // Goes through text, so "0.1" must narrow back to exactly 0.1f for the rows to compare equal.
    EXPECT_EQ(ReadProjectInputBindings(json::parse(project.dump())), rows);

    // A default-constructed json is null. The write turns it into an object and stores an empty
    // array even when there are no rows.
    json empty;
    ASSERT_TRUE(WriteProjectInputBindings(empty, {}));
    EXPECT_TRUE(empty["inputBindings"].is_array());
    EXPECT_TRUE(ReadProjectInputBindings(empty).empty());
}

TEST(ProjectInputBindings, ReadDefaultsAndDropsBadRows) {
    const json project = json::parse(R"({"inputBindings": [
        {"name": "Jump", "source": "Space"},
        {"name": "Move", "axis": true, "source": "W", "scale": -1},
        {"name": "", "source": "E"},
        {"name": "NoSource"},
        {"name": "Blank", "source": ""},
        {"name": 5, "source": "E"},
        {"name": "Odd", "axis": "yes", "source": "Q", "scale": "two"},
        {"name": "Huge", "source": "R", "scale": 1e300},
        "not a row",
        null
    ]})");
    // Four of the ten rows survive. A name or source that is empty, absent or not a string drops
    // its row, while a bad axis becomes false and a bad scale becomes 1. The scale 1e300 does not
    // fit a float and also becomes 1; it is not clamped.
    const std::vector<ProjectInputBinding> expected = {
        {"Jump", false, "Space", 1.0f},
        {"Move", true, "W", -1.0f},
        {"Odd", false, "Q", 1.0f},
        {"Huge", false, "R", 1.0f},
    };
    EXPECT_EQ(ReadProjectInputBindings(project), expected);
}

TEST(ProjectInputBindings, DocumentsWithoutRows) {
    for (const char* text : {R"({})", R"({"inputBindings": {}})", R"({"inputBindings": 3})", R"([1, 2])", R"("x")",
                             R"(null)"}) {
        EXPECT_TRUE(ReadProjectInputBindings(json::parse(text)).empty()) << text;
    }
    // Unlike null, an array cannot take a key, so the write returns false and must leave the
    // document as it was.
    json notAnObject = json::array({1, 2});
    EXPECT_FALSE(WriteProjectInputBindings(notAnObject, DefaultInputBindings()));
    EXPECT_EQ(notAnObject, json::array({1, 2}));
}

} // namespace
} // namespace zorv::editor
