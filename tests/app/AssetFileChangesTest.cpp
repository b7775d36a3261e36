#include "app/AssetFileChanges.h"

#include <gtest/gtest.h>

#include <string>

#include "gameplay/SequenceRuntime.h"

namespace zorv::app {
namespace {

struct ChangeCase {
    const char* changed;
    AssetChange kind;
    const char* assetPath;
    const char* folder = ".";
};

TEST(AssetFileChanges, ChangedFilesNameTheAssetTheyInvalidate) {
    const ChangeCase cases[] = {
        {"./Models/rock.obj.meshsettings", AssetChange::MeshSettings, "Models/rock.obj"},
        {"./Materials/stone.zorvmat", AssetChange::Material, "Materials/stone.zorvmat"},
        {"./Materials/stone_red.matinst", AssetChange::Material, "Materials/stone_red.matinst"},
        {"./Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"./Cinematics/intro.zorvseq", AssetChange::Sequence, "Cinematics/intro.zorvseq"},
        {"./Blueprints/door.zorvbp", AssetChange::VisualScript, "Blueprints/door.zorvbp"},
        {"./AI/guard.zorvbt", AssetChange::AIDocument, "AI/guard.zorvbt"},
        {"./AI/guard.zorvbb", AssetChange::AIDocument, "AI/guard.zorvbb"},
        // A sidecar with no model name before its suffix belongs to no model.
        {"./Models/.meshsettings", AssetChange::None, ""},
        {"./.meshsettings", AssetChange::None, ""},
        {"./Models/rock.obj", AssetChange::None, ""},
        {"./Materials/stone.ZORVMAT", AssetChange::None, ""},
        {"./Materials/stone.zorvmat.bak", AssetChange::None, ""},
        // Under a project folder the asset is named as the project names it.
        {"/work/Arena/Models/rock.obj.meshsettings", AssetChange::MeshSettings, "Models/rock.obj", "/work/Arena"},
        {"/work/Arena/Materials/stone.zorvmat", AssetChange::Material, "Materials/stone.zorvmat", "/work/Arena"},
        {"/work/Arena/.meshsettings", AssetChange::None, "", "/work/Arena"},
        // A folder that only starts like the watched one is not inside it.
        {"/work/Arena2/stone.zorvmat", AssetChange::Material, "/work/Arena2/stone.zorvmat", "/work/Arena"},
    };
    for (const ChangeCase& c : cases) {
        const ClassifiedAssetChange change = ClassifyAssetChange(c.changed, c.folder);
        EXPECT_EQ(change.kind, c.kind) << c.changed;
        EXPECT_EQ(change.assetPath, c.assetPath) << c.changed;
    }
}

TEST(AssetFileChanges, MissingWorldOrRuntimeSkipsTheirInvalidation) {
    EXPECT_EQ(ApplyAssetChange("./Models/rock.obj.meshsettings", ".", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Characters/hero.zorvanimbp", ".", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Materials/stone.zorvmat", ".", nullptr, nullptr), AssetChange::Material);
    EXPECT_EQ(ApplyAssetChange("./notes.txt", ".", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./intro.zorvseq", ".", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Blueprints/door.zorvbp", ".", nullptr, nullptr, nullptr, nullptr), AssetChange::None);
}

// A sequence that failed to load is tried again after its file changed.
TEST(AssetFileChanges, ChangedSequenceIsReadAgain) {
    gameplay::SequenceRuntime sequences;
    EXPECT_EQ(sequences.LoadSequence("Cinematics/missing.zorvseq"), nullptr);
    ASSERT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 1u);
    EXPECT_EQ(ApplyAssetChange("./Cinematics/missing.zorvseq", ".", nullptr, nullptr, &sequences), AssetChange::Sequence);
    EXPECT_EQ(sequences.failedPaths.count("Cinematics/missing.zorvseq"), 0u);
}

}  // namespace
}  // namespace zorv::app
