#pragma once
// The user's telemetry answer, kept in "telemetry_consent.json" in a folder
// the caller names; it sets the store's gate at the next start.

#include <optional>
#include <string>

namespace zorv::core {

std::string TelemetryConsentPath(const std::string& folder);
// Empty when never asked. A damaged file (unparsable, of another shape, not a
// regular file or too large) is moved aside (".corrupt") with a warning, so a
// later save never silently replaces something a person may want to see.
std::optional<bool> LoadTelemetryConsent(const std::string& folder);
// True while a damaged file lies aside and no answer has been stored since.
bool TelemetryConsentWasDamaged(const std::string& folder);
// Written whole through a temporary and a rename.
bool SaveTelemetryConsent(const std::string& folder, bool enabled);
// Sets the gate to the stored answer, else closed after damage, else to the
// default; returns the answer.
std::optional<bool> ApplyTelemetryConsent(const std::string& folder, bool defaultEnabled);

}  // namespace zorv::core
