#include "app/engine/ExecQueue.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "core/NumberParse.h"
#include "platform/HttpUrl.h"

namespace zorv::app {

namespace {

using core::LogLevel;

bool IsWaitCommand(const std::string& command) {
    return command.compare(0, 4, "wait") == 0 && (command.size() == 4 || command[4] == ' ');
}

}  // namespace

void ExecQueue::Queue(std::string_view text) {
    while (!text.empty()) {
        const size_t semicolon = text.find(';');
        std::string_view piece = text.substr(0, semicolon);
        // Pieces are not trimmed: " wait" is an ordinary console line.
        if (!piece.empty()) m_queue.emplace_back(piece);
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
}

void ExecQueue::Run(uint64_t framesCompleted) {
    while (!m_queue.empty()) {
        std::string command = std::move(m_queue.front());
        m_queue.pop_front();
        if (IsWaitCommand(command)) {
            int64_t n = 1;
            if (command.size() >= 6) {
                if (const std::optional<int64_t> frames = core::ParseWhole<int64_t>(std::string_view(command).substr(5)))
                    n = *frames;
                else
                    core::Log<"App">(LogLevel::Warning, "--exec: {} is not a whole number of frames; waiting 1 frame",
                                     command);
            }
            m_resumeFrame = framesCompleted + static_cast<uint64_t>(n < 2 ? 1 : n);
            core::Log<"App">(LogLevel::Info, "--exec: {} (resumes at frame {})", core::LogText(command), m_resumeFrame);
            return;
        }
        std::string reply = core::ConsoleSystem::Instance().Execute(command);
        // A command may name an address with a token in its query (crash.drain).
        const std::string shown = platform::WithoutUrlQueries(command);
        // The logger keeps a message to one line: each further line of a reply
        // (a listing, a table) is a log line of its own marked as the reply's,
        // as many as one message's bound holds.
        size_t start = 0;
        size_t spent = 0;
        do {
            const size_t end = std::min(reply.find('\n', start), reply.size());
            const std::string_view piece = std::string_view(reply).substr(start, end - start);
            if (start == 0) {
                core::Log<"App">(LogLevel::Info, "--exec: {} -> {}", core::LogText(shown), core::LogText(piece));
            } else if (spent + piece.size() > core::kMaxLogMessageBytes) {
                core::Log<"App">(LogLevel::Info, "--exec: {} | [{} more bytes of the reply cut]", core::LogText(shown),
                                 reply.size() - start);
                break;
            } else {
                core::Log<"App">(LogLevel::Info, "--exec: {} | {}", core::LogText(shown), core::LogText(piece));
            }
            spent += piece.size() + 1;
            start = end + 1;
        } while (start <= reply.size());  // a reply ending in a newline ends in an empty line
    }
}

}  // namespace zorv::app
