#include "core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "core/LoggedName.h"
#include "tests/core/TempFolder.h"

using zorv::core::Log;
using zorv::core::Logger;
using zorv::core::LogLevel;
using zorv::test::ReadTextFile;
using zorv::test::TempFolder;

namespace {

// Everything one message did, in the order the receivers saw it.
struct Received {
    std::vector<std::string> order;
    std::vector<std::pair<uint8_t, std::string>> hook;
    struct ListenerCall {
        uint8_t level;
        std::string category;
        std::string message;
    };
    std::vector<ListenerCall> listener;
    std::vector<std::string> spdlog;  // "<level name>|<payload>"
};

Received* g_received = nullptr;

void RecordHook(uint8_t level, const std::string& line) {
    if (!g_received) return;
    g_received->order.push_back("hook");
    g_received->hook.emplace_back(level, line);
}

void RecordListener(uint8_t level, const char* category, const std::string& message, void* user) {
    auto* received = static_cast<Received*>(user);
    received->order.push_back("listener");
    received->listener.push_back({level, category, message});
}

// A sink added beside the console and file sinks, so a test sees what spdlog writes.
class RecordingSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::string line = fmt::to_string(formatted);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (g_received) {
            g_received->order.push_back("spdlog");
            g_received->spdlog.push_back(line);
        }
    }
    void flush_() override {}
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::Shutdown();
        g_received = &received;
        ASSERT_TRUE(Logger::Initialize(folder / "Logs"));
        auto sink = std::make_shared<RecordingSink>();
        sink->set_pattern("%l|%v");
        Logger::Instance()->sinks().push_back(sink);
        Logger::SetHook(&RecordHook);
        listenerId = Logger::AddListener(&RecordListener, &received);
    }
    void TearDown() override {
        Logger::SetHook(nullptr);
        Logger::RemoveListener(listenerId);
        Logger::Shutdown();
        g_received = nullptr;
    }

    TempFolder folder{"log"};
    Received received;
    uint32_t listenerId = 0;
};

TEST_F(LogTest, HookGetsPrefixedLineListenersGetCategoryAndMessageThenSpdlog) {
    Log<"Network">(LogLevel::Info, "peer {} joined on port {}", 7u, 27015);

    EXPECT_THAT(received.order, ::testing::ElementsAre("hook", "listener", "spdlog"));
    ASSERT_EQ(received.hook.size(), 1u);
    EXPECT_EQ(received.hook[0].first, 2);
    EXPECT_EQ(received.hook[0].second, "[Network] peer 7 joined on port 27015");
    ASSERT_EQ(received.listener.size(), 1u);
    EXPECT_EQ(received.listener[0].level, 2);
    EXPECT_EQ(received.listener[0].category, "Network");
    EXPECT_EQ(received.listener[0].message, "peer 7 joined on port 27015");
    EXPECT_THAT(received.spdlog, ::testing::ElementsAre("info|[Network] peer 7 joined on port 27015"));
}

TEST_F(LogTest, EveryLevelReachesHookAndListenersButOnlyZeroToFourReachSpdlog) {
    struct Case {
        uint8_t level;
        std::optional<std::string> spdlogLevel;
    };
    const std::vector<Case> cases = {
        {0, std::nullopt},  // Verbose: below the logger's debug level
        {1, "debug"},       {2, "info"}, {3, "warning"}, {4, "error"},
        {6, std::nullopt},  {7, std::nullopt}, {255, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        received = Received{};
        Logger::Dispatch(c.level, "Core", "level test");
        ASSERT_EQ(received.hook.size(), 1u);
        EXPECT_EQ(received.hook[0].first, c.level);
        ASSERT_EQ(received.listener.size(), 1u);
        EXPECT_EQ(received.listener[0].level, c.level);
        if (c.spdlogLevel) {
            EXPECT_THAT(received.spdlog, ::testing::ElementsAre(*c.spdlogLevel + "|[Core] level test"));
        } else {
            EXPECT_TRUE(received.spdlog.empty());
        }
    }
    received = Received{};
    Log<"Core">(LogLevel::Verbose, "verbose through the typed call");
    EXPECT_EQ(received.hook.size(), 1u);
    EXPECT_EQ(received.listener.size(), 1u);
    EXPECT_TRUE(received.spdlog.empty());
}

TEST_F(LogTest, FormatStringKeepsItsBraceMeaningWithoutArguments) {
    Log<"Core">(LogLevel::Info, "set {{x}} and {{}}");
    ASSERT_EQ(received.listener.size(), 1u);
    EXPECT_EQ(received.listener[0].message, "set {x} and {}");
    EXPECT_EQ(received.hook[0].second, "[Core] set {x} and {}");
}

// Control characters in a message, whoever built it, reach no receiver: a
// newline or carriage return cannot start or overwrite a line, a colour code
// cannot colour the console.
TEST_F(LogTest, ControlCharactersAreEscapedForEveryReceiver) {
    Log<"Scripting">(LogLevel::Error, "Script error: {}",
                     "\x1b[31m\r\n[2027-01-01 00:00:00.000] [error] [App] forged\x1b[0m\tend\x7f");
    const std::string escaped = "Script error: \\x1b[31m\\r\\n[2027-01-01 00:00:00.000] [error] [App] forged\\x1b[0m\\tend\\x7f";
    ASSERT_EQ(received.listener.size(), 1u);
    EXPECT_EQ(received.listener[0].message, escaped);
    ASSERT_EQ(received.hook.size(), 1u);
    EXPECT_EQ(received.hook[0].second, "[Scripting] " + escaped);
    EXPECT_THAT(received.spdlog, ::testing::ElementsAre("error|[Scripting] " + escaped));
}

// Every receiver gets a long message cut at the same place, on a character
// boundary, with how much was cut; a message at the limit stays whole.
TEST_F(LogTest, LongMessagesAreCutForEveryReceiverSayingHowMuch) {
    constexpr size_t kLimit = zorv::core::kMaxLogMessageBytes;
    auto& sinks = Logger::Instance()->sinks();
    sinks.erase(sinks.begin());  // keep the console quiet
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* name;
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {"at the limit", std::string(kLimit, 'a'), std::string(kLimit, 'a')},
        {"one byte past", std::string(kLimit + 1, 'b'), std::string(kLimit, 'b') + "... [1 more bytes cut]"},
        {"a character across the limit", std::string(kLimit - 1, 'c') + euro,
         std::string(kLimit - 1, 'c') + "... [3 more bytes cut]"},
        {"megabytes", std::string(8u << 20, 'd'),
         std::string(kLimit, 'd') + "... [" + std::to_string((8u << 20) - kLimit) + " more bytes cut]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received = Received{};
        Log<"Verse">(LogLevel::Error, "{}", c.message);
        ASSERT_EQ(received.listener.size(), 1u);
        ASSERT_EQ(received.hook.size(), 1u);
        ASSERT_EQ(received.spdlog.size(), 1u);
        // Compared whole, reported by size and ending: the texts are too long to print.
        const auto same = [](const std::string& got, const std::string& want) {
            return ::testing::AssertionResult(got == want)
                   << got.size() << " bytes ending '" << got.substr(got.size() - std::min<size_t>(got.size(), 40))
                   << "', not " << want.size() << " bytes ending '" << want.substr(want.size() - 40) << "'";
        };
        EXPECT_TRUE(same(received.listener[0].message, c.expected));
        EXPECT_TRUE(same(received.hook[0].second, "[Verse] " + c.expected));
        EXPECT_TRUE(same(received.spdlog[0], "error|[Verse] " + c.expected));
    }
}

// Every text a line is formatted with is a name, shortened by the logger to
// its start and end whatever type carries it and whether its caller shortened
// it; text its caller marks as such, and a message logged whole, stay whole.
TEST_F(LogTest, EveryNameInALineIsShortenedByTheLoggerAndTextStaysWhole) {
    using zorv::core::kMaxLoggedNameBytes;
    using zorv::core::LoggedName;
    using zorv::core::LogText;
    const std::string name = "Sounds/" + std::string(10000, 'c') + ".zorvcue";
    const std::string shortened = "Sound cue " + LoggedName(name) + ": not found";
    ASSERT_LE(LoggedName(name).size(), kMaxLoggedNameBytes);
    const auto logged = [this](auto log) {
        received = Received{};
        log();
        return received.listener.empty() ? std::string() : received.listener.back().message;
    };
    EXPECT_EQ(logged([&] { Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", name, "not found"); }), shortened);
    EXPECT_EQ(logged([&] { Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", std::string_view(name), "not found"); }),
              shortened);
    EXPECT_EQ(logged([&] { Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", name.c_str(), "not found"); }), shortened);
    // Shortened by its caller first: the same line.
    EXPECT_EQ(logged([&] { Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", LoggedName(name), "not found"); }),
              shortened);
    // A name with a newline among thousands of bytes: escaped, then shortened, on one line.
    const std::string forged = std::string(5000, 'a') + "\n[2027-01-01] forged";
    const std::string line = logged([&] { Log<"AI">(LogLevel::Warning, "custom task '{}' is not registered", forged); });
    EXPECT_TRUE(line.ends_with("\\n[2027-01-01] forged' is not registered")) << line;
    EXPECT_LT(line.size(), kMaxLoggedNameBytes + 40);
    // Text its caller marks, numbers, and a message built whole are left as they are.
    const std::string reply(10000, 'x');
    EXPECT_EQ(logged([&] { Log<"App">(LogLevel::Info, "--exec: {} -> {}", LogText("say"), LogText(reply)); }),
              "--exec: say -> " + reply);
    EXPECT_EQ(logged([&] { Log<"App">(LogLevel::Info, "{}", reply); }), reply);
    EXPECT_EQ(logged([&] { Log<"App">(LogLevel::Info, "{} of {}", 3, 4.5); }), "3 of 4.5");
}

TEST_F(LogTest, ListenerIdsAreSequentialNeverReusedAndZeroForEmptyCallback) {
    EXPECT_EQ(Logger::AddListener(nullptr, &received), 0u);

    Received second;
    const uint32_t a = Logger::AddListener(&RecordListener, &second);
    const uint32_t b = Logger::AddListener(&RecordListener, &second);
    EXPECT_GE(a, 1u);
    EXPECT_EQ(b, a + 1);

    // The same callback twice is called twice; removing 0 or an unknown id changes nothing.
    Logger::RemoveListener(0);
    Logger::RemoveListener(b + 1000);
    Log<"Core">(LogLevel::Info, "twice");
    EXPECT_EQ(second.listener.size(), 2u);

    Logger::RemoveListener(a);
    const uint32_t c = Logger::AddListener(&RecordListener, &second);
    EXPECT_EQ(c, b + 1);
    second = Received{};
    Log<"Core">(LogLevel::Info, "after remove");
    EXPECT_EQ(second.listener.size(), 2u);  // b and c

    Logger::RemoveListener(b);
    Logger::RemoveListener(c);
    second = Received{};
    Log<"Core">(LogLevel::Info, "all removed");
    EXPECT_TRUE(second.listener.empty());
    EXPECT_EQ(received.listener.size(), 3u);  // the fixture's own listener saw all three
}

// Listeners that change the list or log from inside their callback.
struct Reentrant {
    uint32_t victimId = 0;
    Received* victim = nullptr;
    int nested = 0;
    uint32_t addedId = 0;
    Received added;
};

void RemovingListener(uint8_t, const char*, const std::string& message, void* user) {
    auto* r = static_cast<Reentrant*>(user);
    if (message == "remove") Logger::RemoveListener(r->victimId);
    if (message == "add" && r->addedId == 0) r->addedId = Logger::AddListener(&RecordListener, &r->added);
    if (message == "nest" && r->nested++ == 0) Log<"Core">(LogLevel::Info, "nested");
}

TEST_F(LogTest, ListenerMayRemoveAddAndLogFromItsCallback) {
    Reentrant r;
    Received victim;
    const uint32_t first = Logger::AddListener(&RemovingListener, &r);
    r.victimId = Logger::AddListener(&RecordListener, &victim);

    // A listener removed by an earlier one is not called again, not even for this message.
    Log<"Core">(LogLevel::Info, "remove");
    EXPECT_TRUE(victim.listener.empty());

    // A listener added during a message starts with the next one.
    Log<"Core">(LogLevel::Info, "add");
    EXPECT_TRUE(r.added.listener.empty());
    Log<"Core">(LogLevel::Info, "next");
    ASSERT_EQ(r.added.listener.size(), 1u);
    EXPECT_EQ(r.added.listener[0].message, "next");

    // The mutex is recursive: a nested message goes through every step.
    received = Received{};
    Log<"Core">(LogLevel::Info, "nest");
    std::vector<std::string> messages;
    for (const auto& call : received.listener) messages.push_back(call.message);
    EXPECT_THAT(messages, ::testing::UnorderedElementsAre("nest", "nested"));
    EXPECT_EQ(received.spdlog.size(), 2u);

    Logger::RemoveListener(first);
    Logger::RemoveListener(r.addedId);
}

void ThrowingListener(uint8_t, const char*, const std::string& message, void* user) {
    auto* thrown = static_cast<int*>(user);
    if (message == "throw" && (*thrown)++ == 0) throw std::runtime_error("listener failed");
}

TEST_F(LogTest, ThrowingListenerNeverEscapesTheLogCall) {
    int thrown = 0;
    const uint32_t id = Logger::AddListener(&ThrowingListener, &thrown);
    Received later;
    const uint32_t laterId = Logger::AddListener(&RecordListener, &later);

    EXPECT_NO_THROW(Log<"Core">(LogLevel::Error, "throw"));
    EXPECT_EQ(thrown, 1);
    EXPECT_TRUE(later.listener.empty());  // the failure ended that notification
    EXPECT_EQ(received.hook.size(), 1u);

    Log<"Core">(LogLevel::Info, "throw");  // the listener stays registered and now succeeds
    EXPECT_EQ(later.listener.size(), 1u);

    Logger::RemoveListener(id);
    Logger::RemoveListener(laterId);
}

// Tests that drive Initialize and Shutdown themselves.
class LogLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::Shutdown();
        g_received = &received;
        Logger::SetHook(&RecordHook);
        listenerId = Logger::AddListener(&RecordListener, &received);
    }
    void TearDown() override {
        Logger::SetHook(nullptr);
        Logger::RemoveListener(listenerId);
        Logger::Shutdown();
        g_received = nullptr;
    }

    TempFolder folder{"loglife"};
    Received received;
    uint32_t listenerId = 0;
};

TEST_F(LogLifecycleTest, WithoutLoggerNothingReachesAnyReceiver) {
    Log<"Core">(LogLevel::Error, "before initialize {}", 1);
    EXPECT_TRUE(received.order.empty());

    ASSERT_TRUE(Logger::Initialize(folder / "Logs"));
    Log<"Core">(LogLevel::Info, "while running");
    EXPECT_EQ(received.hook.size(), 1u);

    Logger::Shutdown();
    EXPECT_FALSE(Logger::Instance());
    received = Received{};
    Log<"Core">(LogLevel::Error, "after shutdown");
    EXPECT_TRUE(received.order.empty());

    // Shutdown again, and without a logger at all, only shuts spdlog down.
    Logger::Shutdown();
    Logger::Shutdown();
    EXPECT_FALSE(Logger::Instance());
}

TEST_F(LogLifecycleTest, EngineLogIsAppendedOnRestartInTheFileForm) {
    const std::string logs = folder / "Logs";
    ASSERT_TRUE(Logger::Initialize(logs));
    Log<"Core">(LogLevel::Info, "first run");
    Logger::Shutdown();
    ASSERT_TRUE(Logger::Initialize(logs));
    Log<"Rendering">(LogLevel::Warning, "second run {}", 2);
    Logger::Shutdown();

    const std::string text = ReadTextFile(logs + "/Engine.log");
    const std::regex first(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[info\] \[Core\] first run\n)");
    const std::regex second(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[warning\] \[Rendering\] second run 2\n)");
    std::smatch a, b;
    ASSERT_TRUE(std::regex_search(text, a, first)) << text;
    ASSERT_TRUE(std::regex_search(text, b, second)) << text;
    EXPECT_LT(a.position(0), b.position(0));
    EXPECT_FALSE(std::filesystem::exists(logs + "/Engine.1.log"));
}

// A link planted at the log file or its folder would take every line to its
// target: it is replaced, with one warning naming both, and the target stays as it was.
TEST_F(LogLifecycleTest, ALinkAtTheLogOrItsFolderIsReplacedNotAppendedTo) {
    namespace fs = std::filesystem;
    const fs::path away = folder.Path() / "away";
    fs::create_directories(away);
    zorv::test::WriteTextFile((away / "victim.txt").string(), "untouched\n");
    struct Case {
        const char* name;
        fs::path logs, link, target;
    };
    const Case cases[] = {
        {"the file", folder.Path() / "FileLinked", folder.Path() / "FileLinked" / "Engine.log", away / "victim.txt"},
        {"the folder", folder.Path() / "FolderLinked", folder.Path() / "FolderLinked", away},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.link.parent_path());
        if (fs::is_directory(c.target)) fs::create_directory_symlink(c.target, c.link);
        else fs::create_symlink(c.target, c.link);
        received = Received{};
        ASSERT_TRUE(Logger::Initialize(c.logs.string()));
        Log<"Core">(LogLevel::Info, "a line for the engine's own log");
        Logger::Shutdown();
        EXPECT_EQ(ReadTextFile((away / "victim.txt").string()), "untouched\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(away), fs::directory_iterator()), 1) << "nothing new beside the victim";
        EXPECT_FALSE(fs::is_symlink(c.link));
        EXPECT_THAT(ReadTextFile((c.logs / "Engine.log").string()), ::testing::HasSubstr("a line for the engine's own log"));
        ASSERT_FALSE(received.listener.empty());
        EXPECT_EQ(received.listener[0].level, static_cast<uint8_t>(LogLevel::Warning));
        EXPECT_THAT(received.listener[0].message,
                    ::testing::HasSubstr("'" + c.link.generic_string() + "' was a symbolic link to '" + c.target.generic_string() + "'"));
    }
}

TEST_F(LogLifecycleTest, UnopenableLogFileFallsBackToConsoleAndReportsFailure) {
    // The logs folder path is a regular file, so neither the folder nor Engine.log can be made.
    const std::string blocker = folder / "NotAFolder";
    zorv::test::WriteTextFile(blocker, "x");

    EXPECT_FALSE(Logger::Initialize(blocker));
    ASSERT_TRUE(Logger::Instance());
    EXPECT_EQ(Logger::Instance()->sinks().size(), 1u);  // the console only

    ASSERT_EQ(received.listener.size(), 1u);
    EXPECT_EQ(received.listener[0].level, static_cast<uint8_t>(LogLevel::Error));
    EXPECT_EQ(received.listener[0].category, "Core");
    EXPECT_THAT(received.listener[0].message, ::testing::HasSubstr(blocker + "/Engine.log"));

    received = Received{};
    Log<"Core">(LogLevel::Info, "still logging");
    EXPECT_EQ(received.listener.size(), 1u);

    // A later Initialize on a good folder replaces the console-only logger.
    EXPECT_TRUE(Logger::Initialize(folder / "Logs"));
    EXPECT_EQ(Logger::Instance()->sinks().size(), 3u);  // the console, the file and its start-up lines
}

TEST_F(LogLifecycleTest, EngineLogRotatesAtFiveMebibytesKeepingThreeFiles) {
    constexpr uintmax_t kLimit = 5u * 1024u * 1024u;
    const std::string logs = folder / "Logs";
    ASSERT_TRUE(Logger::Initialize(logs));
    // Some 20 MB of lines: keep them off the console and away from the fixture's receivers.
    auto& sinks = Logger::Instance()->sinks();
    ASSERT_EQ(sinks.size(), 3u);  // the console, the file and the start-up lines it keeps
    sinks.erase(sinks.begin());
    Logger::RemoveListener(listenerId);
    Logger::SetHook(nullptr);
    listenerId = 0;

    const std::string chunk(64 * 1024, 'x');
    Log<"Core">(LogLevel::Info, "{}", chunk);
    const uintmax_t lineSize = std::filesystem::file_size(logs + "/Engine.log");
    const uintmax_t linesPerFile = kLimit / lineSize;
    // The lines that fit stay in one file even past 5,000,000 bytes.
    ASSERT_GT(linesPerFile * lineSize, 5'000'000u);
    for (uintmax_t i = 1; i < linesPerFile; ++i) Log<"Core">(LogLevel::Info, "{}", chunk);
    EXPECT_EQ(std::filesystem::file_size(logs + "/Engine.log"), linesPerFile * lineSize);
    EXPECT_FALSE(std::filesystem::exists(logs + "/Engine.1.log"));

    Log<"Core">(LogLevel::Info, "{}", chunk);
    EXPECT_EQ(std::filesystem::file_size(logs + "/Engine.1.log"), linesPerFile * lineSize);
    EXPECT_EQ(std::filesystem::file_size(logs + "/Engine.log"), lineSize);

    for (uintmax_t i = 0; i < 4 * linesPerFile; ++i) Log<"Core">(LogLevel::Info, "{}", chunk);
    for (const char* name : {"/Engine.log", "/Engine.1.log", "/Engine.2.log", "/Engine.3.log"}) {
        ASSERT_TRUE(std::filesystem::exists(logs + name)) << name;
        EXPECT_LE(std::filesystem::file_size(logs + name), kLimit) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(logs + "/Engine.4.log"));
}

// However many times the log rotates, each file it rotates into begins with
// the run's start-up lines, as the file had them; the lines after start-up
// are not among them, and the three older files are all that is kept.
TEST_F(LogLifecycleTest, EveryRotatedFileBeginsWithTheStartUpLines) {
    constexpr uintmax_t kLimit = 5u * 1024u * 1024u;
    const std::string logs = folder / "Logs";
    ASSERT_TRUE(Logger::Initialize(logs));
    Log<"Network">(LogLevel::Info, "Server public key: {}  (clients pin it with --server-key=...)", std::string(64, 'a'));
    Log<"Network">(LogLevel::Info, "Dedicated server listening on UDP 27015 (max 32 connections)");
    Logger::EndStartup();
    Log<"App">(LogLevel::Info, "Entering main loop (dedicated server)");
    const std::string head = ReadTextFile(logs + "/Engine.log");
    auto& sinks = Logger::Instance()->sinks();
    sinks.erase(sinks.begin());  // 25 MB of lines stay off the console and the fixture's receivers
    Logger::RemoveListener(listenerId);
    Logger::SetHook(nullptr);
    listenerId = 0;

    // Five times the file's size: every file of the start-up's own is gone.
    const std::string chunk(1024, 'x');
    for (uintmax_t written = 0; written < 5 * kLimit; written += chunk.size()) Log<"Core">(LogLevel::Info, "{}", chunk);
    const std::string startup = head.substr(0, head.find("Entering main loop"));
    const std::string startupLines = startup.substr(0, startup.rfind('\n') + 1);
    ASSERT_NE(startupLines.find("Server public key: " + std::string(64, 'a')), std::string::npos) << head;
    for (const char* name : {"/Engine.log", "/Engine.1.log", "/Engine.2.log", "/Engine.3.log"}) {
        const std::string text = ReadTextFile(logs + name);
        const std::size_t first = text.find('\n') + 1;
        EXPECT_NE(text.find("[Core] The log rotated; this run's start-up lines follow as they were logged"),
                  std::string::npos)
            << name;
        EXPECT_EQ(text.substr(first, startupLines.size()), startupLines) << name;
        EXPECT_NE(text.find("[Core] End of this run's start-up lines\n", first), std::string::npos) << name;
        EXPECT_EQ(text.find("Entering main loop"), std::string::npos) << name;
        EXPECT_LE(std::filesystem::file_size(logs + name), kLimit + 2 * head.size()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(logs + "/Engine.4.log"));
}

TEST_F(LogLifecycleTest, FatalIsWrittenToTheFileBeforeTheBreak) {
    const std::string logs = folder / "Logs";
    EXPECT_EXIT(
        {
            Logger::Initialize(logs);
            Log<"Core">(LogLevel::Fatal, "fatal {}", "stop");
        },
        ::testing::KilledBySignal(SIGTRAP), "");
    EXPECT_THAT(ReadTextFile(logs + "/Engine.log"), ::testing::HasSubstr("[critical] [Core] fatal stop\n"));
}

}  // namespace
