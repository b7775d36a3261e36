#include "app/AssetFileChanges.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::app {
namespace {

struct ChangeCase {
    const char* changed;
    AssetChange kind;
    const char* assetPath;
};

TEST(AssetFileChanges, ChangedFilesNameTheAssetTheyInvalidate) {
    const ChangeCase cases[] = {
        {"./Models/rock.obj.meshsettings", AssetChange::MeshSettings, "Models/rock.obj"},
        {"./Materials/stone.zorvmat", AssetChange::Material, "Materials/stone.zorvmat"},
        {"./Materials/stone_red.matinst", AssetChange::Material, "Materials/stone_red.matinst"},
        {"./Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"Characters/hero.zorvanimbp", AssetChange::Blueprint, "Characters/hero.zorvanimbp"},
        {"./Blueprints/door.zorvbp", AssetChange::VisualScript, "Blueprints/door.zorvbp"},
        // A sidecar with no model name before its suffix belongs to no model.
        {"./Models/.meshsettings", AssetChange::None, ""},
        {"./.meshsettings", AssetChange::None, ""},
        {"./Models/rock.obj", AssetChange::None, ""},
        {"./Materials/stone.ZORVMAT", AssetChange::None, ""},
        {"./Materials/stone.zorvmat.bak", AssetChange::None, ""},
    };
    for (const ChangeCase& c : cases) {
        const ClassifiedAssetChange change = ClassifyAssetChange(c.changed);
        EXPECT_EQ(change.kind, c.kind) << c.changed;
        EXPECT_EQ(change.assetPath, c.assetPath) << c.changed;
    }
}

TEST(AssetFileChanges, MissingWorldOrRuntimeSkipsTheirInvalidation) {
    EXPECT_EQ(ApplyAssetChange("./Models/rock.obj.meshsettings", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Characters/hero.zorvanimbp", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Materials/stone.zorvmat", nullptr, nullptr), AssetChange::Material);
    EXPECT_EQ(ApplyAssetChange("./notes.txt", nullptr, nullptr), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Blueprints/door.zorvbp", nullptr, nullptr, nullptr), AssetChange::None);
}

}  // namespace
}  // namespace zorv::app
