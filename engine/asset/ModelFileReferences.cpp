/*
 * Scans a model or material file's bytes for the names of other files, without building the model.
 * The extension picks one scanner, and each scanner feeds what it finds to a shared Names
 * collector, which normalises the paths and removes duplicates. Malformed input adds no name for
 * the part that fails its checks and raises no error, so an empty result can mean either no
 * references or an unreadable file. The scanners work on views into the caller's bytes; the
 * strings are copied when they are collected.
 */
#include "asset/ModelFileReferences.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::asset {
namespace {

// A glTF's JSON: buffers, images and their metadata, never large.
constexpr core::DocumentBounds kGltfBounds{.maxBytes = 64ull << 20, .maxDepth = 64, .maxValues = 1u << 22};
// Bounds a collected path, and also rejects absurd lengths read from a binary FBX.
constexpr std::size_t kMaxNameBytes = 4096;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Carriage return is stripped at the end only, which takes care of files with CRLF line ends once
// they are split at '\n'.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The words are views into `text`, not copies; AddMapName relies on this to rebuild a name that
// spans several words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const size_t end = std::min(text.find_first_of(" \t", at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Collects paths in the order met. Trimming and the slash change come before the duplicate test,
// so "tex\wood.png" and "tex/wood.png" count as one; the comparison is case-sensitive.
class Names {
public:
    void Add(std::string_view name) {
        std::string path(Trim(name));
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.empty() || path.size() > kMaxNameBytes) return;
        if (std::find(m_names.begin(), m_names.end(), path) == m_names.end()) m_names.push_back(std::move(path));
    }
    // Moves the list out, so it is the last call on a collector.
    std::vector<std::string> Take() { return std::move(m_names); }

private:
    std::vector<std::string> m_names;
};

// Tests the characters, not the grammar: "1e-3" and "-0.5" pass, and so would "+-". That is enough
// to tell option arguments from file names.
bool IsNumber(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789.+-eE") == std::string_view::npos;
}

// "map_Kd -s 1 1 1 -bm 0.5 stone albedo.png": the options (each with its
// arguments) come first, the file name is the rest of the line.
void AddMapName(Names& names, std::string_view rest) {
    const std::vector<std::string_view> words = Words(rest);
    size_t at = 0;
    // The number test keeps a word such as "-1" from being taken for an option.
    while (at < words.size() && words[at].size() > 1 && words[at].front() == '-' && !IsNumber(words[at])) {
        const std::string_view option = words[at++].substr(1);
        if (option == "o" || option == "s" || option == "t") {
            // These options take one to three numbers, so skipping stops at the first word that is
            // not one: in "-s 2 wood.png" just the 2 is passed over.
            for (int n = 0; n < 3 && at < words.size() && IsNumber(words[at]); ++n) ++at;
        } else if (option == "mm") {
            // The min keeps `at` within the list when a line ends before its option's arguments
            // do.
            at = std::min(at + 2, words.size());
        } else {
            at = std::min(at + 1, words.size());  // -bm, -boost, -texres, -blendu, -blendv, -cc, -clamp, -imfchan, -type
        }
    }
    if (at >= words.size()) return;
    // The words still point into the line, so the span from the first to the last keeps the
    // original spacing. For "-s 1 1 1 -bm 0.5 stone albedo.png" `at` stops at 6, and the names are
    // "stone albedo.png" and then "albedo.png".
    const char* first = words[at].data();
    const std::string_view last = words.back();
    names.Add(std::string_view(first, static_cast<size_t>(last.data() + last.size() - first)));
    names.Add(last);
}

void ObjOrMtl(Names& names, std::string_view text, bool material) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = Trim(text.substr(at, end - at));
        // Moves past the line break before any `continue`, so a skipped line cannot stall the
        // loop; without a final break `end` is the text's size and the loop ends.
        at = end + 1;
        const size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) continue;
        const std::string keyword = Lower(line.substr(0, space));
        const std::string_view rest = Trim(line.substr(space));
        if (!material && keyword == "mtllib") {
            // One name or several: both readings.
            names.Add(rest);
            // "mtllib old stone.mtl" gives "old stone.mtl", "old" and "stone.mtl"; with a single
            // word the second reading is dropped as a duplicate.
            for (std::string_view word : Words(rest)) names.Add(word);
        } else if (material && (keyword.starts_with("map_") || keyword == "bump" || keyword == "disp" ||
                                keyword == "decal" || keyword == "refl" || keyword == "norm")) {
            AddMapName(names, rest);
        }
    }
}

std::string PercentDecoded(std::string_view uri) {
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        const auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Both digits must exist and be hexadecimal, else the '%' stays as it is. "wood%20oak.png"
        // has 2 * 16 + 0 = 32, a space, and the index then skips the two digits.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

void GltfJson(Names& names, std::string_view json) {
    // Text that does not parse or exceeds the bounds gives no document and so no names.
    const std::optional<nlohmann::json> doc = core::ParseJsonDocument(json, kGltfBounds);
    if (!doc || !doc->is_object()) return;
    for (const char* list : {"buffers", "images"}) {
        const nlohmann::json* entries = core::JsonMember(*doc, list);
        if (!entries || !entries->is_array()) continue;
        for (const nlohmann::json& entry : *entries) {
            const nlohmann::json* uri = entry.is_object() ? core::JsonMember(entry, "uri") : nullptr;
            if (!uri || !uri->is_string()) continue;
            const std::string& text = uri->get_ref<const std::string&>();
            // Embedded data and web addresses name no file beside the model.
            if (text.starts_with("data:") || text.find("://") != std::string::npos) continue;
            names.Add(PercentDecoded(text));
        }
    }
}

// Reads the lowest byte first whatever the machine's byte order: 10 01 00 00 in hex gives 0x110,
// or 272. The caller must have checked that four bytes exist at `at`.
std::uint32_t Le32(std::string_view bytes, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// GLB: a 12-byte header, then chunks of length, type and data; the first is the JSON.
void Glb(Names& names, std::string_view bytes) {
    // Twenty bytes are the 12-byte header plus the first chunk's length and type. This check also
    // keeps the subtraction below from wrapping around.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return;
    const std::uint32_t length = Le32(bytes, 12);
    if (bytes.substr(16, 4) != "JSON" || length > bytes.size() - 20) return;
    GltfJson(names, bytes.substr(20, length));
}

// The explicit length of 21 keeps the zero byte in the magic; built from the literal alone, the
// view would stop before it.
constexpr std::string_view kBinaryFbxMagic = std::string_view("Kaydara FBX Binary  \0", 21);
constexpr const char* kFbxTextureNodes[] = {"RelativeFilename", "FileName", "Filename"};

// A binary FBX keeps each texture's name in a node of its own, its first
// property a string: name length, name, 'S', u32 length, text.
void BinaryFbx(Names& names, std::string_view bytes) {
    for (const char* node : kFbxTextureNodes) {
        const std::string_view name(node);
        // The search starts at 1 because the byte before each match is read.
        for (size_t at = bytes.find(name, 1); at != std::string_view::npos; at = bytes.find(name, at + 1)) {
            // The preceding byte must equal the name's length. This rejects the "Filename" inside
            // "RelativeFilename", where that byte is the letter 'e' and not 8.
            if (static_cast<unsigned char>(bytes[at - 1]) != name.size()) continue;
            const size_t property = at + name.size();
            // Five bytes are the 'S' and its 32-bit length; having them in range also keeps the
            // subtraction in the next check from wrapping.
            if (property + 5 > bytes.size() || bytes[property] != 'S') continue;
            const std::uint32_t length = Le32(bytes, property + 1);
            if (length == 0 || length > kMaxNameBytes || length > bytes.size() - property - 5) continue;
            names.Add(bytes.substr(property + 5, length));
        }
    }
}

// A text FBX: `RelativeFilename: "..\Textures\wood.png"` and `FileName: "..."`.
void TextFbx(Names& names, std::string_view text) {
    for (const char* node : kFbxTextureNodes) {
        const std::string key = std::string(node) + ":";
        // "Filename:" is found again at the end of "RelativeFilename:", which does no harm because
        // the collector drops the repeated path.
        for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
            const size_t open = text.find_first_not_of(" \t", at + key.size());
            if (open == std::string_view::npos || text[open] != '"') continue;
            // Stopping at a line break too keeps an unclosed quote from swallowing the following
            // lines.
            const size_t close = text.find_first_of("\"\n", open + 1);
            if (close == std::string_view::npos || text[close] != '"') continue;
            names.Add(text.substr(open + 1, close - open - 1));
        }
    }
}

std::string ExtensionOf(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : Lower(fileName.substr(dot));
}

}  // namespace

// The list has to match the branches of FilesNamedByModel, or a caller would skip a file that can
// be read.
bool IsModelOrMaterialFile(std::string_view fileName) {
    const std::string extension = ExtensionOf(fileName);
    for (const char* known : {".obj", ".mtl", ".gltf", ".glb", ".fbx"})
        if (extension == known) return true;
    return false;
}

std::vector<std::string> FilesNamedByModel(std::string_view fileName, std::string_view bytes) {
    const std::string extension = ExtensionOf(fileName);
    Names names;
    if (extension == ".obj") ObjOrMtl(names, bytes, false);
    else if (extension == ".mtl") ObjOrMtl(names, bytes, true);
    else if (extension == ".gltf") GltfJson(names, bytes);
    else if (extension == ".glb") Glb(names, bytes);
    else if (extension == ".fbx" && bytes.starts_with(kBinaryFbxMagic)) BinaryFbx(names, bytes);
    else if (extension == ".fbx") TextFbx(names, bytes);
    return names.Take();
}

}  // namespace zorv::asset
