/*
 * Turns a profile record into key and value text and reads such text back into a record. Writer
 * and reader share the key names and the weapon bits, so a change to one side needs the same
 * change on the other. Reading overwrites just the fields it finds a usable number for, so the
 * caller's record supplies the defaults. The reader does not call IsProfileText; that check is a
 * separate step for the caller.
 */
#include "game/pellmoor/PlayerProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <type_traits>

namespace zorv::game {
namespace {

// Bit 0 stands for the pistol and is set in every written mask, so a player with both other
// weapons is saved as 1 + 2 + 4 = 7.
constexpr int32_t kShotgunBit = 1 << 1;
constexpr int32_t kSmgBit = 1 << 2;

enum class ProfileNumber { Read, OutOfRange, NotANumber };

// The whole word must be the number: "12abc" or "1.5" for a count is not one.
template <typename T>
ProfileNumber ParseProfileNumber(std::string_view word, T& value) {
    // std::from_chars rejects a leading plus, so "+5" is cut to "5". "+-5" keeps its plus and
    // fails, instead of passing as -5.
    if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
    T read{};
    const char* const end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, read);
    // Tested before the range, so a long row of digits with a letter behind it counts as no number
    // rather than as too large.
    if (ptr != end) return ProfileNumber::NotANumber;
    if (ec == std::errc::result_out_of_range) return ProfileNumber::OutOfRange;
    if (ec != std::errc{}) return ProfileNumber::NotANumber;
    if constexpr (std::is_floating_point_v<T>) {
        // std::from_chars also accepts the words "nan" and "inf", which must not reach a setting.
        if (std::isnan(read)) return ProfileNumber::NotANumber;
        if (std::isinf(read)) return ProfileNumber::OutOfRange;
    }
    // Stored only on success, so a failed parse leaves the caller's field as it was.
    value = read;
    return ProfileNumber::Read;
}

}  // namespace

std::string WriteProfileText(const PlayerProfile& p) {
    std::ostringstream out;
    // The classic locale keeps group separators and decimal commas out of the numbers, which the
    // reader could not parse.
    out.imbue(std::locale::classic());
    const int32_t weapons = 1 | (p.ownsShotgun ? kShotgunBit : 0) | (p.ownsSmg ? kSmgBit : 0);
    out << "version 1\n"
        << "cash " << p.cash << "\n"
        << "earnings " << p.earnings << "\n"
        << "missions " << p.missionsCompleted << "\n"
        << "beststreak " << p.bestStreak << "\n"
        << "rankcomplete " << (p.rankComplete ? 1 : 0) << "\n"
        << "intro " << (p.introShown ? 1 : 0) << "\n"
        << "weapons " << weapons << "\n"
        << "volume " << p.volume << "\n"
        << "sens " << p.mouseSensitivity << "\n"
        << "inverty " << (p.invertLookY ? 1 : 0) << "\n"
        << "fov " << p.fieldOfView << "\n"
        << "exposure " << p.exposure << "\n";
    return out.str();
}

bool IsProfileText(std::string_view text, std::string& why) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The range from tab to carriage return covers the line breaks. Empty text passes the
        // check.
        if ((c >= 0x20 && c < 0x7F) || c == ' ' || (c >= '\t' && c <= '\r')) continue;
        why = "byte " + std::to_string(i) + " is not text; not a profile";
        return false;
    }
    return true;
}

void ClampProfileSettings(PlayerProfile& p) {
    p.volume = std::clamp(p.volume, 0.0f, 1.0f);
    p.mouseSensitivity = std::clamp(p.mouseSensitivity, 0.25f, 3.0f);
    p.fieldOfView = std::clamp(p.fieldOfView, 50.0f, 100.0f);
    p.exposure = std::clamp(p.exposure, -4.0f, 1.0f);
}

ProfileReadResult ReadProfileText(std::string_view text, PlayerProfile& p) {
    std::istringstream in{std::string(text)};
    ProfileReadResult result;
    std::string key;
    while (in >> key) {
        int32_t flag = 0;
        int32_t mask = 0;
        // Fresh for each key, so a word still empty after a failed read means the text ended
        // behind the key.
        std::string word;
        // True means that reading may go on, not that a value was stored: a number out of range
        // also returns true.
        const auto number = [&](auto& field) {
            if (!(in >> word)) return false;
            switch (ParseProfileNumber(word, field)) {
                case ProfileNumber::Read:
                    return true;
                case ProfileNumber::OutOfRange:
                    // One value that cannot be held costs only itself, not the entries after it.
                    result.skipped.push_back({key, word});
                    return true;
                case ProfileNumber::NotANumber:
                    break;
            }
            return false;
        };
        bool ok = true;
        if (key == "cash") {
            ok = number(p.cash);
        } else if (key == "earnings") {
            ok = number(p.earnings);
        } else if (key == "missions") {
            ok = number(p.missionsCompleted);
        } else if (key == "beststreak") {
            ok = number(p.bestStreak);
        } else if (key == "rankcomplete" || key == "intro" || key == "inverty") {
            bool& field = key == "rankcomplete" ? p.rankComplete : key == "intro" ? p.introShown : p.invertLookY;
            // Starts from the current value, so a skipped or unreadable number writes the same
            // flag back. Any number other than 0 counts as true.
            flag = field ? 1 : 0;
            ok = number(flag);
            field = flag != 0;
        } else if (key == "weapons") {
            // Seeded from the present weapons for the same reason. A mask of 5 gives the SMG
            // without the shotgun; bit 0 is not looked at.
            mask = 1 | (p.ownsShotgun ? kShotgunBit : 0) | (p.ownsSmg ? kSmgBit : 0);
            ok = number(mask);
            p.ownsShotgun = (mask & kShotgunBit) != 0;
            p.ownsSmg = (mask & kSmgBit) != 0;
        } else if (key == "volume") {
            ok = number(p.volume);
        } else if (key == "sens") {
            ok = number(p.mouseSensitivity);
        } else if (key == "fov") {
            ok = number(p.fieldOfView);
        } else if (key == "exposure") {
            ok = number(p.exposure);
        } else {
            // "version" and keys of later files: their value is skipped unread; none at the end is fine.
            in >> word;
            continue;
        }
        if (ok) continue;
        result.complete = false;
        result.key = key;
        result.reason = word.empty() ? "the value is missing" : "'" + word + "' is not a number";
        break;
    }
    // Also runs after an early stop, so values read before the bad entry are bounded too.
    ClampProfileSettings(p);
    return result;
}

}  // namespace zorv::game
