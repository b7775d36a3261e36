// The physical-material editor as a new editor holds it, before any document
// opens: closed, clean, no path, the physical defaults and empty texts; a new
// document gives the same physical values.

#include <gtest/gtest.h>

#include "editor/content/PhysicalMaterialEditor.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "physics/PhysicalMaterialRegistry.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using frames::EditorFrames;

TEST_F(EditorFrames, ThePhysicalMaterialEditorStartsClosedWithEmptyTextsAndThePhysicalDefaults) {
    const PhysicalMaterialEditor& fresh = AssetEditor<PhysicalMaterialEditor>(AssetEditorKind::PhysicalMaterial);
    EXPECT_FALSE(fresh.IsOpen());
    EXPECT_FALSE(fresh.IsDirty());
    EXPECT_TRUE(fresh.Path().empty());
    EXPECT_EQ(fresh.Kind(), asset::AssetType::PhysicalMaterial);
    EXPECT_EQ(static_cast<int>(fresh.Kind()), 25);
    EXPECT_EQ(fresh.UiMode(), static_cast<uint8_t>(EditorUiMode::PhysicalMaterial));
    EXPECT_EQ(fresh.UiMode(), 26);
    const physics::PhysicalMaterial& document = fresh.Document();
    EXPECT_EQ(document.name, "");
    EXPECT_EQ(document.surfaceTag, "");
    EXPECT_FLOAT_EQ(document.friction, 0.5f);
    EXPECT_FLOAT_EQ(document.restitution, 0.0f);
    EXPECT_FLOAT_EQ(document.density, 1000.0f);

    // A path with nothing there starts a new document: the same physical values.
    const std::string path = (root / "New.zorvphysm").string();
    PhysicalMaterialEditor& editor = AssetEditor<PhysicalMaterialEditor>(AssetEditorKind::PhysicalMaterial);
    ASSERT_TRUE(editor.Open(app->Context(), path, false));
    EXPECT_FLOAT_EQ(editor.Document().friction, 0.5f);
    EXPECT_FLOAT_EQ(editor.Document().restitution, 0.0f);
    EXPECT_FLOAT_EQ(editor.Document().density, 1000.0f);
    physics::PhysicalMaterialRegistry::Instance().Forget(path);
}

}  // namespace
}  // namespace zorv::editor
