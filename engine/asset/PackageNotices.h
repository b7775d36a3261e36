#pragma once
// The notice files of a packaged game: the engine's licence and the notices
// of its open-source components, and the credits of the project's asset packs
// appended to the notices.

#include <string>
#include <string_view>

namespace zorv::asset {

inline constexpr const char* kNoticesFileName = "THIRD_PARTY_NOTICES.md";
inline constexpr const char* kLicenceFileName = "ZORVENGINE_LICENSE.md";

// Writes both files; false after one "--package: " line on standard error.
bool WritePackageNotices(std::string_view outputFolder, std::string_view noticesText, std::string_view licenceText);
// True only when the file holds exactly the bytes afterwards.
bool WriteFileVerified(const std::string& path, std::string_view bytes);
// The "## Asset packs" section for the packs under "<root>/packs"; empty without packs.
std::string BuildAssetPackCredits(std::string_view projectRoot);
std::string LicenceDisplayText(std::string_view identifier);

}  // namespace zorv::asset
