// The telemetry consent file: an answer is read only from a well-formed file;
// anything else is kept aside whole and keeps telemetry off until answered.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "diagnostics/Telemetry.h"
#include "diagnostics/TelemetryConsent.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::core;
    const std::string folder = zorv::fuzz::ScratchFolder().string();
    const std::string path = TelemetryConsentPath(folder);
    std::error_code ec;
    // A copy left by an earlier input would satisfy the checks below, so it goes first. The
    // error_code overload keeps a missing file from throwing.
    std::filesystem::remove(path + ".corrupt", ec);
    (void)zorv::fuzz::WriteScratch("telemetry_consent.json", data, size);
    const std::optional<bool> answer = ApplyTelemetryConsent(folder, true);
    // Tests whether there is an answer, not what it is: a stored "no" also enters here and must
    // leave the gate shut.
    if (answer) {
        if (Telemetry::Get().IsEnabled() != *answer) zorv::fuzz::Broken("the gate does not follow the answer");
        if (TelemetryConsentWasDamaged(folder)) zorv::fuzz::Broken("an answer counts as damage");
        return 0;
    }
    // Telemetry::Get() is shared by all inputs in the process, so a gate opened by an earlier
    // "yes" must be closed again here.
    if (Telemetry::Get().IsEnabled()) zorv::fuzz::Broken("a damaged answer opened the gate");
    if (!TelemetryConsentWasDamaged(folder)) zorv::fuzz::Broken("a damaged answer was not kept aside");
    std::ifstream in(path + ".corrupt", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Built with an explicit size, so zero bytes inside the input are compared too.
    if (kept != std::string(reinterpret_cast<const char*>(data), size))
        zorv::fuzz::Broken("the kept file is not whole");
    return 0;
}
