#pragma once
// Category logging: every message goes to the log hook, the registered
// listeners and the spdlog logger (console and rotating "Engine.log").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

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

// Text a line carries whole, not a name: a console reply, a listing, an
// error's text. Only the message's bound (kMaxLogMessageBytes) cuts it.
struct LogText {
    std::string_view text;
    explicit LogText(std::string_view t) : text(t) {}
};

namespace log_detail {

// The shortened forms of a line's names, kept while the line is formatted.
class Names {
public:
    std::string_view Keep(std::string_view text);

private:
    std::string m_first;
    std::unique_ptr<std::string[]> m_more;
    size_t m_count = 0;
};

// Every text a line is formatted with is a name (a file, an entity, a key
// content gave) and is shortened so, unless its caller says it is LogText.
template <typename T>
decltype(auto) Argument(const T& value, Names& names) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Plain, LogText>) {
        return value.text;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<Plain, char>) {
        if constexpr (std::is_pointer_v<Plain>) {
            if (value == nullptr) return std::string_view("(null)");
        }
        return names.Keep(std::string_view(value));
    } else {
        return static_cast<const T&>(value);
    }
}

// The same, every text whole.
template <typename T>
decltype(auto) Whole(const T& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, LogText>) return value.text;
    else return static_cast<const T&>(value);
}

template <typename... Args>
std::string Format(fmt::string_view format, const Args&... args) {
    return fmt::vformat(format, fmt::make_format_args(args...));
}

}  // namespace log_detail

// A format of "{}" alone logs a message its caller built whole (a report, a
// script's printed text): the logger escapes it and cuts it at the message's
// bound. Any other format has each of its text arguments shortened as a name.
template <LogCategory Category, typename... Args>
inline void Log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!Logger::Instance()) return;
    const fmt::string_view text = format;
    log_detail::Names names;
    std::string message = text == fmt::string_view("{}") ? log_detail::Format(text, log_detail::Whole(args)...)
                                                         : log_detail::Format(text, log_detail::Argument(args, names)...);
    Logger::Dispatch(static_cast<uint8_t>(level), Category.text, message);
}

}  // namespace zorv::core

// Only its parse is used, to check a format at compile time; the text itself is
// handed to the format as a string_view.
template <>
struct fmt::formatter<zorv::core::LogText> : fmt::formatter<fmt::string_view> {
    template <typename Context>
    auto format(const zorv::core::LogText& value, Context& context) const {
        return fmt::format_to(context.out(), "{}", fmt::string_view(value.text.data(), value.text.size()));
    }
};
