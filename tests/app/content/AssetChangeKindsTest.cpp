// The document kinds a changed file is classified as by its extension alone,
// whatever its case, and the watch that has to deliver each.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/AssetFileChanges.h"

namespace zorv::app {
namespace {

TEST(AssetChangeKinds, EachDocumentExtensionNamesItsChangeAndIsWatched) {
    struct Case {
        const char* extension;
        std::string_view route;
    };
    const Case cases[] = {
        {".zorvtable", "Data Document"}, {".datatable", "Data Document"},
        {".zorvcurve", "Data Document"}, {".curve", "Data Document"},
        {".zorvmat", "Material"},       {".matinst", "Material"},
        {".zorvanimbp", "Animation Blueprint"},   {".zorvseq", "Sequence"},
        {".zorvbp", "Visual Script"},    {".zorvbt", "AI Document"},
        {".zorvbb", "AI Document"},      {".zorvvfx", "Effect"},
        {".zorvwidget", "Widget"},      {".zorvskel", "Skeleton"},
        {".skeleton", "Skeleton"},      {".zorvphysm", "Physical Material"},
        {".zorvmatfn", ""},         {".zorvemit", ""},
        {".zorvmod", ""},           {".zorvcue", ""},
        {".zorvstr", ""},           {".lua", ""},
        {".zorvscene", ""},         {".prefab", ""},
    };
    const std::vector<std::string> watched = AssetWatchExtensions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string name = std::string("Data/thing") + c.extension;
        const ClassifiedAssetChange change = ClassifyAssetChange("./" + name, ".");
        EXPECT_EQ(change.route, c.route);
        EXPECT_EQ(change.assetPath, c.route.empty() ? std::string() : name);
        // A file no route reloads is not watched.
        if (c.route.empty()) EXPECT_EQ(std::find(watched.begin(), watched.end(), c.extension), watched.end());
        if (!c.route.empty()) {
            // Physical materials are reloaded by the editor's save, not by the watch.
            const bool watch = c.route != "Physical Material";
            EXPECT_EQ(std::find(watched.begin(), watched.end(), c.extension) != watched.end(), watch);
            // A capitalised extension is the same kind.
            std::string upper = name;
            for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
            EXPECT_EQ(ClassifyAssetChange(upper, ".").route, c.route);
        }
    }
    // Each watched once.
    EXPECT_EQ(std::set<std::string>(watched.begin(), watched.end()).size(), watched.size());
}

}  // namespace
}  // namespace zorv::app
