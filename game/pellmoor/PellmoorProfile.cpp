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
// Copies of damaged profiles kept beside the file before the saves are held back instead.
constexpr int kMaxDamagedProfiles = 16;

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

void PellmoorSlice::KeepDamagedProfile(const std::string& path) {
    // A folder or device where the profile belongs holds no progress to lose; the save fails on it anyway.
    if (!platform::IsRegularFile(path)) return;
    std::string why;
    if (const std::optional<std::string> keptAs = platform::KeepDamagedFile(path, kMaxDamagedProfiles, &why)) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} did not load whole; kept as {}", path, *keptAs);
        return;
    }
    m_profileHeldBack = true;
    Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} did not load whole and cannot be moved aside ({}); it will not be saved",
               path, why);
}

void PellmoorSlice::LoadProfile() {
    const std::string path = ProfilePath();
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxProfileBytes, &refusal);
    if (!text && refusal.empty() && !platform::PathExists(path)) return;  // a first run: the defaults stand
    // A file that is refused (a folder, a device, too large, unreadable) or holds no profile text:
    // the defaults stand, and what it holds is kept from the saves to come.
    if (!text || !IsProfileText(*text, refusal)) {
        if (refusal.empty()) refusal = "it cannot be read";
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} refused ({})", path, refusal);
        KeepDamagedProfile(path);
        return;
    }
    PlayerProfile p = ProfileOf(*this);
    const ProfileReadResult read = ReadProfileText(*text, p);
    for (const ProfileSkippedEntry& entry : read.skipped)
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} entry '{}' skipped: '{}' is out of range", path,
                   entry.key, entry.value);
    if (!read.complete) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} read up to '{}': {}; later entries skipped", path,
                   read.key, read.reason);
        KeepDamagedProfile(path);
    }
    TakeProfile(*this, p);
    profileFound = true;
    Log<"App">(LogLevel::Info, "PellmoorSlice: profile loaded (cash ${}, {} earned, {} missions, rank {})", cash,
               earnings, missionsCompleted, RankName());
}

void PellmoorSlice::SaveProfile() {
    // Before Initialize or after Shutdown the context is empty: there is no session to save.
    if (!m_context.world) return;
    const std::string path = ProfilePath();
    if (m_profileHeldBack) {
        Log<"App">(LogLevel::Warning, "PellmoorSlice: profile {} not saved: the file that did not load is left as it is", path);
        return;
    }
    if (!platform::WriteFileAtomic(path, WriteProfileText(ProfileOf(*this))))
        Log<"App">(LogLevel::Warning, "PellmoorSlice: failed to save profile to {}", path);
}

}  // namespace zorv::game
