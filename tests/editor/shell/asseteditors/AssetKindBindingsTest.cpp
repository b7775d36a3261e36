// The create menu's entries as the bindings bring them: each right after the
// entry it names whatever order the domains register in, ties in name order,
// one kind an entry; an entry after an unknown one, in a loop or named as
// another's is left out with one log line while its kind still opens.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// The log's lines while it lives, through a logger of its own (in a temporary folder) when none runs.
struct LogLines {
    // A logger that is already running is used as it is, and folder then stays empty. Otherwise
    // one is started in a folder named after the process id, so test processes running side by
    // side do not write to the same place.
    LogLines() {
        if (!core::Logger::Instance()) {
            folder = fs::temp_directory_path() / ("zorv_kind_rows_" + std::to_string(::getpid()));
            ownLogger = core::Logger::Initialize((folder / "Logs").string());
        }
        id = core::Logger::AddListener(&LogLines::OnLine, this);
    }
    // The listener goes first, because it holds a pointer to this object. The logger is shut down
    // only if it was started here, and its folder is removed after that, once the logger has
    // finished with it.
    ~LogLines() {
        core::Logger::RemoveListener(id);
        if (ownLogger) core::Logger::Shutdown();
        if (!folder.empty()) fs::remove_all(folder);
    }
    // The log holds this object's address, so a copy would not be listened for, yet its destructor
    // would remove the same listener again.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // Static, so the object comes back through the pointer given to AddListener.
    static void OnLine(uint8_t, const char*, const std::string& message, void* self) {
        static_cast<LogLines*>(self)->lines.push_back(message);
    }
    fs::path folder;
    bool ownLogger = false;
    uint32_t id = 0;
    std::vector<std::string> lines;
};

// An entry's after names another entry's displayName, not its kind: kMesh follows "Script", not
// "Lua Script". Without after an entry leads. The tests compare bindings by address, so these
// constants have to outlive the registries.
constexpr AssetKindBinding kScript{.kind = "Lua Script", .newAsset = {.displayName = "Script"}};
constexpr AssetKindBinding kMesh{.kind = "Static Mesh", .newAsset = {.displayName = "Mesh", .after = "Script"}};
constexpr AssetKindBinding kPicture{.kind = "Image", .newAsset = {.displayName = "Picture", .after = "Mesh"}};
constexpr AssetKindBinding kPictureAfterScript{.kind = "Image", .newAsset = {.displayName = "Picture", .after = "Script"}};
constexpr AssetKindBinding kCurve{.kind = "Curve", .newAsset = {.displayName = "Curve"}};
constexpr AssetKindBinding kModel{.kind = "Model"};  // not offered
constexpr AssetKindBinding kScriptAfterNothing{.kind = "Lua Script", .newAsset = {.displayName = "Script", .after = "Nothing"}};
// Together with kMesh, which follows Script, this makes a loop of two.
constexpr AssetKindBinding kScriptAfterMesh{.kind = "Lua Script", .newAsset = {.displayName = "Script", .after = "Mesh"}};
constexpr AssetKindBinding kPictureAfterItself{.kind = "Image", .newAsset = {.displayName = "Picture", .after = "Picture"}};
constexpr AssetKindBinding kImageAsScript{.kind = "Image", .newAsset = {.displayName = "Script"}};  // kScript's entry

std::vector<std::string> Shown(const AssetKindBindingRegistry& registry) {
    std::vector<std::string> names;
    for (const BoundAssetKind& row : registry.CreateMenuRows()) names.emplace_back(row.binding->newAsset.displayName);
    return names;
}

// In the first case Picture follows Mesh and Mesh follows Script, so the reverse registration
// still gives Script, Mesh, Picture, and kModel, having no displayName, is absent. In the third,
// Curve sorts before Script, and Mesh stays behind Script.
TEST(AssetKindBindings, CreateMenuEntriesFollowTheEntryTheyNameNotTheRegistrationOrder) {
    struct Case {
        const char* name;
        std::vector<const AssetKindBinding*> registered;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a chain registered backwards", {&kPicture, &kModel, &kMesh, &kScript}, {"Script", "Mesh", "Picture"}},
        {"two after one entry, in name order", {&kPictureAfterScript, &kMesh, &kScript}, {"Script", "Mesh", "Picture"}},
        {"two leading entries, in name order", {&kScript, &kMesh, &kCurve}, {"Curve", "Script", "Mesh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetKindBindingRegistry registry;
        for (const AssetKindBinding* binding : c.registered) ASSERT_TRUE(registry.Register(*binding));
        EXPECT_EQ(Shown(registry), c.shown);
    }
}

// Being left out spreads: Script follows the unknown Nothing, so Mesh, which follows Script, goes
// too, with a line of its own. A loop gets a single line naming all its kinds.
TEST(AssetKindBindings, AnEntryAfterAnUnknownOneOrInALoopIsLeftOutWithOneLineWhileItsKindStillOpens) {
    struct Case {
        const char* name;
        std::vector<const AssetKindBinding*> registered;
        std::vector<std::string> shown;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"after an unknown entry, with what follows it",
         {&kCurve, &kScriptAfterNothing, &kMesh},
         {"Curve"},
         {"AssetKindBindings: 'Lua Script' not offered to create: it follows 'Nothing', which no create entry is",
          "AssetKindBindings: 'Static Mesh' not offered to create: it follows 'Script', which is left out"}},
        {"two after each other",
         {&kScriptAfterMesh, &kMesh, &kCurve},
         {"Curve"},
         {"AssetKindBindings: 'Static Mesh', 'Lua Script' not offered to create: their entries follow each other in a loop, "
          "or one that does"}},
        {"after itself",
         {&kScript, &kPictureAfterItself},
         {"Script"},
         {"AssetKindBindings: 'Image' not offered to create: their entries follow each other in a loop, or one that does"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetKindBindingRegistry registry;
        // Listens from before the registrations, so lines logged there would count as well.
        LogLines log;
        for (const AssetKindBinding* binding : c.registered) EXPECT_TRUE(registry.Register(*binding)) << "the kind itself is bound";
        EXPECT_EQ(Shown(registry), c.shown);
        // The second request must give the same menu and add no lines, which the exact comparison
        // below checks.
        EXPECT_EQ(Shown(registry), c.shown) << "asked again";
        EXPECT_EQ(log.lines, c.lines) << "each said once";
        const std::vector<BoundAssetKind> bindings = registry.Bindings();
        EXPECT_EQ(bindings.size(), c.registered.size());
        for (const AssetKindBinding* binding : c.registered) {
            // Matches by address, so the registry has to hand back the registered constant itself
            // and not a copy.
            const auto bound = std::ranges::find_if(bindings, [&](const BoundAssetKind& b) { return b.binding == binding; });
            ASSERT_NE(bound, bindings.end());
            EXPECT_EQ(registry.Find(bound->kind->extensions.front()), binding) << binding->kind << " still opens";
        }
    }
}

TEST(AssetKindBindings, AnEntryNamedAsAnothersIsRefusedWithOneLineAndTheKindStillBinds) {
    AssetKindBindingRegistry registry;
    LogLines log;
    // The refusal quotes file and line of both Register calls, and __LINE__ + 1 means the very
    // next line. Nothing may be put between this line and the call, and the path must follow the
    // file if it moves.
    const std::string scriptAt = "tests/editor/shell/asseteditors/AssetKindBindingsTest.cpp:" + std::to_string(__LINE__ + 1);
    ASSERT_TRUE(registry.Register(kScript));
    const std::string imageAt = "tests/editor/shell/asseteditors/AssetKindBindingsTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_TRUE(registry.Register(kImageAsScript)) << "the kind itself is bound";
    EXPECT_EQ(Shown(registry), (std::vector<std::string>{"Script"}));
    EXPECT_EQ(registry.Find(".png"), &kImageAsScript);
    // The line names both registrations' places.
    int refusals = 0;
    // Counts exact matches, so other log lines do not disturb the test, while a refusal logged
    // twice would.
    for (const std::string& line : log.lines)
        refusals += line == "AssetKindBindings: 'Image' (" + imageAt + ") not offered to create: its create-menu entry 'Script' is "
                            "'Lua Script''s (" + scriptAt + ") already";
    EXPECT_EQ(refusals, 1) << ::testing::PrintToString(log.lines);
    // The same binding again is the same entry, not a second claim.
    log.lines.clear();
    EXPECT_TRUE(registry.Register(kScript));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Shown(registry), (std::vector<std::string>{"Script"}));
}

}  // namespace
}  // namespace zorv::editor
