#pragma once
// Content-pack manifests ("pack.json"), pack ids, version strings and the
// small file tests shared by the pack tools.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::asset {

struct PackCredit {
    std::string files;
    std::string author;
    std::string source;
    std::string license;
};

struct PackManifest {
    std::int32_t format = 1;
    std::string id, title, version, kind, category, summary, description, license, minEngineVersion;
    std::vector<std::string> tags, previews, depends;
    std::vector<PackCredit> credits;
};

// Fills `manifest` (reset first) and appends one text per problem to
// `problems`; true when this call appended none.
bool ParsePackManifest(std::string_view text, PackManifest& manifest, std::vector<std::string>& problems);

const std::vector<std::string>& PackKinds();
const std::vector<std::string>& PackLicenceIds();
bool IsValidPackId(std::string_view id);
std::string PackFolder(std::string_view id);
bool ParseVersionTriple(std::string_view text, std::array<int, 3>& out);
int CompareVersions(std::string_view a, std::string_view b);

bool IsDocumentFile(std::string_view path);
std::string LowerExtension(std::string_view path);
bool IsValidUtf8(std::string_view bytes);
bool IsTextContent(std::string_view bytes);
bool IsRewritableTextFile(std::string_view path, std::string_view bytes);
std::uint32_t ReplaceAllCount(std::string& text, const std::vector<std::string>& patterns,
                              std::string_view replacement);

}  // namespace zorv::asset
