#include "core/Log.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "core/LoggedName.h"
#include "core/private/StartupLines.h"
#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

constexpr size_t kMaxLogFileBytes = 5u * 1024u * 1024u;
constexpr size_t kMaxRotatedFiles = 3;
constexpr const char* kConsolePattern = "[%H:%M:%S.%e] [%^%l%$] %v";
constexpr const char* kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

struct ListenerState {
    std::recursive_mutex mutex;
    std::vector<LogSink> sinks;
    uint32_t nextId = 1;
};

// Never destroyed: objects torn down at process exit may still log.
ListenerState& Listeners() {
    static ListenerState* state = new ListenerState();
    return *state;
}

// Read once per message from any thread while the main thread may set it.
std::atomic<LogHookFn> g_hook{nullptr};

// No line names more than this many things past the first; more read as "[name]".
constexpr size_t kMaxNamesPerLine = 31;

// The current logger's kept start-up lines; set and cleared on the main thread.
std::shared_ptr<StartupLines> g_startupLines;

// Cut on a character boundary, so a cut line is still valid UTF-8.
std::string CutLongMessage(const std::string& message) {
    size_t keep = kMaxLogMessageBytes;
    while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0u) == 0x80u) --keep;
    return fmt::format("{}... [{} more bytes cut]", std::string_view(message).substr(0, keep), message.size() - keep);
}

void InstallLogger(std::shared_ptr<spdlog::logger> logger) {
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::trace);
    Logger::Instance() = logger;
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace

std::string_view log_detail::Names::Keep(std::string_view text) {
    if (!NeedsLoggedName(text)) return text;
    // A line names a few things: the first is kept inline, the rest in one block made once.
    if (m_count == 0) {
        ++m_count;
        return m_first = LoggedName(text);
    }
    if (!m_more) m_more = std::make_unique<std::string[]>(kMaxNamesPerLine);
    if (m_count > kMaxNamesPerLine) return std::string_view("[name]");
    std::string& kept = m_more[m_count++ - 1];
    kept = LoggedName(text);
    return kept;
}

std::shared_ptr<spdlog::logger>& Logger::Instance() {
    // Never destroyed, so a log call from a destructor that runs at process
    // exit (after other statics are gone) finds an empty holder, not freed memory.
    static std::shared_ptr<spdlog::logger>* holder = new std::shared_ptr<spdlog::logger>();
    return *holder;
}

bool Logger::Initialize(std::string_view logsFolder) {
    // The log is appended to: a link planted at the folder or the file would
    // carry every line to its target. Links there are replaced, never written through.
    std::string linkError;
    const std::vector<platform::ReplacedLink> links = platform::ReplaceLinksAt(logsFolder, true, 1024, &linkError);
    (void)platform::CreateDirectories(logsFolder);
    std::string path = std::string(logsFolder) + "/Engine.log";

    std::shared_ptr<spdlog::sinks::stdout_color_sink_mt> console;
    try {
        console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
        console->set_pattern(kConsolePattern);
    } catch (const std::exception& e) {
        fmt::print(stderr, "[Core] Logger::Initialize: console sink failed: {}\n", e.what());
        return false;
    }

    std::string fileError = linkError;
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file;
    auto startup = std::make_shared<StartupLines>();
    startup->set_pattern(kFilePattern);
    try {
        if (fileError.empty()) {
            file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kMaxLogFileBytes, kMaxRotatedFiles, false,
                                                                          StartupLines::FileHandlers(startup));
            file->set_pattern(kFilePattern);
        }
    } catch (const std::exception& e) {
        fileError = e.what();
    }

    std::vector<spdlog::sink_ptr> sinks{console};
    if (file) {
        sinks.push_back(file);
        sinks.push_back(startup);
    }
    g_startupLines = file ? startup : nullptr;
    auto logger = std::make_shared<spdlog::logger>("ZorvEngine", sinks.begin(), sinks.end());
    InstallLogger(logger);
    for (const platform::ReplacedLink& link : links)
        Log<"Core">(LogLevel::Warning, "Logger::Initialize: '{}' was a symbolic link to '{}'; replaced, so the log is not written through it",
                    link.path, link.target);

    if (!fileError.empty()) {
        Log<"Core">(LogLevel::Error, "Logger::Initialize: cannot open '{}': {} (logging to the console only)", path,
                    fileError);
        return false;
    }
    return true;
}

void Logger::EndStartup() {
    if (g_startupLines) g_startupLines->End();
}

void Logger::Shutdown() {
    auto& holder = Instance();
    if (holder) {
        holder->flush();
        holder.reset();
    }
    spdlog::shutdown();
}

uint32_t Logger::AddListener(LogListenerFn callback, void* userData) {
    if (!callback) return 0;
    auto& state = Listeners();
    std::lock_guard lock(state.mutex);
    uint32_t id = state.nextId++;
    state.sinks.push_back(LogSink{id, callback, userData});
    return id;
}

void Logger::RemoveListener(uint32_t id) {
    if (id == 0) return;
    auto& state = Listeners();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const LogSink& s) { return s.id == id; });
}

void Logger::NotifyListeners(uint8_t level, const char* category, const std::string& message) {
    auto& state = Listeners();
    std::lock_guard lock(state.mutex);
    // Walk a snapshot so a listener may add or remove listeners from inside its
    // callback. One added now starts with the next message; one removed now is
    // not called again, since its user data may already be gone.
    std::vector<LogSink> snapshot = state.sinks;
    for (const LogSink& sink : snapshot) {
        const bool stillRegistered = std::any_of(state.sinks.begin(), state.sinks.end(),
                                                 [&](const LogSink& live) { return live.id == sink.id; });
        if (!stillRegistered) continue;
        try {
            sink.callback(level, category, message, sink.userData);
        } catch (...) {
            // A failing listener ends this notification but never escapes the log call.
            return;
        }
    }
}

void Logger::SetHook(LogHookFn hook) { g_hook.store(hook, std::memory_order_release); }

void Logger::Dispatch(uint8_t level, const char* category, const std::string& raw) {
    auto logger = Instance();
    if (!logger) return;
    // No receiver gets a control character, whoever built the message: text
    // that content carried cannot start a line of its own, write over the
    // start of one with a carriage return or colour the console.
    const std::string whole = EscapedLogText(raw);
    const std::string cut = whole.size() > kMaxLogMessageBytes ? CutLongMessage(whole) : std::string();
    const std::string& message = cut.empty() ? whole : cut;
    std::string line = fmt::format("[{}] {}", category, message);
    if (LogHookFn hook = g_hook.load(std::memory_order_acquire)) hook(level, line);
    NotifyListeners(level, category, message);
    try {
        switch (level) {
            case 0: logger->log(spdlog::source_loc{}, spdlog::level::trace, "{}", line); break;
            case 1: logger->log(spdlog::source_loc{}, spdlog::level::debug, "{}", line); break;
            case 2: logger->log(spdlog::source_loc{}, spdlog::level::info, "{}", line); break;
            case 3: logger->log(spdlog::source_loc{}, spdlog::level::warn, "{}", line); break;
            case 4: logger->log(spdlog::source_loc{}, spdlog::level::err, "{}", line); break;
            case 5:
                logger->log(spdlog::source_loc{}, spdlog::level::critical, "{}", line);
                logger->flush();
                std::raise(SIGTRAP);
                break;
            default: break;
        }
    } catch (...) {
        // spdlog reports its own sink failures through its error handler; nothing escapes here.
    }
}

}  // namespace zorv::core
