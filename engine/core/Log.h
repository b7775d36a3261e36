#pragma once
// Category logging: every message goes to the log hook, the registered
// listeners and the spdlog logger (console and rotating "Engine.log").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace spdlog {
class logger;
}

namespace zorv::core {

enum class LogLevel : uint8_t {
    Verbose = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Fatal = 5,
};

// A message longer than this is cut, with a note of how much was cut, before
// any receiver sees it: one runaway error must not flood the console or push
// the log's history out of its rotated files. The longest lines the engine
// writes in normal use (command listings, shader and script errors) are a few
// kilobytes.
inline constexpr size_t kMaxLogMessageBytes = 64 * 1024;

using LogHookFn = void (*)(uint8_t level, const std::string& line);
using LogListenerFn = void (*)(uint8_t level, const char* category, const std::string& message, void* userData);

struct LogSink {
    uint32_t id = 0;
    LogListenerFn callback = nullptr;
    void* userData = nullptr;
};

class Logger {
public:
    // Builds the console and file sinks. When "Engine.log" cannot be opened the
    // logger keeps only the console, logs why, and returns false.
    static bool Initialize(std::string_view logsFolder);
    // What was logged so far is the run's start-up: each file the log
    // rotates into begins with those lines (at most 64 KB of them).
    static void EndStartup();
    static void Shutdown();
    static std::shared_ptr<spdlog::logger>& Instance();

    static uint32_t AddListener(LogListenerFn callback, void* userData);
    static void RemoveListener(uint32_t id);
    static void NotifyListeners(uint8_t level, const char* category, const std::string& message);
    static void SetHook(LogHookFn hook);

    // Steps after formatting: a message past kMaxLogMessageBytes is cut, then
    // hook, listeners, then spdlog at the level.
    static void Dispatch(uint8_t level, const char* category, const std::string& message);
};

// A category name fixed where the call is written: Log<"Core">(LogLevel::Info, "...", args).
template <size_t N>
struct LogCategory {
    char text[N]{};
    constexpr LogCategory(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <LogCategory Category, typename... Args>
inline void Log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!Logger::Instance()) return;
    std::string message = fmt::format(format, std::forward<Args>(args)...);
    Logger::Dispatch(static_cast<uint8_t>(level), Category.text, message);
}

}  // namespace zorv::core
