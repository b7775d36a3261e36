// The profile's text form: the exact lines written, and how a hand-edited or
// damaged file reads back (any order, unknown keys skipped, a number too large
// for its field skipped alone, values that are no number stop the read with a
// reason, settings clamped).

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "game/pellmoor/PlayerProfile.h"

namespace zorv::game::test {
namespace {

TEST(PlayerProfileText, AFreshProfileWritesTheThirteenLinesAndAFullOneReadsBackWhole) {
    // The order of the lines and the final line break are part of the expected text. A new profile
    // already has weapons 1, the bit for the pistol.
    EXPECT_EQ(WriteProfileText(PlayerProfile{}),
              "version 1\ncash 0\nearnings 0\nmissions 0\nbeststreak 0\nrankcomplete 0\nintro 0\nweapons 1\n"
              "volume 1\nsens 1\ninverty 0\nfov 60\nexposure -2\n");

    PlayerProfile full;
    full.cash = -250;
    full.earnings = int64_t{1} << 40;  // beyond 32 bits
    full.missionsCompleted = 17;
    full.bestStreak = 6;
    full.rankComplete = true;
    full.introShown = true;
    full.ownsShotgun = true;
    full.ownsSmg = true;
    full.volume = 0.75f;
    full.mouseSensitivity = 1.25f;
    full.invertLookY = true;
    full.fieldOfView = 85.0f;
    full.exposure = -1.75f;
    const std::string text = WriteProfileText(full);
    EXPECT_NE(text.find("earnings 1099511627776\n"), std::string::npos) << text;
    // The weapons are written as one mask: 1 for the pistol, 2 for the shotgun and 4 for the SMG,
    // together 7.
    EXPECT_NE(text.find("weapons 7\nvolume 0.75\nsens 1.25\ninverty 1\nfov 85\nexposure -1.75\n"), std::string::npos)
        << text;

    PlayerProfile back;
    const ProfileReadResult read = ReadProfileText(text, back);
    EXPECT_TRUE(read.complete) << read.reason;
    // Comparing the two texts covers every written field at once, with no need for an equality
    // operator on the profile.
    EXPECT_EQ(WriteProfileText(back), text);
    EXPECT_EQ(back.earnings, int64_t{1} << 40);
}

struct ReadCase {
    const char* name;
    const char* text;
    bool complete;
    const char* stoppedKey;
    const char* reasonHas;
    // The whole profile after the read, so a row also shows that the keys it does not name kept
    // their defaults.
    PlayerProfile expected;
    const char* skipped = "";  // "key=value" of each entry passed over, space-separated
};

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
PlayerProfile With(void (*edit)(PlayerProfile&)) {
    PlayerProfile p;
    edit(p);
    return p;
}

TEST(PlayerProfileText, ReadsKeysInAnyOrderSkipsUnknownOnesAndTooLargeNumbersStopsAtANonNumberAndClampsSettings) {
    // Two kinds of excess are kept apart. A setting that fits its type but not its range is
    // clamped, so fov 500 becomes 100. A number its type cannot hold, such as fov 1e50, is passed
    // over and the old value stays. A known key without a value ends the read, while an unknown
    // one at the end does not.
    const ReadCase cases[] = {
        {"empty file", "", true, "", "", PlayerProfile{}},
        {"cash alone", "cash 500", true, "", "", With([](PlayerProfile& p) { p.cash = 500; })},
        {"out-of-range settings clamp", "fov 120\nsens 0.1\nvolume 2\nexposure -9\n", true, "", "",
         With([](PlayerProfile& p) {
             p.fieldOfView = 100.0f;
             p.mouseSensitivity = 0.25f;
             p.volume = 1.0f;
             p.exposure = -4.0f;
         })},
        {"the pistol cannot be lost: mask 4", "weapons 4", true, "", "", With([](PlayerProfile& p) { p.ownsSmg = true; })},
        {"mask 2", "weapons 2", true, "", "", With([](PlayerProfile& p) { p.ownsShotgun = true; })},
        {"any order, unknown keys and a trailing key without value", "intro 5 colour blue missions 3 version 9 cash 7 extra",
         true, "", "", With([](PlayerProfile& p) {
             // Any value other than zero counts as true here, so 5 reads as shown. The version 9
             // in the text is not kept either: the profile is written back as version 1.
             p.introShown = true;
             p.missionsCompleted = 3;
             p.cash = 7;
         })},
        {"earnings past 32 bits and negative cash taken as read", "earnings 9000000000 cash -40", true, "", "",
         With([](PlayerProfile& p) {
             // 9,000,000,000 is above 2^32 = 4,294,967,296, so it would come back changed if it
             // passed through a 32-bit number on the way.
             p.earnings = 9000000000;
             p.cash = -40;
         })},
        {"a word for a number stops the read", "cash 12 missions abc fov 90", false, "missions", "'abc'",
         With([](PlayerProfile& p) { p.cash = 12; })},
        {"numbers too large for their field cost only themselves", "beststreak 2 cash 99999999999 fov 1e50 intro "
         "-99999999999 earnings 5 sens 2", true, "", "", With([](PlayerProfile& p) {
             p.bestStreak = 2;
             p.earnings = 5;
             p.mouseSensitivity = 2.0f;
         }), "cash=99999999999 fov=1e50 intro=-99999999999"},
        {"a number with letters after it stops the read", "cash 12abc missions 3", false, "cash", "'12abc'",
         PlayerProfile{}},
        {"a fraction for a count stops the read", "cash 4 missions 1.5 fov 90", false, "missions", "'1.5'",
         With([](PlayerProfile& p) { p.cash = 4; })},
        {"nan for a setting stops the read", "fov nan", false, "fov", "'nan'", PlayerProfile{}},
        {"settings read before a bad value are still clamped", "fov 500 sens x", false, "sens", "'x'",
         With([](PlayerProfile& p) { p.fieldOfView = 100.0f; })},
        {"a known key without its value", "cash 3 missions", false, "missions", "missing",
         With([](PlayerProfile& p) { p.cash = 3; })},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerProfile read;
        const ProfileReadResult result = ReadProfileText(c.text, read);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(result.key, c.stoppedKey);
        // An empty reasonHas is found in any string, so rows that read to the end put no demand on
        // the reason.
        EXPECT_NE(result.reason.find(c.reasonHas), std::string::npos) << result.reason;
        EXPECT_EQ(WriteProfileText(read), WriteProfileText(c.expected));
        std::string skipped;
        // Joins the entries in the order they were passed over, so the comparison checks their
        // order as well as their content.
        for (const ProfileSkippedEntry& e : result.skipped) skipped += (skipped.empty() ? "" : " ") + e.key + "=" + e.value;
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST(PlayerProfileText, OnlyPlainTextIsAProfile) {
    // The NUL row gives its length explicitly, since a plain literal would end at that byte. In
    // the random bytes the literal is split after \xfe, because the c and a of "cash" would
    // otherwise be read as further hex digits.
    const struct {
        const char* name;
        std::string text;
        bool isText;
        const char* why;
    } cases[] = {
        {"empty", "", true, ""},
        {"written by the game", WriteProfileText(PlayerProfile{}), true, ""},
        {"tabs and carriage returns", "cash\t5\r\nfov 70\r\n", true, ""},
        {"a NUL byte", std::string("cash 5\0", 7), false, "byte 6 "},
        {"random bytes", std::string("\x9c\x01\xfe" "cash 9", 9), false, "byte 0 "},
        {"a byte above ASCII", "cash 5 fov\xc3\xa9 1", false, "byte 10 "},
        {"DEL", "cash\x7f 5", false, "byte 4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(IsProfileText(c.text, why), c.isText);
        // Positions count from 0, so the NUL after "cash 5" is byte 6. The space that ends the
        // expected text keeps "byte 6 " from matching a longer number such as 60.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // The reason must be empty exactly when the text is accepted, so a caller can rely on a
        // refusal having an explanation.
        EXPECT_EQ(why.empty(), c.isText) << why;
    }
}

}  // namespace
}  // namespace zorv::game::test
