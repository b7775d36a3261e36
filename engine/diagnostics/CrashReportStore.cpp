/*
 * Builds the list of crash reports from the files in the crash folder, joining a dump, a JSON file
 * and a log that share a stem into one entry. Counting, visiting and draining all start from that
 * list, and draining also deletes the files of each report its handler accepts.
 */
#include "diagnostics/CrashReportStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "diagnostics/CrashReporter.h"

namespace zorv::core {
namespace {

namespace fs = std::filesystem;

bool HasRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::vector<CrashReportEntry> ListCrashReports() {
    std::vector<CrashReportEntry> reports;
    const fs::path folder = CrashReporter::GetCrashDirectory();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return reports;
    // The error_code forms do not throw; an error part way ends the walk, and the entries found so
    // far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || typeError) continue;
        const fs::path& path = it->path();
        const std::string stem = path.stem().string();
        const std::string extension = path.extension().string();
        CrashReportEntry entry;
        entry.id = stem;
        // One file stands for each report, so crash_1.dmp, crash_1.json and crash_1.log give a
        // single entry, made at the dump. A JSON file stands in only when its stem starts with
        // "crash_" and no dump shares it. A log alone makes no entry.
        if (extension == ".dmp") {
            entry.dumpPath = path.string();
        } else if (extension == ".json" && stem.rfind("crash_", 0) == 0 && !HasRegularFile(folder / (stem + ".dmp"))) {
        } else {
            continue;
        }
        if (const fs::path json = folder / (stem + ".json"); HasRegularFile(json)) entry.jsonPath = json.string();
        if (const fs::path log = folder / (stem + ".log"); HasRegularFile(log)) entry.logPath = log.string();
        reports.push_back(std::move(entry));
    }
    // A directory is walked in no particular order, so sorting is what makes the result
    // repeatable.
    std::sort(reports.begin(), reports.end(),
              [](const CrashReportEntry& a, const CrashReportEntry& b) { return a.id < b.id; });
    return reports;
}

std::uint32_t CountPendingReports() { return static_cast<std::uint32_t>(ListCrashReports().size()); }

std::uint32_t ForEachCrashReport(const std::function<void(const CrashReportEntry&)>& visit) {
    // Calling an empty std::function throws, so it is turned away before the folder is read.
    if (!visit) return 0;
    std::uint32_t visited = 0;
    for (const CrashReportEntry& entry : ListCrashReports()) {
        visit(entry);
        ++visited;
    }
    return visited;
}

std::uint32_t DrainCrashReports(const std::function<bool(const CrashReportEntry&)>& handler) {
    if (!handler) return 0;
    std::uint32_t drained = 0;
    // The list is complete before the first handler runs, so deleting files here cannot disturb
    // the directory walk.
    for (const CrashReportEntry& entry : ListCrashReports()) {
        // Stays false when the handler throws, which keeps that report's files and lets the loop
        // go on to the next one.
        bool accepted = false;
        try {
            accepted = handler(entry);
        } catch (const std::exception& e) {
            Log<"Core">(LogLevel::Error, "DrainCrashReports: handler failed for '{}': {}", entry.id, e.what());
        } catch (...) {
            Log<"Core">(LogLevel::Error, "DrainCrashReports: handler failed for '{}'", entry.id);
        }
        if (!accepted) continue;
        for (const std::string* path : {&entry.dumpPath, &entry.jsonPath, &entry.logPath}) {
            std::error_code ec;
            if (!path->empty()) fs::remove(*path, ec);
        }
        ++drained;
    }
    if (drained != 0) Log<"Core">(LogLevel::Info, "Drained {} crash report(s)", drained);
    return drained;
}

}  // namespace zorv::core
