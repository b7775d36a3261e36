#pragma once
// The editor's message log: what the Message Log panel lists, each message
// with its severity (0 information, 1 warning, 2 error).

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::editor {

struct LoggedMessage {
    uint8_t severity = 0;
    std::string text;
};

class MessageLogPanel {
public:
    void Add(uint8_t severity, std::string text) { messages.push_back({severity, std::move(text)}); }
    void Clear() { messages.clear(); }
    // Messages whose severity equals the low byte of the argument.
    uint32_t CountBySeverity(uint32_t severity) const;

    std::vector<LoggedMessage> messages;
};

}  // namespace zorv::editor
