#include "app/AssetFileChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
        // A sidecar with no model name before its suffix belongs to no model.
        {"./Models/.meshsettings", AssetChange::None, ""},
        {"./.meshsettings", AssetChange::None, ""},
        {"./Models/rock.obj", AssetChange::Model, "Models/rock.obj"},
        {"./Models/hero.glb", AssetChange::Model, "Models/hero.glb"},
        {"./Models/hero.glb.zmesh", AssetChange::Model, "Models/hero.glb"},
        {"./Models/hero.glb.zorvskel", AssetChange::Skeleton, "Models/hero.glb.zorvskel"},
        {"./Rigs/hero.skeleton", AssetChange::Skeleton, "Rigs/hero.skeleton"},
        {"./Textures/rock.png", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.JPG", AssetChange::None, ""},
        {"./Textures/rock.png.texsettings", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.png.dds", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/rock.png.astc.ktx2", AssetChange::Texture, "Textures/rock.png"},
        {"./Textures/.texsettings", AssetChange::None, ""},
        {"./Materials/stone.ZORVMAT", AssetChange::None, ""},
        {"./Materials/stone.zorvmat.bak", AssetChange::None, ""},
    };
    for (const ChangeCase& c : cases) {
        const ClassifiedAssetChange change = ClassifyAssetChange(c.changed);
        EXPECT_EQ(change.kind, c.kind) << c.changed;
        EXPECT_EQ(change.assetPath, c.assetPath) << c.changed;
    }
}

TEST(AssetFileChanges, MissingTargetsSkipTheirInvalidation) {
    const AssetChangeTargets none;
    EXPECT_EQ(ApplyAssetChange("./Models/rock.obj.meshsettings", none), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Characters/hero.zorvanimbp", none), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Models/hero.glb", none), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Textures/rock.png.texsettings", none), AssetChange::None);
    EXPECT_EQ(ApplyAssetChange("./Materials/stone.zorvmat", none), AssetChange::Material);
    EXPECT_EQ(ApplyAssetChange("./Rigs/hero.skeleton", none), AssetChange::Skeleton);
    EXPECT_EQ(ApplyAssetChange("./notes.txt", none), AssetChange::None);
    // Every kind the classifier names reaches the watch.
    const std::vector<std::string>& watched = AssetWatchExtensions();
    for (const char* e : {".meshsettings", ".zorvskel", ".skeleton", ".glb", ".png", ".texsettings", ".dds", ".ktx2"}) {
        EXPECT_NE(std::find(watched.begin(), watched.end(), e), watched.end()) << e;
    }
}

}  // namespace
}  // namespace zorv::app
