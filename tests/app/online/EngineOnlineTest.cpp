// Where the engine takes the online API key from, and that it never logs it.

#include "app/online/EngineOnline.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/engine/EngineOptions.h"
#include "tests/core/CapturedLog.h"

namespace {

namespace fs = std::filesystem;
using zorv::app::EngineOptions;
using zorv::app::ResolveOnlineApiKey;

// Each test works in its own temp folder and changes one environment variable of the whole
// process, so the variable's earlier state is saved first and put back afterwards.
class OnlineApiKey : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test runs going on at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("zorv_apikey_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(folder);
        // getenv gives null for an unset variable. oldValue then stays without a value, which
        // tells TearDown to unset the variable, not to set it to some text.
        if (const char* old = std::getenv("ZORV_ONLINE_API_KEY")) oldValue = old;
    }
    void TearDown() override {
        if (oldValue) ::setenv("ZORV_ONLINE_API_KEY", oldValue->c_str(), 1);
        else ::unsetenv("ZORV_ONLINE_API_KEY");
        std::error_code ec;
        // With the error_code overload a failed removal does not throw out of TearDown.
        fs::remove_all(folder, ec);
    }
    std::string KeyFile(const std::string& text, mode_t mode) {
        const fs::path path = folder / ("key" + std::to_string(++files));
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // chmod sets the exact mode, whatever the umask was.
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path.string();
    }

    fs::path folder;
    std::optional<std::string> oldValue;
    int files = 0;
};

TEST_F(OnlineApiKey, FlagThenOwnerOnlyFileThenEnvironment) {
    const std::string privateFile = KeyFile("file-key-1\n", 0600);
    const std::string openFile = KeyFile("open-key-2\n", 0644);
    const struct {
        std::optional<std::string> flag;
        std::optional<std::string> file;
        std::optional<std::string> env;
        std::string key;
        const char* logged;  // a line that must be there, or empty
    } cases[] = {
        {"flag-key", privateFile, "env-key", "flag-key", "other local users can read"},
        {std::nullopt, privateFile, "env-key", "file-key-1", ""},
        {"", privateFile, std::nullopt, "file-key-1", ""},
        {std::nullopt, openFile, "env-key", "", "readable by group or others"},
        {std::nullopt, std::nullopt, "env-key", "env-key", ""},
        {std::nullopt, std::nullopt, std::nullopt, "", ""},
    };
    // The environment outlives a row, so every row sets or unsets the variable itself.
    for (const auto& c : cases) {
        if (c.env) ::setenv("ZORV_ONLINE_API_KEY", c.env->c_str(), 1);
        else ::unsetenv("ZORV_ONLINE_API_KEY");
        EngineOptions options;
        options.onlineApiKey = c.flag;
        options.onlineApiKeyFile = c.file;
        zorv::test::CapturedLog log;
        EXPECT_EQ(ResolveOnlineApiKey(options), c.key) << c.key;
        if (*c.logged) EXPECT_TRUE(log.Contains(c.logged)) << log.Dump();
        // All four keys are searched for in each row, so keys that lost are covered too: row one
        // picks flag-key, yet file-key-1 and env-key must also stay out of the log.
        for (const char* secret : {"flag-key", "file-key-1", "open-key-2", "env-key"})
            EXPECT_FALSE(log.Contains(secret)) << log.Dump();
    }
}

}  // namespace
