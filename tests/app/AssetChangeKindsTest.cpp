// The document kinds a changed file is classified as by its extension alone,
// with the extension as written, and the watch that has to deliver each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AssetFileChanges.h"

namespace zorv::app {
namespace {

TEST(AssetChangeKinds, EachDocumentExtensionNamesItsChangeAndIsWatched) {
    struct Case {
        const char* extension;
        AssetChange kind;
    };
    const Case cases[] = {
        {".zorvtable", AssetChange::DataDocument}, {".datatable", AssetChange::DataDocument},
        {".zorvcurve", AssetChange::DataDocument}, {".curve", AssetChange::DataDocument},
        {".zorvmat", AssetChange::Material},       {".matinst", AssetChange::Material},
        {".zorvanimbp", AssetChange::Blueprint},   {".zorvseq", AssetChange::Sequence},
        {".zorvbp", AssetChange::VisualScript},    {".zorvbt", AssetChange::AIDocument},
        {".zorvbb", AssetChange::AIDocument},      {".zorvvfx", AssetChange::VFXSystem},
        {".zorvwidget", AssetChange::Widget},      {".zorvskel", AssetChange::Skeleton},
        {".skeleton", AssetChange::Skeleton},      {".zorvphysm", AssetChange::PhysicalMaterial},
        {".zorvmatfn", AssetChange::None},         {".zorvemit", AssetChange::None},
        {".zorvmod", AssetChange::None},           {".zorvcue", AssetChange::None},
        {".zorvstr", AssetChange::None},           {".lua", AssetChange::None},
        {".zorvscene", AssetChange::None},         {".prefab", AssetChange::None},
    };
    const std::vector<std::string>& watched = AssetWatchExtensions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string name = std::string("Data/thing") + c.extension;
        const ClassifiedAssetChange change = ClassifyAssetChange("./" + name, ".");
        EXPECT_EQ(change.kind, c.kind);
        EXPECT_EQ(change.assetPath, c.kind == AssetChange::None ? std::string() : name);
        if (c.kind != AssetChange::None) {
            // Physical materials are reloaded by the editor's save, not by the watch.
            const bool watch = c.kind != AssetChange::PhysicalMaterial;
            EXPECT_EQ(std::find(watched.begin(), watched.end(), c.extension) != watched.end(), watch);
            // The extension as written: a capitalised one is another name.
            std::string upper = name;
            for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
            EXPECT_EQ(ClassifyAssetChange(upper, ".").kind, AssetChange::None);
        }
    }
    EXPECT_EQ(watched.size(), 30u);
}

}  // namespace
}  // namespace zorv::app
