// The profile file: where it lives, reading it at start-up and writing it whole.

#include "core/Log.h"
#include "game/pellmoor/PellmoorSlice.h"
#include "game/pellmoor/PlayerProfile.h"
#include "platform/FileSystem.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

namespace {

// A player profile is a few dozen key=value lines.
constexpr std::uint64_t kMaxProfileBytes = 1ull << 20;

PlayerProfile ProfileOf(const PellmoorSlice& game) {
    PlayerProfile p;
    p.cash = game.cash;
    p.earnings = game.earnings;
    p.missionsCompleted = game.missionsCompleted;
    p.bestStreak = game.bestStreak;
    p.rankComplete = game.rankComplete;
    p.introShown = game.introShown;
    p.ownsShotgun = game.ownsShotgun;
    p.ownsSmg = game.ownsSmg;
    p.volume = game.volume;
    p.mouseSensitivity = game.mouseSensitivity;
    p.invertLookY = game.invertLookY;
    p.fieldOfView = game.fieldOfView;
    p.exposure = game.exposure;
    return p;
}

void TakeProfile(PellmoorSlice& game, const PlayerProfile& p) {
    game.cash = p.cash;
    game.earnings = p.earnings;
    game.missionsCompleted = p.missionsCompleted;
    game.bestStreak = p.bestStreak;
    game.rankComplete = p.rankComplete;
    game.introShown = p.introShown;
    game.ownsShotgun = p.ownsShotgun;
    game.ownsSmg = p.ownsSmg;
    game.volume = p.volume;
    game.mouseSensitivity = p.mouseSensitivity;
    game.invertLookY = p.invertLookY;
    game.fieldOfView = p.fieldOfView;
    game.exposure = p.exposure;
    game.ownsPistol = true;
}

}  // namespace

std::string PellmoorSlice::ProfilePath() const {
    const std::string base =
        m_context.savedDir.empty() ? platform::GetExecutableDirectory() + "/Saved" : m_context.savedDir;
    return base + "/PellmoorSlice/profile.sav";
}

void PellmoorSlice::LoadProfile() {
    const std::string path = ProfilePath();
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxProfileBytes, &refusal);
    // Absent on a first run: the defaults stand, as they do for a file that is refused
    // (a folder, a device, too large) or holds no profile text.
    if (!text || !IsProfileText(*text, refusal)) {
        if (!refusal.empty()) Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} refused ({})", path, refusal);
        return;
    }
    PlayerProfile p = ProfileOf(*this);
    const ProfileReadResult read = ReadProfileText(*text, p);
    if (!read.complete)
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} read up to '{}': {}; later entries skipped", path,
                   read.key, read.reason);
    TakeProfile(*this, p);
    profileFound = true;
    Log<"App">(LogLevel::Info, "PellmoorSlice: profile loaded (cash ${}, {} earned, {} missions, rank {})", cash,
               earnings, missionsCompleted, RankName());
}

void PellmoorSlice::SaveProfile() {
    // Before Initialize or after Shutdown the context is empty: there is no session to save.
    if (!m_context.world) return;
    const std::string path = ProfilePath();
    if (!platform::WriteFileAtomic(path, WriteProfileText(ProfileOf(*this))))
        Log<"App">(LogLevel::Warning, "PellmoorSlice: failed to save profile to {}", path);
}

}  // namespace zorv::game
