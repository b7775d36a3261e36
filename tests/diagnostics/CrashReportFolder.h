/*
 * Creates a uniquely named folder and points the reporter at it, so the reporter and the report
 * store work on the files a test puts there. The destructor deletes the folder but leaves the
 * reporter's setting, so each test that needs a folder makes its own object.
 */
#pragma once
// A temporary crash folder set on the reporter for one test, removed after.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "diagnostics/CrashReporter.h"

namespace zorv::test {

class CrashReportFolder {
public:
    CrashReportFolder() {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() /
               ("zorv_crash_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(root);
        core::CrashReporter::SetCrashDirectory(root.string());
    }
    ~CrashReportFolder() {
        // The error_code overload does not throw from the destructor, and a folder the test has
        // already removed is no error.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Put(const std::string& name, const std::string& content = "x") const {
        std::ofstream(root / name, std::ios::binary) << content;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(root / name); }
    std::string Path(const std::string& name) const { return (root / name).string(); }

    std::filesystem::path root;
};

}  // namespace zorv::test
