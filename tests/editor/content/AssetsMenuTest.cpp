// The Assets menu as a person opens it: its entries top to bottom with the
// separators between the groups, and what the import, editor and migrate
// entries open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor/content/ImportAssetsDialog.h"
#include "editor/content/MigrateAssetsDialog.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "platform/FileDialogs.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using frames::Console;

class AssetsMenuFrames : public frames::EditorFrames {
protected:
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        EditorFrames::TearDown();
    }
    // The menu's entries as drawn, top to bottom: the texts in the column of its first, Create.
    std::vector<std::string> OpenMenuRows() {
        Step();
        EXPECT_TRUE(ClickFirstText("Assets"));
        Step();
        const ui::TextCmd* create = FindText("Create");
        if (!create) return {};
        std::vector<const ui::TextCmd*> rows;
        for (const ui::TextCmd* t : Texts())
            if (std::abs(t->position.x - create->position.x) < 1.0f && t->position.y >= create->position.y) rows.push_back(t);
        std::stable_sort(rows.begin(), rows.end(), [](const ui::TextCmd* a, const ui::TextCmd* b) { return a->position.y < b->position.y; });
        std::vector<std::string> labels;
        for (const ui::TextCmd* t : rows) labels.push_back(t->text);
        return labels;
    }
};

TEST_F(AssetsMenuFrames, TheEntriesStandInTheirGroupsInOrder) {
    const std::vector<std::string> expected = {"Create",          "Import Asset...",  "Reimport Selected", "Reimport All",
                                               "Validate Assets", "Audit Asset Size", "Material Editor",   "Blueprint Editor",
                                               "Migrate..."};
    EXPECT_EQ(OpenMenuRows(), expected);
    // The separators, as the console lists the action entries (Create is a sub-menu).
    EXPECT_EQ(Console("editor.menu Assets list"),
              "Import Asset..., Reimport Selected (disabled), Reimport All | Validate Assets, Audit Asset Size | "
              "Material Editor, Blueprint Editor | Migrate...");
}

TEST_F(AssetsMenuFrames, ImportEditorsAndMigrateOpenWhatTheyName) {
    std::vector<std::string> titles;
    platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
        titles.push_back(title);
        return std::string();
    });
    (void)OpenMenuRows();
    ASSERT_TRUE(ClickText("Import Asset..."));
    EXPECT_EQ(titles, std::vector<std::string>{"Import Asset"});
    EXPECT_FALSE(app->Registry().FindWindowAs<ImportAssetsDialog>()->open) << "a cancelled pick opens nothing";

    (void)OpenMenuRows();
    ASSERT_TRUE(ClickText("Migrate..."));
    const MigrateAssetsDialog* migrate = app->Registry().FindWindowAs<MigrateAssetsDialog>();
    EXPECT_TRUE(migrate->open);
    EXPECT_TRUE(migrate->sources.empty());
    migrate = nullptr;
    Console("editor.migrate done");

    (void)OpenMenuRows();
    ASSERT_TRUE(ClickText("Material Editor"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Material));
}

}  // namespace
}  // namespace zorv::editor
