/*
 * Turns version texts into number lists plus a suffix rank and orders releases by them.
 * ParseVersion takes whatever it is given, CompareVersions ranks two parsed results, and
 * IsNewerVersion is the strict greater-than on top. IsValidVersionText stands apart: the parser
 * does not call it, so code that needs a well-formed text has to ask it first.
 */
#include "editor/project/UpdateVersion.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <regex>
#include <string_view>

namespace zorv::editor::update {
namespace {

// The leading decimal number as atoi reads it (blanks, a sign, digits), but
// saturated at the i32 range where atoi's result would be undefined.
int32_t LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // One above the i32 maximum, so that -2147483648 stays reachable. Clamping after each digit
    // keeps value * 10 far inside 64 bits however long the digits run.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace

Version ParseVersion(std::string text) {
    Version version;
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.erase(0, 1);
    const size_t dash = text.find('-');
    // These views point into text, so the leading v has to be erased before they are taken.
    const std::string_view all(text);
    const std::string_view core = all.substr(0, dash);
    size_t start = 0;
    // Runs at least once, so an empty core gives the single component 0. "v1.4.2-rc.3" yields 1, 4
    // and 2 here, then prerelease 2 and number 3 below.
    while (true) {
        const size_t dot = core.find('.', start);
        version.components.push_back(LeadingNumber(core.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (dash == std::string::npos) return version;
    const std::string_view suffix = all.substr(dash + 1);
    // Only the start of the suffix counts. "rc3" ranks as rc, but its number stays 0 because a
    // number is read only after a dot.
    if (suffix.size() >= 5 && suffix.starts_with("alpha")) version.prerelease = 0;
    else if (suffix.size() >= 4 && suffix.starts_with("beta")) version.prerelease = 1;
    else if (suffix.size() >= 2 && suffix.starts_with("rc")) version.prerelease = 2;
    else version.prerelease = -1;
    if (const size_t dot = suffix.find('.'); dot != std::string_view::npos) version.prereleaseNumber = LeadingNumber(suffix.substr(dot + 1));
    return version;
}

int CompareVersions(const std::string& a, const std::string& b) {
    const Version left = ParseVersion(a), right = ParseVersion(b);
    const size_t count = std::max(left.components.size(), right.components.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t x = i < left.components.size() ? left.components[i] : 0;
        const int32_t y = i < right.components.size() ? right.components[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    // Reached when the numbers tie, as 1.2 and 1.2.0 do. 1.2.0-rc.9 sorts below 1.2.0 because its
    // kind 2 is less than 3.
    if (left.prerelease != right.prerelease) return left.prerelease < right.prerelease ? -1 : 1;
    if (left.prereleaseNumber != right.prereleaseNumber) return left.prereleaseNumber < right.prereleaseNumber ? -1 : 1;
    return 0;
}

bool IsNewerVersion(const std::string& feedVersion, const std::string& runningVersion) {
    return CompareVersions(feedVersion, runningVersion) > 0;
}

bool IsValidVersionText(const std::string& text) {
    // The library's matcher recurses per character: a long hostile text would
    // exhaust the stack, and no real version comes near this length.
    constexpr size_t kMaxVersionText = 64;
    if (text.size() > kMaxVersionText) return false;
    static const std::regex pattern(R"(^\d+\.\d+(\.\d+)?(-(alpha|beta|rc)(\.\d+)?)?$)", std::regex::ECMAScript);
    // Digit runs have no range check here: "99999999999.0" matches, and ParseVersion then
    // saturates its first component at 2147483647.
    return std::regex_match(text, pattern);
}

}  // namespace zorv::editor::update
