#include "diagnostics/TelemetryConsent.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "diagnostics/Telemetry.h"
#include "platform/FileSystem.h"

namespace zorv::core {

std::string TelemetryConsentPath(const std::string& folder) { return folder + "/telemetry_consent.json"; }

std::optional<bool> LoadTelemetryConsent(const std::string& folder) {
    const std::string path = TelemetryConsentPath(folder);
    const std::optional<std::string> text = platform::ReadRegularFile(path, 64 * 1024);
    if (!text) return std::nullopt;
    nlohmann::json value;
    try {
        // The first complete value counts; what follows it is not looked at.
        std::istringstream in(*text);
        in >> value;
    } catch (const std::exception& e) {
        std::error_code ec;
        std::filesystem::rename(path, path + ".corrupt", ec);
        Log<"Core">(LogLevel::Warning, "LoadTelemetryConsent: parse '{}' failed: {} — treating as never-asked{}", path,
                    e.what(), ec ? "" : " (moved aside to '" + path + ".corrupt')");
        return std::nullopt;
    }
    if (!value.is_object()) return std::nullopt;
    const auto type = value.find("type");
    const auto enabled = value.find("enabled");
    if (type == value.end() || *type != "telemetryConsent" || enabled == value.end() || !enabled->is_boolean())
        return std::nullopt;
    return enabled->get<bool>();
}

bool SaveTelemetryConsent(const std::string& folder, bool enabled) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log<"Core">(LogLevel::Error, "SaveTelemetryConsent: mkdir '{}' failed: {}", folder, ec.message());
        return false;
    }
    const nlohmann::json document = {{"type", "telemetryConsent"}, {"version", 1}, {"enabled", enabled}};
    const std::string path = TelemetryConsentPath(folder);
    if (!platform::WriteFileAtomic(path, document.dump(2))) {
        Log<"Core">(LogLevel::Error, "SaveTelemetryConsent: open '{}' failed", path);
        return false;
    }
    return true;
}

std::optional<bool> ApplyTelemetryConsent(const std::string& folder, bool defaultEnabled) {
    const std::optional<bool> answer = LoadTelemetryConsent(folder);
    Telemetry::Get().SetEnabled(answer.value_or(defaultEnabled));
    return answer;
}

}  // namespace zorv::core
