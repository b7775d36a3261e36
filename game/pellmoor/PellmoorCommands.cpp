// The console commands that come with the menus: start from the title, grant
// cash, print the progression.

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "core/ConsoleSystem.h"
#include "game/pellmoor/PellmoorSlice.h"

namespace zorv::game {

// Registers three console commands that act on the running game and answer with a line of text.
// Each lambda captures this, so the commands may only run while this object exists. Starting is
// refused outside the title screen, granting cash also updates the rank, and the profile only
// reads.
void PellmoorSlice::RegisterMenuCommands() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("g.start", "Start the game from the title screen (same as the menu item).",
                            [this](const std::vector<std::string>&) { return StartCommand(); });
    console.RegisterCommand("g.addcash", "Grant cash: g.addcash <amount> (debug; drives rank).",
                            [this](const std::vector<std::string>& args) { return AddCashCommand(args); });
    console.RegisterCommand("g.profile", "Print the current progression (rank, cash, earnings, missions).",
                            [this](const std::vector<std::string>&) { return ProfileCommand(); });
}

std::string PellmoorSlice::StartCommand() {
    if (m_gamePhase != GamePhase::Title) return "g.start: not on the title screen";
    StartGame();
    return "g.start: game started";
}

std::string PellmoorSlice::AddCashCommand(const std::vector<std::string>& args) {
    // Stays in force when the argument is missing, has no digits or doesn't fit.
    int32_t amount = 1000;
    if (!args.empty()) {
        // Leading space and a sign are allowed; the number ends at the first non-digit.
        const char* text = args[0].c_str();
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(text, &end, 10);
        // "250abc" gives 250 and "-50" is accepted, while "abc" leaves end at text and
        // "5000000000" exceeds int32_t, so both grant 1000. errno is cleared beforehand because
        // strtoll doesn't reset it on success.
        if (end != text && errno != ERANGE && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            amount = static_cast<int32_t>(value);
    }
    AddCash(amount);
    CheckRank();
    // Built after both calls, so it reports the rank and earnings as they stand afterwards.
    return "g.addcash: +$" + std::to_string(amount) + " (rank " + RankName() + ", $" + std::to_string(earnings) +
           " earned)";
}

std::string PellmoorSlice::ProfileCommand() const {
    return "rank " + RankName() + ", cash $" + std::to_string(cash) + ", $" + std::to_string(earnings) + " earned, " +
           std::to_string(missionsCompleted) + " missions, best streak " + std::to_string(bestStreak);
}

}  // namespace zorv::game
