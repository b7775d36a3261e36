// The live-coding provider over real shared objects: a good plug-in reloaded
// twice then gone, a rebuilt plug-in swapped in and loaded afresh from a
// private copy, one that throws, one without the entry point, and files the
// loader refuses.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "editor/project/LiveCodingProvider.h"
#include "tests/core/CapturedLog.h"
#include "tests/platform/PlatformTestSupport.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

class LiveCoding : public ::testing::Test {
protected:
    // The provider's private copies are made under TMPDIR: here, inside the test's folder.
    LiveCoding() : tmp("TMPDIR", (folder.Path() / "tmp").string()) {
        fs::create_directories(folder.Path() / "tmp");
        plugin = folder / "libZorvEditorPlugin.so";
    }
    // A new file, never the loaded one rewritten in place (its pages are mapped).
    void Install(const char* built) {
        fs::remove(plugin);
        fs::copy_file(built, plugin);
    }
    bool EmptyFolder(const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }

    // First, so the logger's own folder is made before TMPDIR points into this test's.
    test::CapturedLog log;
    test::TempFolder folder;
    test::ScopedEnv tmp;
    std::string plugin;
};

TEST_F(LiveCoding, ReloadsCountUpAndALostFileLeavesNothingLoaded) {
    std::string copies;
    {
        DllLiveCodingProvider provider(plugin);
        EXPECT_FALSE(provider.IsLoaded());
        EXPECT_EQ(provider.Status(), "Idle \u2014 press Reload to load the plugin.");
        EXPECT_TRUE(provider.CopyFolder().empty()) << "construction touches no file";
        EXPECT_TRUE(fs::is_empty(folder.Path() / "tmp"));

        Install(ZORV_TEST_PLUGIN_1);
        ASSERT_TRUE(provider.Reload()) << provider.Status();
        EXPECT_TRUE(provider.IsLoaded());
        EXPECT_EQ(provider.Status(), "Loaded \u2014 '" + plugin + "' (reloads: 1)");
        EXPECT_TRUE(log.Has("[plugin/Test] version 1 reload 1"));
        EXPECT_TRUE(log.Has("[plugin/Plugin] no channel")) << "a null channel is shown as Plugin";
        EXPECT_EQ(log.Count("[plugin/"), 3u) << "a null message logs nothing\n" << log.Dump();

        // The copy is loaded from a folder of the provider's own, which keeps no copy once mapped.
        copies = provider.CopyFolder();
        EXPECT_EQ(fs::path(copies).parent_path(), folder.Path() / "tmp");
        EXPECT_TRUE(EmptyFolder(copies));
        struct stat info {};
        ASSERT_EQ(::stat(copies.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "only this user may enter it";

        ASSERT_TRUE(provider.Reload());
        EXPECT_TRUE(log.Has("[plugin/Test] version 1 reload 2"));
        EXPECT_EQ(provider.Status(), "Loaded \u2014 '" + plugin + "' (reloads: 2)");
        EXPECT_EQ(provider.CopyFolder(), copies) << "one folder for the provider's life";
        EXPECT_TRUE(EmptyFolder(copies));

        fs::remove(plugin);
        EXPECT_FALSE(provider.Reload());
        EXPECT_FALSE(provider.IsLoaded()) << "the copy loaded before is gone too";
        EXPECT_EQ(provider.ReloadCount(), 2u);
        EXPECT_EQ(provider.Status(), "Load failed (dlopen: " + plugin + ": cannot open shared object file: No such file or directory) for '" + plugin + "'");
        EXPECT_TRUE(log.Has("DllLiveCodingProvider::Reload: dlopen(" + plugin + ") failed with error 2"));
    }
    EXPECT_FALSE(fs::exists(copies)) << "the folder goes with the provider";
}

// A rebuild replaces the file at the same path: each reload maps what is there now.
TEST_F(LiveCoding, ARebuiltPluginSwappedInIsTheOneLoaded) {
    DllLiveCodingProvider provider(plugin);
    const char* builds[] = {ZORV_TEST_PLUGIN_1, ZORV_TEST_PLUGIN_4, ZORV_TEST_PLUGIN_1};
    const char* answers[] = {"[plugin/Test] answer 1", "[plugin/Test] answer 2", "[plugin/Test] answer 1"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        log.Clear();
        Install(builds[i]);
        ASSERT_TRUE(provider.Reload()) << provider.Status();
        EXPECT_EQ(log.Count("[plugin/Test] answer "), 1u) << log.Dump();
        EXPECT_TRUE(log.Has(answers[i])) << log.Dump();
        EXPECT_TRUE(log.Has("[plugin/Test] version 1 reload " + std::to_string(i + 1)));
    }
    EXPECT_TRUE(EmptyFolder(provider.CopyFolder()));
}

TEST_F(LiveCoding, BrokenPluginsAreReleasedAndNamed) {
    struct Case {
        const char* name;
        std::function<void()> install;
        std::string status;  // a prefix when `prefixOnly`
        std::string logged;
        bool prefixOnly = false;
    };
    const std::string loadFailed = "Load failed (dlopen: ";
    const Case cases[] = {
        {"throws", [&] { Install(ZORV_TEST_PLUGIN_2); }, "Entry point threw on '" + plugin + "'.",
         "DllLiveCodingProvider: '" + plugin + "' ZorvPluginEntryPoint threw an exception"},
        {"no entry point", [&] { Install(ZORV_TEST_PLUGIN_3); }, "Loaded but 'ZorvPluginEntryPoint' export not found in '" + plugin + "'.",
         "DllLiveCodingProvider::Reload: '" + plugin + "' missing ZorvPluginEntryPoint export"},
        {"not a library",
         [&] {
             fs::remove(plugin);
             std::ofstream(plugin, std::ios::binary) << "\x7f" "ELF but nothing after it";
         },
         loadFailed, "DllLiveCodingProvider::Reload: dlopen(" + plugin + ") failed with error ", true},
        {"a folder",
         [&] {
             fs::remove(plugin);
             fs::create_directory(plugin);
         },
         loadFailed, "DllLiveCodingProvider::Reload: dlopen(" + plugin + ") failed with error ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        DllLiveCodingProvider provider(plugin);
        Install(ZORV_TEST_PLUGIN_1);
        ASSERT_TRUE(provider.Reload());
        c.install();
        EXPECT_FALSE(provider.Reload());
        EXPECT_FALSE(provider.IsLoaded());
        EXPECT_EQ(provider.ReloadCount(), 1u);
        if (c.prefixOnly) {
            EXPECT_TRUE(std::string(provider.Status()).starts_with(c.status)) << provider.Status();
            EXPECT_TRUE(std::string(provider.Status()).ends_with(") for '" + plugin + "'")) << provider.Status();
        } else {
            EXPECT_EQ(provider.Status(), c.status);
        }
        EXPECT_TRUE(log.Has(c.logged)) << log.Dump();
        if (!provider.CopyFolder().empty()) {
            EXPECT_TRUE(EmptyFolder(provider.CopyFolder())) << "no copy stays behind";
        }
        std::error_code ec;
        fs::remove_all(plugin, ec);
    }
}

}  // namespace
}  // namespace zorv::editor
