/*
 * Sends pending crash reports to an endpoint and offers that, a listing and a deliberate crash on
 * the console. The crash.drain command hands UploadReport to DrainCrashReports as its callback.
 * UploadReport checks the address, reads the report's files whole, builds a single request and
 * exchanges it until a 2xx answer, a failure not worth repeating or the last attempt. Reading,
 * exchanging and waiting all happen on the calling thread, so a slow endpoint holds up the console
 * command.
 */
#include "diagnostics/CrashUploader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/Log.h"
#include "diagnostics/HttpEndpoint.h"
#include "platform/FileSystem.h"
#include "platform/HttpUrl.h"
#include "platform/HttpWire.h"
#include "platform/Time.h"

namespace zorv::core {
namespace {

// The limit is per file, and UploadReport holds up to three files in memory at once, so one report
// can take about 3 x 256 MiB.
constexpr std::uint64_t kMaxReportFileBytes = 256ull * 1024 * 1024;

// Attempts 1 to 5 wait 1000, 2000, 4000, 8000 and 16000 ms; from attempt 6 on the shift stays at 5
// and 32000 is cut to 30000. Bounding the shift keeps a large attempt number from shifting past
// the width of the type. Callers count from 1, as 0 would wrap around in the subtraction.
std::uint32_t RetryWaitMs(std::uint32_t attempt) {
    const std::uint32_t shift = std::min<std::uint32_t>(attempt - 1, 5);
    return std::min<std::uint32_t>(1000u << shift, 30000u);
}

// Hidden from the optimiser, so the store really reaches memory.
volatile std::uintptr_t g_unmappedAddress = 16;

// Address 16 lies in the lowest page, which is normally unmapped, so the store raises SIGSEGV much
// like a member access through a null pointer.
[[noreturn]] void CrashOnPurpose() {
    *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1;
    // Reached only if the store did not fault. It also keeps the noreturn promise, since returning
    // from here would be undefined behaviour.
    __builtin_trap();
}

std::string ListReply() {
    const std::vector<CrashReportEntry> reports = ListCrashReports();
    if (reports.empty()) return "crash.list: no pending reports";
    std::string reply;
    for (const CrashReportEntry& report : reports) {
        reply += report.id;
        if (!report.jsonPath.empty()) reply += " [+json]";
        if (!report.logPath.empty()) reply += " [+log]";
        reply += '\n';
    }
    reply += "(" + std::to_string(reports.size()) + " total)";
    return reply;
}

}  // namespace

// A failed read and an empty file look the same to the caller, which therefore tests only for
// emptiness.
std::string CrashUploader::ReadWholeFile(const std::string& path) {
    if (path.empty()) return {};
    return platform::ReadRegularFile(path, kMaxReportFileBytes).value_or(std::string());
}

bool CrashUploader::UploadReport(const std::string& address, const CrashReportEntry& report,
                                 const CrashUploadOptions& options) {
    // The query may hold a token: logs show the address without it. The
    // fragment belongs to the client and is never sent.
    const std::string shown = platform::WithoutUrlQueries(address);
    const std::optional<platform::HttpUrl> endpoint = platform::ParseHttpUrl(address);
    if (!endpoint) {
        Log<"Core">(LogLevel::Error, "CrashUploader: invalid endpoint URL: '{}'", shown);
        return false;
    }
    const bool secure = endpoint->secure;
    if (!secure && !options.allowInsecureHttp && !IsLoopbackHost(endpoint->host)) {
        Log<"Core">(LogLevel::Error,
                    "CrashUploader: refusing plain http to non-loopback host '{}' (use https, or --allow-http)",
                    endpoint->host);
        return false;
    }
    std::string dump = ReadWholeFile(report.dumpPath);
    std::string metadata = ReadWholeFile(report.jsonPath);
    std::string log = ReadWholeFile(report.logPath);
    // A log does not count here: it is only sent beside metadata, so a report with nothing but a
    // log ends at this point.
    if (dump.empty() && metadata.empty()) {
        Log<"Core">(LogLevel::Error, "CrashUploader: nothing to upload for {} (no dump, no metadata)", report.id);
        return false;
    }

    platform::HttpWireRequest request;
    request.method = "POST";
    request.secure = secure;  // https: the certificate chain and host name are verified
    request.host = endpoint->host;
    request.port = endpoint->port;
    request.target = endpoint->target;
    request.caCertificatesPath = options.caCertificatesPath;
    request.connectTimeoutMs = 5000;
    request.readTimeoutMs = 15000;
    request.writeTimeoutMs = 15000;
    // A redirect could lead to a host that the plain http check above has not seen. Its 3xx status
    // therefore comes back as an answer and is handled as a failed attempt below.
    request.followLocation = false;

    // The files move into the request; only their sizes are shown later.
    const std::size_t dumpBytes = dump.size();
    const std::size_t metadataBytes = metadata.size();
    std::vector<platform::HttpWirePart>& items = request.parts;
    // The log stands in for a missing dump; when both exist, only the dump is sent.
    if (!dump.empty()) items.push_back({"dump", std::move(dump), report.id + ".dmp", "application/octet-stream"});
    else if (!log.empty()) items.push_back({"log", std::move(log), report.id + ".log", "text/plain"});
    if (!metadata.empty())
        items.push_back({"metadata", std::move(metadata), report.id + ".json", "application/json"});

    // The first try is not a retry: the default of 3 retries makes 4 attempts, with waits of 1, 2
    // and 4 seconds between them, 7 seconds in all besides the exchanges.
    const std::uint32_t attempts = options.retries + 1;
    for (std::uint32_t k = 0; k < attempts; ++k) {
        // Here k is both the index of the coming attempt and the number of failed ones, so the log
        // reads "attempt 1/4 failed" before the second try.
        if (k >= 1) {
            const std::uint32_t wait = RetryWaitMs(k);
            Log<"Core">(LogLevel::Warning, "CrashUploader: attempt {}/{} failed, retry in {}ms", k, attempts, wait);
            platform::SleepMilliseconds(static_cast<std::int32_t>(wait));
        }
        const platform::HttpWireResponse result = platform::HttpWireExchange(request);
        // Neither this error nor the next depends on the endpoint's state, so both end the upload
        // without using up the remaining waits.
        if (result.error == platform::HttpWireError::TlsClientInvalid) {
            Log<"Core">(LogLevel::Error, "CrashUploader: TLS client for {} could not be created", shown);
            return false;
        }
        if (result.error == platform::HttpWireError::LibraryUnavailable) {
            Log<"Core">(LogLevel::Error, "CrashUploader: POST to {} failed ({})", shown, result.message);
            return false;
        }
        if (!result.Answered()) {
            Log<"Core">(LogLevel::Warning, "CrashUploader: POST to {} failed (error {})", shown,
                        static_cast<int>(result.error));
            continue;
        }
        const int status = result.status;
        if (status >= 200 && status <= 299) {
            Log<"Core">(LogLevel::Info, "CrashUploader: posted {} ({} bytes dump + {} bytes metadata) -> {}", report.id,
                        dumpBytes, metadataBytes, status);
            return true;
        }
        Log<"Core">(LogLevel::Warning, "CrashUploader: POST to {} returned HTTP {}", shown, status);
        // The endpoint has rejected this request, and sending the same bytes again would not
        // change it. Other statuses outside 2xx, such as 503, go round the loop again.
        if (status >= 400 && status <= 499) return false;
    }
    return false;
}

void CrashUploader::RegisterConsoleCommands() {
    ConsoleSystem& console = ConsoleSystem::Instance();
    console.RegisterCommand("crash.now", "Crash the process on purpose to test crash reporting: crash.now yes.",
                            [](const std::vector<std::string>& args) {
                                // The reply for a bare line and for any word but "yes", so that a
                                // mistyped command cannot end the process.
                                const auto asked = [](const ConsoleVerbCall&) {
                                    return std::string("crash.now yes - this terminates the process");
                                };
                                ConsoleVerbTable table;
                                table.command = "crash.now";
                                table.verbs = {{"yes", "", [](const ConsoleVerbCall&) -> std::string { CrashOnPurpose(); }}};
                                table.bare = table.unknownReply = asked;
                                return RunConsoleVerbs(table, args);
                            });
    console.RegisterCommand("crash.list", "List pending crash reports in the dump directory.",
                            [](const std::vector<std::string>&) { return ListReply(); });
    console.RegisterCommand(
        "crash.drain",
        "Upload every pending crash report to <endpoint> via HTTP POST (multipart). Successful uploads delete the "
        "report. Usage: crash.drain http://host[:port]/path [--allow-http] (plain http only to loopback hosts "
        "unless --allow-http)",
        [](const std::vector<std::string>& args) -> std::string {
            if (args.empty()) return "usage: crash.drain <http-url>";
            CrashUploadOptions options;
            // The search starts after the address, which is the first word; the emptiness check
            // above makes begin() + 1 valid.
            options.allowInsecureHttp = std::find(args.begin() + 1, args.end(), "--allow-http") != args.end();
            const std::string& address = args[0];
            const std::uint32_t drained = DrainCrashReports(
                [&](const CrashReportEntry& report) { return UploadReport(address, report, options); });
            // snprintf cuts the reply at 159 characters, so a long address is shortened rather
            // than written past the buffer.
            char reply[160];
            std::snprintf(reply, sizeof(reply), "crash.drain: posted %u report(s) to %s", drained,
                          platform::WithoutUrlQueries(address).c_str());
            return reply;
        });
}

}  // namespace zorv::core
