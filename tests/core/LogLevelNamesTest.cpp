/*
 * Compares the text LogLevelShortName returns with a table of known and unknown levels.
 */
#include "core/LogLevelNames.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zorv::core::LogLevelShortName;

TEST(LogLevelShortName, NamesTheSixLevelsByTheLowByte) {
    // 256 is 0x100, so its low byte is 0 and it reads as VERB.
    const struct {
        uint32_t level;
        const char* name;
    } cases[] = {{0, "VERB"}, {1, "DBG"}, {2, "INFO"}, {3, "WARN"}, {4, "ERR"}, {5, "FATAL"}, {6, "?"}, {255, "?"}, {256, "VERB"}};
    for (const auto& c : cases) EXPECT_STREQ(LogLevelShortName(c.level), c.name) << c.level;
}

}  // namespace
