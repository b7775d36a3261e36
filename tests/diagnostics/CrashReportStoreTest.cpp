// The crash folder as pending reports: grouping, order, visiting and draining.

#include <gtest/gtest.h>

#include <stdexcept>

#include "diagnostics/CrashReportStore.h"
#include "tests/core/CapturedLog.h"
#include "tests/diagnostics/CrashReportFolder.h"

namespace {

using namespace zorv::core;
using zorv::test::CrashReportFolder;

TEST(CrashReportStore, MissingOrEmptyFolderHasNothing) {
    zorv::test::CapturedLog log;
    {
        CrashReportFolder folder;
        EXPECT_EQ(CountPendingReports(), 0u);
        // The reporter still holds the path after this, so the calls below meet a folder that does
        // not exist and must treat it like an empty one.
        std::filesystem::remove_all(folder.root);
        EXPECT_EQ(CountPendingReports(), 0u);
        EXPECT_EQ(ForEachCrashReport([](const CrashReportEntry&) { ADD_FAILURE(); }), 0u);
        EXPECT_EQ(DrainCrashReports([](const CrashReportEntry&) { return true; }), 0u);
    }
    // Draining nothing must stay silent. The log is captured outside the inner block, so it also
    // covers the folder's removal.
    EXPECT_EQ(log.Count("Drained"), 0u);
}

TEST(CrashReportStore, GroupsFilesByStemInIdOrder) {
    CrashReportFolder folder;
    // The names are put in out of order to show the sorting. A log alone (crash_C), a .dmp.txt
    // file and notes.json make no report, while a dump counts under any stem, as other.dmp does.
    for (const char* name : {"dump_X.dmp", "dump_X.dmp.txt", "crash_C.log", "notes.json", "crash_B.json", "crash_A.log",
                             "crash_A.json", "crash_A.dmp", "other.dmp"})
        folder.Put(name);
    std::filesystem::create_directories(folder.root / "crash_D.dmp");  // a folder is never a report
    const std::vector<CrashReportEntry> reports = ListCrashReports();
    // This has to stop the test on failure, because the loop below uses the same index for the
    // four wanted rows.
    ASSERT_EQ(reports.size(), 4u);
    struct Want {
        const char* id;
        bool dump, json, log;
    };
    const Want wants[] = {{"crash_A", true, true, true}, {"crash_B", false, true, false},
                          {"dump_X", true, false, false}, {"other", true, false, false}};
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].id, wants[i].id);
        EXPECT_EQ(!reports[i].dumpPath.empty(), wants[i].dump) << wants[i].id;
        EXPECT_EQ(!reports[i].jsonPath.empty(), wants[i].json) << wants[i].id;
        EXPECT_EQ(!reports[i].logPath.empty(), wants[i].log) << wants[i].id;
    }
    EXPECT_EQ(reports[0].dumpPath, folder.Path("crash_A.dmp"));
    EXPECT_EQ(CountPendingReports(), 4u);
}

TEST(CrashReportStore, DrainDeletesOnlyAcceptedReports) {
    zorv::test::CapturedLog log;
    CrashReportFolder folder;
    for (const char* name : {"crash_1.dmp", "crash_1.json", "crash_1.log", "crash_2.json", "crash_2.log", "crash_3.json",
                             "dump_9.dmp", "dump_9.dmp.txt"})
        folder.Put(name);
    int calls = 0;
    // Of the four reports crash_1 throws, crash_3 is declined, and crash_2 and dump_9 are
    // accepted, which gives four calls and two drained. A throwing visitor counts as a refusal and
    // must not end the walk over the remaining reports.
    const std::uint32_t drained = DrainCrashReports([&](const CrashReportEntry& entry) -> bool {
        ++calls;
        if (entry.id == "crash_1") throw std::runtime_error("boom");
        return entry.id != "crash_3";
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(drained, 2u);
    // The .dmp.txt file stays although dump_9 was accepted, since it is not one of that report's
    // files.
    for (const char* kept : {"crash_1.dmp", "crash_1.json", "crash_1.log", "crash_3.json", "dump_9.dmp.txt"})
        EXPECT_TRUE(folder.Exists(kept)) << kept;
    for (const char* gone : {"crash_2.json", "crash_2.log", "dump_9.dmp"}) EXPECT_FALSE(folder.Exists(gone)) << gone;
    EXPECT_EQ(log.Count("Drained 2 crash report(s)"), 1u);
}

}  // namespace
