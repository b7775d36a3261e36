// Message counts by severity for the Message Log panel's header line.

#include <gtest/gtest.h>

#include "editor/panels/MessageLogPanel.h"

using zorv::editor::MessageLogPanel;

// Only the low byte of the severity counts: 0x102 is read as 2 and 0xFFFFFF00 as 0, each with two
// messages. A new panel, or a severity without messages, gives zero.
TEST(MessageLogPanel, CountsBySeverityByte) {
    MessageLogPanel log;
    for (uint32_t s : {0u, 1u, 2u, 3u}) EXPECT_EQ(log.CountBySeverity(s), 0u);
    log.Add(0, "info");
    log.Add(2, "error");
    log.Add(1, "warning");
    log.Add(2, "another error");
    log.Add(0, "info again");
    const struct {
        uint32_t severity;
        uint32_t count;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 0}, {0x102, 2}, {0xFFFFFF00u, 2}};
    for (const auto& c : cases) EXPECT_EQ(log.CountBySeverity(c.severity), c.count) << c.severity;
}
