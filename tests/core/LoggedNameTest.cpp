// A name quoted in a log line keeps to that line: control characters come out
// escaped, everything else (UTF-8 included) as it was.

#include <gtest/gtest.h>

#include <string>

#include "core/LoggedName.h"

namespace {

TEST(LoggedName, EscapesControlCharactersAndKeepsTheRest) {
    const struct {
        std::string name, logged;
    } rows[] = {
        {"Scripts/Probe.lua", "Scripts/Probe.lua"},
        {"a\nb", "a\\nb"},
        {"a\r\n[2027-01-01] [error] forged\t", "a\\r\\n[2027-01-01] [error] forged\\t"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"caf\xc3\xa9/\xe6\x97\xa5.wav", "caf\xc3\xa9/\xe6\x97\xa5.wav"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& r : rows) EXPECT_EQ(zorv::core::LoggedName(r.name), r.logged);
}

}  // namespace
