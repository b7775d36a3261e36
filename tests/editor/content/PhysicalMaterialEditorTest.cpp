// The physical-material editor driven from the console in a running editor:
// edits clamp to the sliders, a save registers the document, and a save that
// cannot be written keeps the old file and the unsaved mark.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/content/PhysicalMaterialEditor.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "platform/FileDialogs.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using frames::EditorFrames;

// Reads in binary, so comparisons are byte for byte; a file that cannot be opened gives an empty
// text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The physics registry is shared by the process, so a test adds the paths it opens or saves to
// `registered`, and TearDown makes the registry forget them.
class PhysicalMaterialFrames : public EditorFrames {
protected:
    void TearDown() override {
        // The answer installed by a test may refer to local variables of its body, which are gone
        // by now, so it is dropped before the editor is torn down.
        platform::SetFileDialogAnswer({});
        for (const std::string& path : registered) physics::PhysicalMaterialRegistry::Instance().Forget(path);
        EditorFrames::TearDown();
    }
    PhysicalMaterialEditor& Editor() { return AssetEditor<PhysicalMaterialEditor>(AssetEditorKind::PhysicalMaterial); }

    std::vector<std::string> registered;
};

TEST_F(PhysicalMaterialFrames, EditsClampToTheSlidersAndASaveIsWhatThePhysicsReads) {
    const std::string path = (root / "Ice.zorvphysm").string();
    // Listed before the file is opened, so the clean-up happens even when an assertion ends the
    // test early.
    registered.push_back(path);
    // The file gives friction alone. Restitution and density take their defaults of 0 and 1000,
    // while name and tag stay empty; a new untitled document gets texts for both instead.
    std::ofstream(path) << R"({"type": "physicalMaterial", "friction": 0.05})";
    EXPECT_EQ(Console("editor.physmat open " + path), "opened " + path + " (friction 0.05, restitution 0, density 1000)");
    PhysicalMaterialEditor& editor = Editor();
    EXPECT_EQ(editor.Document().name, "");
    EXPECT_EQ(editor.Document().surfaceTag, "");
    // Draws a frame, because the header searched for next exists once the window has been drawn.
    Step();
    EXPECT_NE(FindHeader("Physical Material", path), nullptr);

    struct Case {
        const char* command;
        float friction, restitution, density;
    };
    // The commands run in order on one document, so each row lists the full state after it.
    // Friction 7 stops at 2, restitution -1 at 0 and density 0 at 1; "nan" is not taken, and
    // friction stays at the earlier 2.
    const Case cases[] = {
        {"editor.physmat friction 0.9", 0.9f, 0.0f, 1000.0f},
        {"editor.physmat friction 7", 2.0f, 0.0f, 1000.0f},
        {"editor.physmat restitution -1", 2.0f, 0.0f, 1000.0f},
        {"editor.physmat density 0", 2.0f, 0.0f, 1.0f},
        {"editor.physmat density 917", 2.0f, 0.0f, 917.0f},
        {"editor.physmat friction nan", 2.0f, 0.0f, 917.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        (void)Console(c.command);
        EXPECT_FLOAT_EQ(editor.Document().friction, c.friction);
        EXPECT_FLOAT_EQ(editor.Document().restitution, c.restitution);
        EXPECT_FLOAT_EQ(editor.Document().density, c.density);
    }
    // The console receives backslash-quote pairs and turns them into plain quotes. The saved file
    // is parsed below to show that those quotes survive the trip through JSON.
    EXPECT_EQ(Console("editor.physmat name Black \\\"ice\\\""), "name set");
    EXPECT_EQ(Console("editor.physmat tag " + std::string(100, 't')), "tag set");
    // Of the 100 characters given, the first 63 are kept.
    EXPECT_EQ(editor.Document().surfaceTag, std::string(63, 't'));
    EXPECT_TRUE(editor.IsDirty());
    Step();
    EXPECT_NE(FindHeader("Physical Material", path, " *"), nullptr);

    // The screen's own button saves.
    const size_t before = physics::PhysicalMaterialRegistry::Instance().Count();
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_FALSE(editor.IsDirty());
    // Read back from disk, not from the open document, so this proves what the file holds.
    const physics::PhysicalMaterial saved = physics::PhysicalMaterial::FromJson(nlohmann::json::parse(ReadAll(path)));
    EXPECT_EQ(saved.name, "Black \"ice\"");
    EXPECT_FLOAT_EQ(saved.friction, 2.0f);
    EXPECT_FLOAT_EQ(saved.density, 917.0f);
    const physics::PhysicalMaterial* live = physics::PhysicalMaterialRegistry::Instance().Find(path);
    ASSERT_NE(live, nullptr);
    EXPECT_FLOAT_EQ(live->friction, 2.0f);
    // The count was taken after the open, and the save did not raise it: the path was already
    // registered, and saving updated that entry.
    EXPECT_EQ(physics::PhysicalMaterialRegistry::Instance().Count(), before);

    // Saved under a new name, the registry holds one more entry.
    const std::string copy = (root / "Copy.zorvphysm").string();
    registered.push_back(copy);
    EXPECT_EQ(Console("editor.physmat save " + copy), "saved " + copy);
    EXPECT_EQ(physics::PhysicalMaterialRegistry::Instance().Count(), before + 1);
}

TEST_F(PhysicalMaterialFrames, AnUnwritableSaveKeepsTheOldFileAndTheDocumentModified) {
    const std::string path = (root / "Rubber.zorvphysm").string();
    registered.push_back(path);
    const std::string original = R"({"type": "physicalMaterial", "name": "Rubber", "friction": 1.1})";
    std::ofstream(path) << original;
    (void)Console("editor.physmat open " + path);
    (void)Console("editor.physmat restitution 0.8");
    // A folder in the target's place: the rename over it fails.
    const fs::path blocked = root / "Blocked.zorvphysm";
    // A file cannot be renamed over a folder, so this makes the last step of the save fail after
    // the new content was written.
    fs::create_directory(blocked);
    EXPECT_EQ(Console("editor.physmat save " + blocked.string()), "not saved");
    EXPECT_TRUE(Editor().IsDirty());
    // The failed save must not move the document to the new path either; it still belongs to the
    // file it was opened from.
    EXPECT_EQ(Editor().Path(), path);
    EXPECT_EQ(ReadAll(path), original);
    size_t entries = 0;
    // Adds 1 for each leftover .tmp file. The temporary file of the failed save must be gone.
    for (const auto& entry : fs::directory_iterator(root)) entries += entry.path().extension() == ".tmp";
    EXPECT_EQ(entries, 0u);

    // An untitled document asks for its path; a cancel saves and registers nothing.
    const size_t before = physics::PhysicalMaterialRegistry::Instance().Count();
    EXPECT_EQ(Console("editor.physmat open"), "opened (unsaved) (friction 0.5, restitution 0, density 1000)");
    // An untitled document starts with a name and a tag filled in, unlike the file opened in the
    // first test, whose missing texts stayed empty.
    EXPECT_EQ(Editor().Document().name, "NewPhysicalMaterial");
    EXPECT_EQ(Editor().Document().surfaceTag, "default");
    std::string asked;
    // The answer holds a value, but an empty one, which stands for a cancelled dialog. The title
    // is kept to show that the dialog was really asked for.
    platform::SetFileDialogAnswer([&asked](const std::string& title) -> std::optional<std::string> {
        asked = title;
        return std::string();
    });
    EXPECT_EQ(Console("editor.physmat save"), "not saved");
    EXPECT_EQ(asked, "Save Physical Material");
    EXPECT_EQ(physics::PhysicalMaterialRegistry::Instance().Count(), before);
}

}  // namespace
}  // namespace zorv::editor
