#pragma once
// The crash folder as a list of pending reports, grouped by file stem. No
// index file: every call lists the folder again. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorv::core {

struct CrashReportEntry {
    std::string id;        // the stem shared by the report's files
    std::string dumpPath;  // empty when the report has no such file
    std::string jsonPath;
    std::string logPath;
};

// Sorted by id, comparing bytes.
std::vector<CrashReportEntry> ListCrashReports();
std::uint32_t CountPendingReports();
std::uint32_t ForEachCrashReport(const std::function<void(const CrashReportEntry&)>& visit);
// The handler returns true when the report was dealt with; its files are then
// deleted. A handler that throws keeps the report. Returns the number deleted.
std::uint32_t DrainCrashReports(const std::function<bool(const CrashReportEntry&)>& handler);

}  // namespace zorv::core
