// The live-coding provider over real shared objects: a good plug-in reloaded
// twice then gone, one that throws, one without the entry point; and the
// console command the editor registers for it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/project/LiveCodingProvider.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

class LiveCoding : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zorv_livecoding_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        plugin = (folder / "ZorvEditorPlugin.dll").string();
    }
    void TearDown() override { fs::remove_all(folder); }
    // A new file, never the loaded one rewritten in place (its pages are mapped).
    void Install(const char* built) {
        fs::remove(plugin);
        fs::copy_file(built, plugin);
    }

    fs::path folder;
    std::string plugin;
};

TEST_F(LiveCoding, ReloadsCountUpAndALostFileLeavesNothingLoaded) {
    test::CapturedLog log;
    DllLiveCodingProvider provider(plugin);
    EXPECT_FALSE(provider.IsLoaded());
    EXPECT_EQ(provider.Status(), "Idle \u2014 press Reload to load the plugin.");
    EXPECT_FALSE(fs::exists(plugin)) << "construction touches no file";

    Install(ZORV_TEST_PLUGIN_1);
    ASSERT_TRUE(provider.Reload()) << provider.Status();
    EXPECT_TRUE(provider.IsLoaded());
    EXPECT_EQ(provider.Status(), "Loaded \u2014 '" + plugin + "' (reloads: 1)");
    EXPECT_TRUE(log.Has("[plugin/Test] version 1 reload 1"));
    EXPECT_TRUE(log.Has("[plugin/Plugin] no channel")) << "a null channel is shown as Plugin";
    ASSERT_TRUE(provider.Reload());
    EXPECT_TRUE(log.Has("[plugin/Test] version 1 reload 2"));
    EXPECT_EQ(provider.Status(), "Loaded \u2014 '" + plugin + "' (reloads: 2)");

    fs::remove(plugin);
    EXPECT_FALSE(provider.Reload());
    EXPECT_FALSE(provider.IsLoaded()) << "the copy loaded before is gone too";
    EXPECT_EQ(provider.ReloadCount(), 2u);
    EXPECT_TRUE(std::string(provider.Status()).starts_with("Load failed (LoadLibraryW error "));
    EXPECT_TRUE(std::string(provider.Status()).ends_with(") for '" + plugin + "'"));
    EXPECT_TRUE(log.Has("DllLiveCodingProvider::Reload: LoadLibraryW(" + plugin + ") failed with error"));
}

TEST_F(LiveCoding, BrokenPluginsAreReleasedAndNamed) {
    struct Case {
        const char* built;
        std::string status;
        std::string logged;
    };
    const Case cases[] = {
        {ZORV_TEST_PLUGIN_2, "Entry point threw on '" + plugin + "'.",
         "DllLiveCodingProvider: '" + plugin + "' ZorvPluginEntryPoint threw an exception"},
        {ZORV_TEST_PLUGIN_3, "Loaded but 'ZorvPluginEntryPoint' export not found in '" + plugin + "'.",
         "DllLiveCodingProvider::Reload: '" + plugin + "' missing ZorvPluginEntryPoint export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built);
        test::CapturedLog log;
        DllLiveCodingProvider provider(plugin);
        Install(ZORV_TEST_PLUGIN_1);
        ASSERT_TRUE(provider.Reload());
        Install(c.built);
        EXPECT_FALSE(provider.Reload());
        EXPECT_FALSE(provider.IsLoaded());
        EXPECT_EQ(provider.ReloadCount(), 1u);
        EXPECT_EQ(provider.Status(), c.status);
        EXPECT_TRUE(log.Has(c.logged));
    }
}

}  // namespace
}  // namespace zorv::editor
