#include "game/pellmoor/PlayerProfile.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace zorv::game {
namespace {

constexpr int32_t kShotgunBit = 1 << 1;
constexpr int32_t kSmgBit = 1 << 2;

template <typename T>
bool ReadValue(std::istringstream& in, T& value) {
    T read{};
    if (!(in >> read)) return false;
    value = read;
    return true;
}

bool ReadFlag(std::istringstream& in, bool& flag) {
    int32_t value = 0;
    if (!ReadValue(in, value)) return false;
    flag = value != 0;
    return true;
}

}  // namespace

std::string WriteProfileText(const PlayerProfile& p) {
    std::ostringstream out;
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
    in.imbue(std::locale::classic());
    ProfileReadResult result;
    std::string key;
    while (in >> key) {
        const std::istringstream::pos_type valueAt = in.tellg();
        bool ok = true;
        if (key == "cash") {
            ok = ReadValue(in, p.cash);
        } else if (key == "earnings") {
            ok = ReadValue(in, p.earnings);
        } else if (key == "missions") {
            ok = ReadValue(in, p.missionsCompleted);
        } else if (key == "beststreak") {
            ok = ReadValue(in, p.bestStreak);
        } else if (key == "rankcomplete") {
            ok = ReadFlag(in, p.rankComplete);
        } else if (key == "intro") {
            ok = ReadFlag(in, p.introShown);
        } else if (key == "inverty") {
            ok = ReadFlag(in, p.invertLookY);
        } else if (key == "weapons") {
            int32_t mask = 0;
            ok = ReadValue(in, mask);
            if (ok) {
                p.ownsShotgun = (mask & kShotgunBit) != 0;
                p.ownsSmg = (mask & kSmgBit) != 0;
            }
        } else if (key == "volume") {
            ok = ReadValue(in, p.volume);
        } else if (key == "sens") {
            ok = ReadValue(in, p.mouseSensitivity);
        } else if (key == "fov") {
            ok = ReadValue(in, p.fieldOfView);
        } else if (key == "exposure") {
            ok = ReadValue(in, p.exposure);
        } else {
            // "version" and keys of later files: their value is skipped unread; none at the end is fine.
            std::string ignored;
            in >> ignored;
            continue;
        }
        if (ok) continue;
        result.complete = false;
        result.key = key;
        // A failed extraction may have eaten part of the word: go back to name it whole.
        in.clear();
        in.seekg(valueAt);
        std::string word;
        if (in >> word) {
            result.reason = "'" + word + "' is not a number in range";
        } else {
            result.reason = "the value is missing";
        }
        break;
    }
    ClampProfileSettings(p);
    return result;
}

}  // namespace zorv::game
