// The Bookmarks window: its table of nine slots, where Store, Recall, Clear
// and the in-place rename act on the editor camera and the bookmarks file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/CameraBookmarks.h"
#include "editor/shell/viewport/EditorCameraState.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

class BookmarksWindow : public EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        // Beside the viewport, wide enough for a long name and its rename button.
        ASSERT_TRUE(app->ShowPanel("Bookmarks", "Viewport"));
        Step();
    }
    // The drawn texts reading `text`, top to bottom: one per table row for a button caption.
    std::vector<const ui::TextCmd*> Rows(const std::string& text) const {
        std::vector<const ui::TextCmd*> rows;
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) rows.push_back(t);
        std::sort(rows.begin(), rows.end(), [](const ui::TextCmd* a, const ui::TextCmd* b) { return a->position.y < b->position.y; });
        return rows;
    }
    // A click on slot `slot`'s button `caption` (slot counted among the rows showing it).
    bool ClickRow(const std::string& caption, size_t row) {
        Step();
        const std::vector<const ui::TextCmd*> rows = Rows(caption);
        if (row >= rows.size()) return false;
        ClickAt({rows[row]->position.x + 3.0f, rows[row]->position.y + rows[row]->size * 0.5f});
        return true;
    }
    // A click on the rename row's "X", the one drawn on the line of its "OK".
    bool ClickCancelRename() {
        Step();
        const std::vector<const ui::TextCmd*> ok = Rows("OK");
        if (ok.empty()) return false;
        for (const ui::TextCmd* t : Rows("X")) {
            if (t->position.y != ok[0]->position.y || t->position.x < ok[0]->position.x) continue;
            ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
            return true;
        }
        return false;
    }
    bool Shows(const std::string& text) const { return !Rows(text).empty(); }
    CameraBookmarks& Bookmarks() { return app->Context().View().bookmarks; }
};

TEST_F(BookmarksWindow, StoreRecallRenameAndClearActOnTheSlotTheRowShows) {
    EXPECT_TRUE(Shows("Camera Bookmarks"));
    EXPECT_TRUE(Shows("Ctrl+1..9 recall  /  Ctrl+Shift+1..9 store"));
    for (const char* column : {"Slot", "Name / Position", "Recall", "Store / Clear"}) EXPECT_TRUE(Shows(column)) << column;
    EXPECT_EQ(Rows("(empty)").size(), 9u);
    EXPECT_EQ(Rows("--").size(), 9u) << "an empty slot has nothing to recall";
    ASSERT_EQ(Rows("Store").size(), 9u);

    // Store on the empty fourth slot names it after its number and keeps the camera.
    app->Camera().position = {1.5f, 2.0f, -3.0f};
    ASSERT_TRUE(ClickRow("Store", 3));
    Step();
    EXPECT_TRUE(Bookmarks().Slot(4).valid);
    EXPECT_TRUE(Shows("Bookmark 4"));
    EXPECT_TRUE(Shows("(1.5, 2.0, -3.0)"));
    EXPECT_EQ(Rows("(empty)").size(), 8u);
    ASSERT_EQ(Rows("Recall").size(), 2u) << "the column's title and slot 4's button";
    std::ifstream file(GetCameraBookmarksPath());
    const nlohmann::json saved = nlohmann::json::parse(file, nullptr, false);
    EXPECT_EQ(saved["slots"][3]["name"], "Bookmark 4");

    // Recall puts the camera back where the slot holds it.
    app->Camera().position = {9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(ClickRow("Recall", 1));
    EXPECT_EQ(app->Camera().position, glm::vec3(1.5f, 2.0f, -3.0f));

    // A name longer than the rename field is cut to 63 characters by "rn" then "OK";
    // "X" leaves a name as it is, and Store keeps the slot's name.
    Bookmarks().Rename(4, std::string(70, 'n'));
    ASSERT_TRUE(ClickRow("rn", 0));
    Step();
    EXPECT_FALSE(Shows("rn")) << "the name is being edited";
    ASSERT_TRUE(ClickCancelRename());
    EXPECT_EQ(Bookmarks().Slot(4).name, std::string(70, 'n'));
    ASSERT_TRUE(ClickRow("rn", 0));
    ASSERT_TRUE(ClickRow("OK", 0));
    EXPECT_EQ(Bookmarks().Slot(4).name, std::string(63, 'n'));
    ASSERT_TRUE(ClickRow("Store", 3));
    EXPECT_EQ(Bookmarks().Slot(4).name, std::string(63, 'n'));

    // Clear empties the slot; a new Store names it after its number again.
    ASSERT_TRUE(ClickRow("Clear", 3));
    Step();
    EXPECT_FALSE(Bookmarks().Slot(4).valid);
    EXPECT_EQ(Rows("(empty)").size(), 9u);
    ASSERT_TRUE(ClickRow("Store", 3));
    EXPECT_EQ(Bookmarks().Slot(4).name, "Bookmark 4");
}

}  // namespace
}  // namespace zorv::editor::frames
