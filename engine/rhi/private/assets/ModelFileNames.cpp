/*
 * Turns the ways model files spell the names of other files into plain names. URIs have their
 * percent escapes decoded, and a material library is rewritten line by line so that each map
 * statement holds just its keyword and file name. The rewrite finds map lines with
 * IsMaterialMapKeyword(), respells the keyword and lets MaterialMapFileName() drop the options;
 * every other line passes through byte for byte.
 */
#include "rhi/assets/ModelFileNames.h"

#include <array>
#include <charconv>
#include <utility>

namespace zorv::rhi {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next blank-separated word at `at`, which moves past it; empty at the end.
std::string_view NextWord(std::string_view text, size_t& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    return text.substr(start, at - start);
}

bool IsNumber(std::string_view word) {
    double value = 0;
    // The parse must use up the whole word: in "2.png" it stops at the 'p', so that word counts as
    // a name and not a number.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// The map options and how many values each takes; -o, -s and -t take one to three numbers.
constexpr std::array<std::pair<std::string_view, int>, 13> kMapOptions{{{"-blendu", 1},
                                                                       {"-blendv", 1},
                                                                       {"-bm", 1},
                                                                       {"-boost", 1},
                                                                       {"-cc", 1},
                                                                       {"-clamp", 1},
                                                                       {"-imfchan", 1},
                                                                       {"-mm", 2},
                                                                       {"-texres", 1},
                                                                       {"-type", 1},
                                                                       {"-o", -3},
                                                                       {"-s", -3},
                                                                       {"-t", -3}}};

}  // namespace

// Each escape becomes one byte: "a%20b" gives 2 * 16 + 0 = 32, hence "a b". A '%' without two hex
// digits after it is kept as it stands, and '+' is not turned into a space.
std::string DecodeModelUri(std::string_view uri) {
    std::string out;
    out.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            const int high = HexValue(uri[i + 1]);
            const int low = HexValue(uri[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(uri[i]);
    }
    return out;
}

// Skips known options with their values from the left, then takes all that remains as the name.
// For "-s 2 2 -bm 0.5 old wood.png", -s takes 2 and 2 and stops at -bm, -bm takes 0.5, and "old
// wood.png" is returned.
std::string MaterialMapFileName(std::string_view text) {
    size_t at = 0;
    while (true) {
        size_t after = at;
        const std::string_view word = NextWord(text, after);
        // Text that is blank, or runs out after its options, yields an empty name.
        if (word.empty()) return {};
        int values = 0;
        for (const auto& [option, count] : kMapOptions)
            if (word == option) values = count;
        // A name may begin with '-' too: only a known option is skipped.
        if (values == 0) break;
        // Only now does the position move past the word; on the break above it still stands before
        // the name.
        at = after;
        for (int taken = 0; taken < (values < 0 ? -values : values); ++taken) {
            size_t next = at;
            const std::string_view value = NextWord(text, next);
            // A negative count is an upper limit: the first value is taken unchecked, later ones
            // only while they are numbers, so the file name is not swallowed. Options with a fixed
            // count take their values whatever they look like.
            if (value.empty() || (values < 0 && taken > 0 && !IsNumber(value))) break;
            at = next;
        }
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
    // Only the ends are trimmed, so blanks inside a file name survive.
    size_t end = text.size();
    while (end > at && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(at, end - at));
}

bool IsMaterialMapKeyword(std::string_view keyword) {
    std::string k(keyword);
    for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return k.starts_with("map_") || k == "bump" || k == "disp" || k == "decal" || k == "refl" || k == "norm";
}

namespace {
// A map keyword as the importer reads it: the format's keywords are any case,
// while the importer knows them by their usual spelling (MAP_KD is map_Kd).
std::string UsualMapKeyword(std::string_view keyword) {
    std::string k(keyword);
    for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    static constexpr std::pair<std::string_view, std::string_view> kUsual[] = {
        {"map_ka", "map_Ka"}, {"map_kd", "map_Kd"}, {"map_ks", "map_Ks"}, {"map_ke", "map_Ke"}, {"map_kn", "map_Kn"},
        {"map_ns", "map_Ns"}, {"map_pr", "map_Pr"}, {"map_pm", "map_Pm"}, {"map_ps", "map_Ps"}};
    for (const auto& [lower, usual] : kUsual)
        if (k == lower) return std::string(usual);
    // A keyword outside the table comes back in lower case, such as "bump" for "Bump".
    return k;
}
}  // namespace

std::string WithPlainMaterialMaps(std::string_view library) {
    std::string out;
    out.reserve(library.size());
    for (size_t at = 0; at < library.size();) {
        size_t end = library.find('\n', at);
        // The line keeps its newline, so copied lines are unchanged; the last one may have none.
        end = end == std::string_view::npos ? library.size() : end + 1;
        const std::string_view line = library.substr(at, end - at);
        at = end;
        size_t start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        size_t wordEnd = start;
        while (wordEnd < line.size() && !IsBlank(line[wordEnd]) && line[wordEnd] != '\r' && line[wordEnd] != '\n') ++wordEnd;
        // Blank lines, other statements and a keyword that ends the text with nothing after it are
        // copied as they are.
        if (wordEnd == start || wordEnd == line.size() || !IsMaterialMapKeyword(line.substr(start, wordEnd - start))) {
            out.append(line);
            continue;
        }
        std::string_view rest = line.substr(wordEnd);
        while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
        out.append(line.substr(0, start));
        out += UsualMapKeyword(line.substr(start, wordEnd - start));
        out += ' ';
        out += MaterialMapFileName(rest);
        // A rewritten line ends in a bare newline, even if it had a carriage return or was an
        // unterminated last line.
        out += '\n';
    }
    return out;
}

bool NamesFilesAsUris(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    // A separator after the last dot means the dot belongs to a folder, as in "set.gltf/wood", so
    // the file itself has no extension.
    if (dot == std::string_view::npos || path.find_first_of("/\\", dot) != std::string_view::npos) return false;
    std::string extension(path.substr(dot));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".gltf" || extension == ".glb";
}

}  // namespace zorv::rhi
