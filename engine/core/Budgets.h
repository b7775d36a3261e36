#pragma once
// Budget checks: one row per measured figure against its limit, the counts and
// picks of failing rows, and the fixed table of platform budgets.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::core {

struct BudgetCheck {
    std::string name;
    bool passed = true;
    double value = 0.0;
    double limit = 0.0;
    std::string detail;
};

struct PlatformBudgets {
    std::uint64_t systemMemoryBytes = 0;
    std::uint64_t videoMemoryBytes = 0;
    std::uint32_t drawCalls = 0;
    std::uint32_t triangles = 0;
    std::uint64_t saveSlotBytes = 0;
};

struct BudgetUsage {
    std::uint64_t systemMemoryBytes = 0;
    std::uint64_t videoMemoryBytes = 0;
    std::uint32_t drawCalls = 0;
    std::uint32_t triangles = 0;
    std::uint64_t saveSlotBytes = 0;
    std::uint32_t controllerDisconnectGraceMs = 0;
};

// Appends a row: passed when used <= budget; detail "%llu %s used / %llu %s
// budget", or "OVER: %llu %s used > %llu %s budget" when over.
void AddBudgetCheck(std::vector<BudgetCheck>& rows, const std::string& name, std::uint64_t used,
                    std::uint64_t budget, const char* unit);
std::uint32_t CountFailedChecks(const std::vector<BudgetCheck>& rows);
std::uint32_t CountPassedChecks(const std::vector<BudgetCheck>& rows);
std::vector<BudgetCheck> CollectFailedChecks(const std::vector<BudgetCheck>& rows);
// 1500 ms for target kind 1, 5000 ms for every other kind.
std::uint32_t ControllerDisconnectGraceMs(std::uint8_t targetKind);
// Six rows: system memory, video memory, draw calls, triangles, save slot, grace time.
std::vector<BudgetCheck> EvaluatePlatformBudgets(std::uint8_t targetKind, const PlatformBudgets& budgets,
                                                 const BudgetUsage& usage);

}  // namespace zorv::core
