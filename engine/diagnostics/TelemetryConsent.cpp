/*
 * Keeps one yes-or-no answer in a small JSON file and turns it into the telemetry gate. A file
 * that is refused, cannot be parsed or has another shape is logged and renamed aside, and the
 * caller gets no answer. The renamed file is the only memory of the damage: the gate stays closed
 * while it lies there without a newer answer beside it. Loading therefore has to run before the
 * damage check, because loading does the renaming.
 */
#include "diagnostics/TelemetryConsent.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "diagnostics/Telemetry.h"
#include "platform/FileSystem.h"

namespace zorv::core {

std::string TelemetryConsentPath(const std::string& folder) { return folder + "/telemetry_consent.json"; }

namespace {

// An answer is a few dozen bytes.
constexpr std::uint64_t kMaxConsentFileBytes = 64 * 1024;

std::string AsidePath(const std::string& path) { return path + ".corrupt"; }

// The text the warning ends with: where the file went, or nothing when it could not be moved.
std::string MoveAside(const std::string& path) {
    // The error_code overload keeps a failed rename from throwing; the warning then ends without
    // naming a destination.
    std::error_code ec;
    std::filesystem::rename(path, AsidePath(path), ec);
    return ec ? std::string() : " (moved aside to '" + AsidePath(path) + "')";
}

}  // namespace

std::optional<bool> LoadTelemetryConsent(const std::string& folder) {
    const std::string path = TelemetryConsentPath(folder);
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxConsentFileBytes, &refusal);
    if (!text) {
        // With no reason given for a refusal there is nothing to warn about and no file to move,
        // so the result is simply "no answer".
        if (!refusal.empty())
            Log<"Core">(LogLevel::Warning, "LoadTelemetryConsent: '{}' refused: {} — treating as never-asked{}", path,
                        refusal, MoveAside(path));
        return std::nullopt;
    }
    // The first complete value counts; what follows it is not looked at.
    constexpr core::DocumentBounds kConsentBounds{.maxBytes = kMaxConsentFileBytes, .maxDepth = 8, .maxValues = 256};
    std::string why;
    const std::optional<nlohmann::json> read = core::ParseFirstJsonValue(*text, kConsentBounds, &why);
    if (!read) {
        Log<"Core">(LogLevel::Warning, "LoadTelemetryConsent: parse '{}' failed: {} — treating as never-asked{}", path,
                    why, MoveAside(path));
        return std::nullopt;
    }
    const nlohmann::json& value = *read;
    // Only objects are searched. For an array, number or string both iterators equal end(), and
    // the test below stops before dereferencing either.
    const auto type = value.is_object() ? value.find("type") : value.end();
    const auto enabled = value.is_object() ? value.find("enabled") : value.end();
    if (type == value.end() || *type != "telemetryConsent" || enabled == value.end() || !enabled->is_boolean()) {
        Log<"Core">(LogLevel::Warning, "LoadTelemetryConsent: '{}' holds no consent answer — treating as never-asked{}",
                    path, MoveAside(path));
        return std::nullopt;
    }
    return enabled->get<bool>();
}

bool TelemetryConsentWasDamaged(const std::string& folder) {
    const std::string path = TelemetryConsentPath(folder);
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as stored. Once a new
    // answer is saved this is true, and an old ".corrupt" file no longer matters.
    const bool stored = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    return !stored && std::filesystem::exists(std::filesystem::symlink_status(AsidePath(path), ec));
}

bool SaveTelemetryConsent(const std::string& folder, bool enabled) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides, not the result.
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

// Example: no stored answer, a ".corrupt" file present and a default of true give !true && true,
// so the gate closes while the caller still receives an empty answer.
std::optional<bool> ApplyTelemetryConsent(const std::string& folder, bool defaultEnabled) {
    const std::optional<bool> answer = LoadTelemetryConsent(folder);
    // A damaged answer may have been a refusal: off until the user answers again.
    Telemetry::Get().SetEnabled(answer.value_or(!TelemetryConsentWasDamaged(folder) && defaultEnabled));
    return answer;
}

}  // namespace zorv::core
