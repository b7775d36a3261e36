/*
 * Turns usage figures and limits into rows holding a verdict, both numbers and a ready-made text.
 * EvaluatePlatformBudgets starts an empty list and passes each figure through AddBudgetCheck,
 * which appends one row. The count and collect functions then read only the stored verdicts,
 * without comparing the numbers again. No state is kept between calls.
 */
#include "core/Budgets.h"

#include <algorithm>
#include <cstdio>

namespace zorv::core {

void AddBudgetCheck(std::vector<BudgetCheck>& rows, const std::string& name, std::uint64_t used,
                    std::uint64_t budget, const char* unit) {
    BudgetCheck row;
    row.name = name;
    // Compared as integers, before the conversion to double, which is exact only up to 2^53. Usage
    // equal to the budget passes: 0 against 0 passes, 1 against 0 fails.
    row.passed = used <= budget;
    row.value = static_cast<double>(used);
    row.limit = static_cast<double>(budget);
    if (!unit) unit = "";
    // Two 20-digit numbers and the fixed words of the longer form take 63 characters, so a unit of
    // up to 32 characters fits; snprintf cuts anything longer.
    char text[128];
    const auto u = static_cast<unsigned long long>(used);
    const auto b = static_cast<unsigned long long>(budget);
    if (used > budget) std::snprintf(text, sizeof(text), "OVER: %llu %s used > %llu %s budget", u, unit, b, unit);
    else std::snprintf(text, sizeof(text), "%llu %s used / %llu %s budget", u, unit, b, unit);
    row.detail = text;
    rows.push_back(std::move(row));
}

std::uint32_t CountFailedChecks(const std::vector<BudgetCheck>& rows) {
    return static_cast<std::uint32_t>(std::count_if(rows.begin(), rows.end(), [](const BudgetCheck& r) { return !r.passed; }));
}

std::uint32_t CountPassedChecks(const std::vector<BudgetCheck>& rows) {
    return static_cast<std::uint32_t>(std::count_if(rows.begin(), rows.end(), [](const BudgetCheck& r) { return r.passed; }));
}

std::vector<BudgetCheck> CollectFailedChecks(const std::vector<BudgetCheck>& rows) {
    std::vector<BudgetCheck> failed;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(failed), [](const BudgetCheck& r) { return !r.passed; });
    return failed;
}

std::uint32_t ControllerDisconnectGraceMs(std::uint8_t targetKind) { return targetKind == 1 ? 1500u : 5000u; }

std::vector<BudgetCheck> EvaluatePlatformBudgets(std::uint8_t targetKind, const PlatformBudgets& budgets,
                                                 const BudgetUsage& usage) {
    std::vector<BudgetCheck> rows;
    AddBudgetCheck(rows, "System Memory", usage.systemMemoryBytes, budgets.systemMemoryBytes, "bytes");
    AddBudgetCheck(rows, "Video Memory", usage.videoMemoryBytes, budgets.videoMemoryBytes, "bytes");
    AddBudgetCheck(rows, "Draw Calls", usage.drawCalls, budgets.drawCalls, "draws");
    AddBudgetCheck(rows, "Triangles", usage.triangles, budgets.triangles, "tris");
    AddBudgetCheck(rows, "Save Slot Size", usage.saveSlotBytes, budgets.saveSlotBytes, "bytes");
    // The grace time is an upper limit like the other rows: 2000 ms fails for kind 1 and passes
    // for the other kinds.
    AddBudgetCheck(rows, "Controller Disconnect Grace", usage.controllerDisconnectGraceMs,
                   ControllerDisconnectGraceMs(targetKind), "ms");
    return rows;
}

}  // namespace zorv::core
