// The create menu's rows as the bindings bring them: in row order whatever
// order the domains register in, one kind a row, and a second claim on a row
// refused with one log line while its kind still opens.

#include <gtest/gtest.h>

#include <unistd.h>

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
    LogLines() {
        if (!core::Logger::Instance()) {
            folder = fs::temp_directory_path() / ("zorv_kind_rows_" + std::to_string(::getpid()));
            ownLogger = core::Logger::Initialize((folder / "Logs").string());
        }
        id = core::Logger::AddListener(&LogLines::OnLine, this);
    }
    ~LogLines() {
        core::Logger::RemoveListener(id);
        if (ownLogger) core::Logger::Shutdown();
        if (!folder.empty()) fs::remove_all(folder);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    static void OnLine(uint8_t, const char*, const std::string& message, void* self) {
        static_cast<LogLines*>(self)->lines.push_back(message);
    }
    fs::path folder;
    bool ownLogger = false;
    uint32_t id = 0;
    std::vector<std::string> lines;
};

constexpr AssetKindBinding kScript{.kind = "Lua Script", .newAsset = {.row = 3, .displayName = "Script"}};
constexpr AssetKindBinding kMesh{.kind = "Static Mesh", .newAsset = {.row = 1, .displayName = "Mesh"}};
constexpr AssetKindBinding kImage{.kind = "Image", .newAsset = {.row = 3, .displayName = "Picture"}};  // kScript's row
constexpr AssetKindBinding kModel{.kind = "Model"};  // not offered

std::vector<std::string> Shown(const AssetKindBindingRegistry& registry) {
    std::vector<std::string> names;
    for (const BoundAssetKind& row : registry.CreateMenuRows()) names.emplace_back(row.binding->newAsset.displayName);
    return names;
}

TEST(AssetKindBindings, CreateMenuRowsFollowTheirRowsNotTheRegistrationOrder) {
    AssetKindBindingRegistry registry;
    ASSERT_TRUE(registry.Register(kScript));
    ASSERT_TRUE(registry.Register(kModel));
    ASSERT_TRUE(registry.Register(kMesh));
    EXPECT_EQ(Shown(registry), (std::vector<std::string>{"Mesh", "Script"}));
}

TEST(AssetKindBindings, ASecondClaimOnARowIsRefusedWithOneLineAndTheKindStillBinds) {
    AssetKindBindingRegistry registry;
    LogLines log;
    ASSERT_TRUE(registry.Register(kScript));
    EXPECT_TRUE(registry.Register(kImage)) << "the kind itself is bound";
    EXPECT_EQ(Shown(registry), (std::vector<std::string>{"Script"}));
    EXPECT_NE(registry.Find(".png"), nullptr);
    int refusals = 0;
    for (const std::string& line : log.lines)
        refusals += line == "AssetKindBindings: 'Image' not offered to create: its create-menu row 3 is 'Lua Script''s already";
    EXPECT_EQ(refusals, 1) << ::testing::PrintToString(log.lines);
    // The same binding again is the same row, not a second claim.
    log.lines.clear();
    EXPECT_TRUE(registry.Register(kScript));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Shown(registry), (std::vector<std::string>{"Script"}));
}

}  // namespace
}  // namespace zorv::editor
