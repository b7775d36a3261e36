#pragma once
// Version texts of editor releases: parsing any text into comparable parts,
// the order between two versions, and the strict form a feed must use.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::editor::update {

struct Version {
    std::vector<int32_t> components;
    // 0 alpha, 1 beta, 2 rc, 3 a release (no suffix), -1 a suffix of another kind.
    int32_t prerelease = 3;
    int32_t prereleaseNumber = 0;
};

// An optional leading v or V, dot-separated numbers, an optional suffix after
// the first '-'. Never fails: any text gives parts.
Version ParseVersion(std::string text);
// -1, 0 or 1; missing components count as 0, then the suffix kind, then its number.
int CompareVersions(const std::string& a, const std::string& b);
bool IsNewerVersion(const std::string& feedVersion, const std::string& runningVersion);
// Two or three numbers, optionally "-alpha", "-beta" or "-rc" with an optional ".N"; no leading v.
bool IsValidVersionText(const std::string& text);

}  // namespace zorv::editor::update
