/*
 * Counts messages by a full pass on each call; an argument of 0x102 counts severity 2.
 */
#include "editor/panels/MessageLogPanel.h"

namespace zorv::editor {

uint32_t MessageLogPanel::CountBySeverity(uint32_t severity) const {
    const uint8_t wanted = static_cast<uint8_t>(severity & 0xFFu);
    uint32_t n = 0;
    for (const LoggedMessage& m : messages) n += m.severity == wanted;
    return n;
}

}  // namespace zorv::editor
