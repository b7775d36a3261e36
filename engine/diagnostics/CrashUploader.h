#pragma once
// Sends pending crash reports to a collection endpoint, one multipart POST per
// report with bounded retries, and owns the "crash.*" console commands.

#include <cstdint>
#include <string>

#include "diagnostics/CrashReportStore.h"

namespace zorv::core {

struct CrashUploadOptions {
    std::uint32_t retries = 3;
    // Plain http is spoken only to loopback hosts unless this is set.
    bool allowInsecureHttp = false;
    // PEM file of extra trusted certificates for https; empty uses the system's.
    std::string caCertificatesPath;
};

class CrashUploader {
public:
    // The bytes of a file, or empty when it is missing, empty or unreadable.
    static std::string ReadWholeFile(const std::string& path);
    // True only for a 2xx answer.
    static bool UploadReport(const std::string& address, const CrashReportEntry& report,
                             const CrashUploadOptions& options);
    // "crash.now", "crash.list" and "crash.drain".
    static void RegisterConsoleCommands();
};

}  // namespace zorv::core
