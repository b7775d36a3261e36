// A name quoted in a log line keeps to that line: control characters come out
// escaped, everything else (UTF-8 included) as it was; a name of thousands of
// bytes is its start and its end.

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

TEST(LoggedName, ALongNameKeepsItsStartAndItsEndAndCountsTheRest) {
    using zorv::core::kMaxLoggedNameBytes;
    using zorv::core::LoggedName;
    EXPECT_EQ(LoggedName(std::string(kMaxLoggedNameBytes, 'a')), std::string(kMaxLoggedNameBytes, 'a'));
    const std::string logged = LoggedName("Scripts/" + std::string(5000, 'x') + "\n.lua");
    EXPECT_TRUE(logged.starts_with("Scripts/xxx")) << logged;
    EXPECT_TRUE(logged.ends_with("xxx\\n.lua")) << logged;
    EXPECT_NE(logged.find(" bytes ...]"), std::string::npos) << logged;
    EXPECT_LT(logged.size(), kMaxLoggedNameBytes + 32);
    // Cut between characters, never inside one: "ee", a thousand euro signs, "x".
    std::string euros = "ee";
    for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";
    const std::string cut = LoggedName(euros + "x");
    const size_t mark = cut.find("[... ");
    const size_t tail = cut.find(" bytes ...]") + 11;
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ((mark - 2) % 3, 0u) << "the start ends on a whole character";
    EXPECT_EQ((cut.size() - tail - 1) % 3, 0u) << "the end starts on a whole character";
}

}  // namespace
