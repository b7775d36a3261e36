/*
 * Reads a pack's JSON manifest into a PackManifest and gathers what is wrong with it as readable
 * messages, along with the helpers for ids, versions and text files that go with packs.
 * ParsePackManifest first reads the fields leniently, a wrong type becoming an empty string, and
 * then checks the values, so one run can report many problems. Just two failures end it early: a
 * document that is refused, and one that is not a JSON object. The helpers hold no changing state.
 */
#include "asset/PackManifest.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::asset {
namespace {

using nlohmann::json;

// A member that is not a string reads as empty; the checks name what is missing.
std::string StringOf(const json& object, const char* key) {
    // The read's result is ignored on purpose: `out` starts empty, and the checks in
    // ParsePackManifest report required fields that stay so.
    std::string out;
    (void)core::ReadJsonString(object, key, out);
    return out;
}

// A missing key is no problem here; whether the list may be empty is the caller's decision. The
// first element that is not a string ends the reading with one message, and the strings before it
// stay in `out`.
void ReadStringArray(const json& object, const char* key, std::vector<std::string>& out,
                     std::vector<std::string>& problems) {
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_array()) {
        for (const json& element : *it) {
            if (!element.is_string()) {
                problems.push_back(std::string("\"") + key + "\" must be an array of strings");
                return;
            }
            out.push_back(element.get<std::string>());
        }
        return;
    }
    problems.push_back(std::string("\"") + key + "\" must be an array of strings");
}

bool Contains(const std::vector<std::string>& list, std::string_view value) {
    for (const std::string& s : list)
        if (s == value) return true;
    return false;
}

std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i];
    return out;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const std::vector<std::string>& PackKinds() {
    static const std::vector<std::string> kinds = {"art", "audio", "animation", "kit", "effects"};
    return kinds;
}

const std::vector<std::string>& PackLicenceIds() {
    static const std::vector<std::string> ids = {"zorvengine-content-1.0", "cc0-1.0", "cc-by-4.0"};
    return ids;
}

// Letters and digits alone mean an id cannot hold a slash or a dot, so PackFolder makes exactly
// one folder below "packs/" from a valid id. PackFolder itself does not check.
bool IsValidPackId(std::string_view id) {
    if (id.size() < 2 || id.size() > 48 || !IsAsciiLetter(id[0])) return false;
    for (char c : id)
        if (!IsAsciiLetter(c) && !IsDigit(c)) return false;
    return true;
}

std::string PackFolder(std::string_view id) {
    return "packs/" + std::string(id) + "/";
}

// Takes exactly three numbers with dots between them: "1.2" fails at the missing second dot, and
// "1.2.3-beta" fails at the end because text is left over. On failure `out` may already hold the
// earlier parts, so use it only after true.
bool ParseVersionTriple(std::string_view text, std::array<int, 3>& out) {
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        int value = 0, digits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            // Five digits cap a part at 99999, which keeps `value` far from overflowing an int.
            // Leading zeros count as digits too.
            if (++digits > 5) return false;
            value = value * 10 + (text[pos++] - '0');
        }
        if (digits == 0) return false;
        out[static_cast<std::size_t>(part)] = value;
        if (part < 2) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
    }
    return pos == text.size();
}

// Compares part by part as numbers, so 1.10.0 is newer than 1.9.0, which a text comparison would
// turn round. A version that does not parse ranks below one that does, and two such versions count
// as equal, even if their texts differ.
int CompareVersions(std::string_view a, std::string_view b) {
    std::array<int, 3> va{}, vb{};
    bool okA = ParseVersionTriple(a, va), okB = ParseVersionTriple(b, vb);
    if (okA && okB) return va < vb ? -1 : (vb < va ? 1 : 0);
    if (okA) return 1;
    if (okB) return -1;
    return 0;
}

std::string LowerExtension(std::string_view path) {
    std::size_t dot = path.rfind('.');
    std::size_t separator = path.find_last_of("/\\");
    if (dot == std::string_view::npos) return {};
    // A dot before the last separator belongs to a folder: "packs.v2/readme" has no extension.
    if (separator != std::string_view::npos && dot < separator) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

bool IsDocumentFile(std::string_view path) {
    static const std::vector<std::string> documents = {".md", ".txt", ".py", ".html", ".htm", ".rst"};
    return Contains(documents, LowerExtension(path));
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and miss the
        // ranges below.
        auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra;
        if (lead < 0x80) extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF) extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) extra = 3;
        else return false;
        // Refuses a sequence cut off by the end of the data before its bytes are read. With E2 82
        // as the last two bytes, one byte remains where two are needed.
        if (bytes.size() - i - 1 < extra) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// A zero byte is valid UTF-8, so it needs its own test; binary data often gives itself away by
// one.
bool IsTextContent(std::string_view bytes) {
    return bytes.find('\0') == std::string_view::npos && IsValidUtf8(bytes);
}

// Documents are left out by extension even when their content is plain text.
bool IsRewritableTextFile(std::string_view path, std::string_view bytes) {
    return !IsDocumentFile(path) && IsTextContent(bytes);
}

// Applies the patterns one after another, so a later pattern can match text that an earlier one
// put in; their order matters. The count covers the replacements of all patterns together.
std::uint32_t ReplaceAllCount(std::string& text, const std::vector<std::string>& patterns,
                              std::string_view replacement) {
    std::uint32_t count = 0;
    for (const std::string& pattern : patterns) {
        if (pattern.empty() || pattern == replacement) continue;
        std::size_t pos = 0;
        while ((pos = text.find(pattern, pos)) != std::string::npos) {
            text.replace(pos, pattern.size(), replacement);
            // The search resumes behind the inserted text, so a replacement that contains its
            // pattern cannot loop forever: "a" to "ab" turns "a/a" into "ab/ab" with a count of 2.
            pos += replacement.size();
            ++count;
        }
    }
    return count;
}

// `manifest` is reset, but `problems` is appended to, and the result compares its size with the
// size at entry, so messages a caller already collected do not make this manifest fail. After the
// early checks the fields stay filled in even when false is returned.
bool ParsePackManifest(std::string_view text, PackManifest& manifest, std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    manifest = PackManifest{};
    // A manifest: a title, a summary and a few lists.
    constexpr core::DocumentBounds kManifestBounds{.maxBytes = 1u << 20, .maxDepth = 16, .maxValues = 64u << 10};
    std::string why;
    std::optional<json> parsed = core::ParseJsonDocument(text, kManifestBounds, &why);
    // Plain syntax errors pass through to the general message below; other refusals, such as an
    // exceeded bound, are reported with their reason.
    if (!parsed && !core::IsJsonSyntaxError(why)) {
        problems.push_back("pack.json is refused: " + why);
        return false;
    }
    if (!parsed || !parsed->is_object()) {
        problems.push_back("pack.json is not a JSON object");
        return false;
    }
    json& doc = *parsed;

    if (auto it = doc.find("format"); it != doc.end()) {
        if (it->is_number_integer()) {
            // Out-of-range integers still read as "not supported", never wrap to 1.
            std::int64_t value = it->is_number_unsigned()
                                     ? static_cast<std::int64_t>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT32_MAX))
                                     : it->get<std::int64_t>();
            // 4294967297, which is 2^32 + 1, would become 1 if cut to 32 bits; it is held at
            // INT32_MAX instead and then fails the check for format 1. Large unsigned values are
            // capped before the signed cast for the same reason.
            manifest.format = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        } else {
            problems.push_back("\"format\" must be a number");
        }
    }
    if (manifest.format != 1)
        problems.push_back("\"format\" " + std::to_string(manifest.format) + " is not supported (this engine reads 1)");

    manifest.id = StringOf(doc, "id");
    manifest.title = StringOf(doc, "title");
    manifest.version = StringOf(doc, "version");
    manifest.kind = StringOf(doc, "kind");
    manifest.category = StringOf(doc, "category");
    manifest.summary = StringOf(doc, "summary");
    manifest.description = StringOf(doc, "description");
    manifest.license = StringOf(doc, "license");
    manifest.minEngineVersion = StringOf(doc, "minEngineVersion");
    ReadStringArray(doc, "tags", manifest.tags, problems);
    ReadStringArray(doc, "previews", manifest.previews, problems);
    ReadStringArray(doc, "depends", manifest.depends, problems);

    // Serves as scratch space for the checks: the manifest keeps the version texts, and the parsed
    // numbers are dropped.
    std::array<int, 3> version{};
    if (!IsValidPackId(manifest.id))
        problems.push_back("\"id\" '" + manifest.id + "' must start with a letter and use 2-48 letters and digits");
    if (manifest.title.empty()) problems.push_back("\"title\" is missing");
    if (!ParseVersionTriple(manifest.version, version))
        problems.push_back("\"version\" '" + manifest.version + "' is not x.y.z");
    if (!Contains(PackKinds(), manifest.kind))
        problems.push_back("\"kind\" '" + manifest.kind + "' is not one of " + Join(PackKinds()));
    if (manifest.category.empty()) problems.push_back("\"category\" is missing");
    if (manifest.summary.empty()) problems.push_back("\"summary\" is missing");
    if (!Contains(PackLicenceIds(), manifest.license))
        problems.push_back("\"license\" '" + manifest.license + "' is not a known licence id");
    // This field is optional, so an empty text passes; since a wrong type also reads as empty,
    // that passes too.
    if (!manifest.minEngineVersion.empty() && !ParseVersionTriple(manifest.minEngineVersion, version))
        problems.push_back("\"minEngineVersion\" '" + manifest.minEngineVersion + "' is not x.y.z");
    if (manifest.previews.empty()) problems.push_back("\"previews\" needs at least one image");
    // Checks the form of each id and that the pack does not name itself; whether the other pack
    // exists is not looked up here.
    for (const std::string& dependency : manifest.depends)
        if (!IsValidPackId(dependency) || dependency == manifest.id)
            problems.push_back("\"depends\" entry '" + dependency + "' is not another pack id");

    auto credits = doc.find("credits");
    if (credits == doc.end() || !credits->is_array()) {
        problems.push_back("\"credits\" is missing: say who made the files and where they came from");
    } else {
        for (const json& element : *credits) {
            if (!element.is_object()) {
                problems.push_back("\"credits\" entries must be objects");
                continue;
            }
            PackCredit credit{StringOf(element, "files"), StringOf(element, "author"), StringOf(element, "source"),
                              StringOf(element, "license")};
            if (credit.files.empty() || credit.author.empty() || credit.source.empty())
                problems.push_back("each credit needs \"files\", \"author\" and \"source\"");
            // A credit without a licence inherits the pack's, and this has to happen before the
            // check below. If the pack's own id is unknown, each inheriting credit is therefore
            // reported as well.
            if (credit.license.empty()) credit.license = manifest.license;
            if (!Contains(PackLicenceIds(), credit.license))
                problems.push_back("credit for '" + credit.files + "': licence '" + credit.license +
                                   "' is not a known licence id");
            // An incomplete credit is kept too, so the manifest shows what was read alongside the
            // problems.
            manifest.credits.push_back(std::move(credit));
        }
    }
    return problems.size() == before;
}

}  // namespace zorv::asset
