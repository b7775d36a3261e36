#pragma once
// The player's saved progression and settings as one plain record, and the
// text form it takes on disk: "key value" lines, read back word by word.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::game {

struct PlayerProfile {
    int32_t cash = 0;
    int64_t earnings = 0;
    int32_t missionsCompleted = 0;
    int32_t bestStreak = 0;
    bool rankComplete = false;
    bool introShown = false;
    bool ownsShotgun = false;
    bool ownsSmg = false;  // the pistol is always owned
    float volume = 1.0f;
    float mouseSensitivity = 1.0f;
    bool invertLookY = false;
    float fieldOfView = 60.0f;
    float exposure = -2.0f;
};

// An entry whose number does not fit its field: it keeps the value it had.
struct ProfileSkippedEntry {
    std::string key;
    std::string value;
};

// Why a read stopped early: the key whose value did not read, and what stood there;
// and the entries passed over on the way.
struct ProfileReadResult {
    bool complete = true;
    std::string key;
    std::string reason;
    std::vector<ProfileSkippedEntry> skipped;
};

// The thirteen lines of the file, version first.
std::string WriteProfileText(const PlayerProfile& profile);

// Fills `profile` from the text, key by key in any order; unknown keys and their values are skipped.
// A number too large for its field is skipped and the read goes on; a value that is not a
// number of its field's kind stops the read there (earlier keys stay read). Then the settings are clamped.
ProfileReadResult ReadProfileText(std::string_view text, PlayerProfile& profile);

// The file is plain ASCII words: a byte outside printable ASCII and white
// space means it is not a profile (a damaged or foreign file), named in `why`.
bool IsProfileText(std::string_view text, std::string& why);

// Bounds the settings to what the menu can set.
void ClampProfileSettings(PlayerProfile& profile);

}  // namespace zorv::game
