#include "rhi/private/assets/ModelFileStatements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <limits>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "rhi/assets/ModelFileNames.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::rhi {

namespace {

using nlohmann::json;

constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

uint32_t ReadU32(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

std::string Count(uint64_t n) { return std::to_string(n); }

// The binary container's JSON text and the length of its binary body, or the cause it is refused.
struct Container {
    std::string_view json;
    uint64_t body = 0;
    uint64_t bodyAt = 0;  // where a binary glTF 2.0's binary chunk starts in the file; 0 when it has none
    bool binary = false;
};

// A model file as the container walk sees it: its size and the bytes at a place.
struct ModelBytes {
    uint64_t size = 0;
    // `n` bytes from `at`, which lie in the file; empty when they could not be read.
    std::function<std::optional<std::string_view>(uint64_t at, uint64_t n)> at;
};

// Walks the container's chunks, at most `maxChunks` of them.
std::string ReadContainer(const ModelBytes& file, Container& out, uint64_t maxChunks) {
    const std::string size = Count(file.size);
    const std::string unread = "it could not be read";
    if (file.size < 12) return "its binary glTF header is cut short (the file holds " + size + " bytes)";
    const std::optional<std::string_view> header = file.at(0, file.size < 20 ? 12 : 20);
    if (!header) return unread;
    const uint32_t version = ReadU32(*header, 4);
    const uint64_t length = ReadU32(*header, 8);
    out.binary = true;
    if (version == 1) {
        // Its reader goes by the file's own size, not the length the header states.
        if (file.size < 20) return "its binary glTF 1.0 header is cut short (the file holds " + size + " bytes)";
        const uint64_t content = ReadU32(*header, 12);
        if (content > file.size - 20)
            return "its JSON part states " + Count(content) + " bytes, but only " + Count(file.size - 20) +
                   " follow the header";
        const std::optional<std::string_view> json = file.at(20, content);
        if (!json) return unread;
        out.json = *json;
        out.body = file.size - 20 - content;
        return {};
    }
    if (length > file.size)
        return "its binary glTF header states " + Count(length) + " bytes, but the file holds " + size;
    bool first = true;
    for (uint64_t at = 12, walked = 0; at < length && walked < maxChunks; ++walked) {
        if (length - at < 8) return "its last chunk header is cut short at byte " + Count(at);
        const std::optional<std::string_view> chunkHeader = file.at(at, 8);
        if (!chunkHeader) return unread;
        const uint64_t chunk = ReadU32(*chunkHeader, 0);
        const uint32_t type = ReadU32(*chunkHeader, 4);
        if (chunk > length - at - 8)
            return "a chunk at byte " + Count(at) + " states " + Count(chunk) + " bytes, but only " +
                   Count(length - at - 8) + " follow it in the file";
        if (first && type != kJsonChunk) return "its first chunk is not its JSON";
        if (first) {
            const std::optional<std::string_view> json = file.at(at + 8, chunk);
            if (!json) return unread;
            out.json = *json;
        } else if (type == kBinChunk && out.body == 0) {
            out.body = chunk;
            out.bodyAt = at + 8;
        }
        first = false;
        at += 8 + chunk;
    }
    if (first) return "it holds no JSON chunk";
    return {};
}

// An unsigned member that may be absent (then `fallback`); false for anything else.
bool Unsigned(const json& object, const char* key, uint64_t& out, uint64_t fallback = 0) {
    out = fallback;
    const json* value = core::JsonMember(object, key);
    if (!value) return true;
    if (value->is_number_unsigned()) {
        out = value->get<uint64_t>();
        return true;
    }
    // Some exporters write whole numbers as reals.
    if (!value->is_number_float()) return false;
    const double real = value->get<double>();
    if (!(real >= 0 && real <= 9.0e15 && real == std::floor(real))) return false;
    out = static_cast<uint64_t>(real);
    return true;
}

// How many bytes a data URI holds once decoded.
uint64_t DataUriBytes(const std::string& uri) {
    const size_t comma = uri.find(',');
    if (comma == std::string::npos) return 0;
    const std::string_view head(uri.data(), comma);
    const uint64_t payload = uri.size() - comma - 1;
    if (head.find(";base64") == std::string_view::npos) return payload;
    uint64_t padding = 0;
    for (size_t i = uri.size(); i > comma + 1 && uri[i - 1] == '=' && padding < 2; --i) ++padding;
    return payload / 4 * 3 + (payload % 4 > 1 ? payload % 4 - 1 : 0) - (payload % 4 == 0 ? padding : 0);
}

std::string Named(const char* what, const json& id) {
    return std::string(what) + " " + (id.is_string() ? "'" + id.get<std::string>() + "'" : id.dump());
}

// Walks a collection (array or id-keyed object) with each entry's id.
template <typename Visit>
std::string EachEntry(const json& root, const char* collection, Visit visit) {
    const json* list = core::JsonMember(root, collection);
    if (!list) return {};
    if (list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i)
            if (std::string why = visit(json(i), (*list)[i]); !why.empty()) return why;
    } else if (list->is_object()) {
        for (auto it = list->begin(); it != list->end(); ++it)
            if (std::string why = visit(json(it.key()), it.value()); !why.empty()) return why;
    }
    return {};
}

// Positions whose stated bounds span at most one axis (a point, a line): no
// triangle made of them has area. Unknown bounds span everything.
bool StatesNoArea(const json& accessor) {
    const json* min = core::JsonMember(accessor, "min");
    const json* max = core::JsonMember(accessor, "max");
    if (!min || !max || !min->is_array() || !max->is_array() || min->size() != 3 || max->size() != 3) return false;
    int spanned = 0;
    for (size_t axis = 0; axis < 3; ++axis) {
        if (!(*min)[axis].is_number() || !(*max)[axis].is_number()) return false;
        const double low = (*min)[axis].get<double>(), high = (*max)[axis].get<double>();
        if (!std::isfinite(low) || !std::isfinite(high)) return false;
        if (high != low) ++spanned;
    }
    return spanned <= 1;
}

// Whether the float positions of accessor `index`, kept in a binary glTF's
// binary chunk, all lie on one point or one line, read from the file a part at
// a time and stopping at the first that spreads over two axes. False when the
// accessor's bytes are not such positions in that chunk (nothing is judged).
bool PositionsHaveNoArea(const json& root, const json& index, const Container& container, const ModelBytes& file) {
    const json* accessors = core::JsonMember(root, "accessors");
    const json* views = core::JsonMember(root, "bufferViews");
    const json* buffers = core::JsonMember(root, "buffers");
    if (!accessors || !views || !buffers || !accessors->is_array() || !views->is_array() || !buffers->is_array() ||
        !index.is_number_unsigned() || index.get<uint64_t>() >= accessors->size() || container.bodyAt == 0)
        return false;
    const json& accessor = (*accessors)[index.get<size_t>()];
    uint64_t view = 0, component = 0, count = 0, offset = 0;
    const json* type = core::JsonMember(accessor, "type");
    if (!accessor.is_object() || core::JsonMember(accessor, "sparse") || !core::JsonMember(accessor, "bufferView") ||
        !Unsigned(accessor, "bufferView", view) || !Unsigned(accessor, "componentType", component) || component != 5126 ||
        !type || *type != "VEC3" || !Unsigned(accessor, "count", count) || count == 0 ||
        !Unsigned(accessor, "byteOffset", offset) || view >= views->size())
        return false;
    const json& bufferView = (*views)[view];
    uint64_t buffer = 0, viewOffset = 0, viewLength = 0, stride = 0;
    if (!bufferView.is_object() || !Unsigned(bufferView, "buffer", buffer) || buffer != 0 ||
        !Unsigned(bufferView, "byteOffset", viewOffset) || !Unsigned(bufferView, "byteLength", viewLength) ||
        !Unsigned(bufferView, "byteStride", stride, 12) || stride < 12 || buffer >= buffers->size() ||
        core::JsonMember((*buffers)[buffer], "uri"))
        return false;
    // The accessor's elements inside its view, the view inside the binary chunk: the importer refuses others.
    const uint64_t span = (count - 1) * stride + 12;
    if (offset > viewLength || span > viewLength - offset || viewOffset > container.body ||
        viewLength > container.body - viewOffset)
        return false;
    const uint64_t first = container.bodyAt + viewOffset + offset;
    constexpr uint64_t kPartBytes = 1ull << 20;
    const uint64_t perPart = std::max<uint64_t>(1, kPartBytes / stride);
    float low[3], high[3];
    bool seen = false;
    for (uint64_t at = 0; at < count; at += perPart) {
        const uint64_t n = std::min(perPart, count - at);
        const std::optional<std::string_view> part = file.at(first + at * stride, (n - 1) * stride + 12);
        if (!part) return false;
        for (uint64_t i = 0; i < n; ++i) {
            float p[3];
            std::memcpy(p, part->data() + i * stride, sizeof(p));
            for (int axis = 0; axis < 3; ++axis) {
                if (!std::isfinite(p[axis])) return false;  // said by the load, as a value it cannot draw
                low[axis] = seen ? std::min(low[axis], p[axis]) : p[axis];
                high[axis] = seen ? std::max(high[axis], p[axis]) : p[axis];
            }
            seen = true;
        }
        int spanned = 0;
        for (int axis = 0; axis < 3; ++axis) spanned += high[axis] != low[axis] ? 1 : 0;
        if (spanned > 1) return false;
    }
    return seen;
}

std::string CheckDocument(const json& root, const Container& container, ModelStatements& out, const ModelBytes* file) {
    std::map<std::string, uint64_t> bufferBytes;
    const auto key = [](const json& id) { return id.dump(); };
    std::string why = EachEntry(root, "buffers", [&](const json& id, const json& buffer) -> std::string {
        uint64_t stated = 0;
        if (!buffer.is_object() || !Unsigned(buffer, "byteLength", stated)) return Named("buffer", id) + " states no length";
        bufferBytes[key(id)] = stated;
        const json* uri = core::JsonMember(buffer, "uri");
        const bool body = !uri || (id.is_string() && id.get<std::string>() == "binary_glTF");
        // A binary glTF 1.0 body is read at the length the file gives it, whatever its buffer states.
        if (body && id.is_string()) return {};
        if (body || (uri->is_string() && uri->get_ref<const std::string&>().starts_with("data:"))) {
            const uint64_t held = body ? (container.binary ? container.body : 0) : DataUriBytes(uri->get<std::string>());
            if (stated > held)
                return Named("buffer", id) + " states " + Count(stated) + " bytes, but the file holds " + Count(held) + " for it";
        } else if (uri->is_string()) {
            // Keyed as the file is asked for: its name beside the model, written normal.
            const std::string name = DecodeModelUri(uri->get_ref<const std::string&>());
            out.externalBuffers[std::filesystem::path(name).lexically_normal().generic_string()] = stated;
        }
        return {};
    });
    if (!why.empty()) return why;
    // The importer checks each accessor it reads against its view and buffer before it allocates;
    // what it would allocate from a count that its bytes do hold is bounded here.
    std::map<std::string, uint64_t> counts;
    std::set<std::string> flat;
    why = EachEntry(root, "accessors", [&](const json& id, const json& accessor) -> std::string {
        uint64_t count = 0;
        if (!accessor.is_object() || !Unsigned(accessor, "count", count)) return Named("accessor", id) + " states no usable count";
        if (count > kMaxModelAccessorElements)
            return Named("accessor", id) + " states " + Count(count) + " elements, over the bound of " +
                   Count(kMaxModelAccessorElements) + " for a model";
        counts[key(id)] = count;
        if (StatesNoArea(accessor)) flat.insert(key(id));
        return {};
    });
    if (!why.empty()) return why;
    uint64_t vertices = 0, triangles = 0, flatTriangles = 0;
    std::vector<json> unjudged;  // the positions of drawn triangles their statements do not say are flat
    bool unpositioned = false;   // drawn triangles with no positions of their own: nothing is judged
    why = EachEntry(root, "meshes", [&](const json&, const json& mesh) -> std::string {
        const json* primitives = core::JsonMember(mesh, "primitives");
        if (!primitives || !primitives->is_array()) return {};
        for (const json& primitive : *primitives) {
            const json* attributes = core::JsonMember(primitive, "attributes");
            const json* position = attributes ? core::JsonMember(*attributes, "POSITION") : nullptr;
            const auto positions = position ? counts.find(key(*position)) : counts.end();
            const uint64_t corners = positions == counts.end() ? 0 : positions->second;
            const json* indices = core::JsonMember(primitive, "indices");
            const auto indexed = indices ? counts.find(key(*indices)) : counts.end();
            const uint64_t n = indexed == counts.end() ? corners : indexed->second;
            uint64_t mode = 4;
            (void)Unsigned(primitive, "mode", mode, 4);
            vertices += corners;
            const uint64_t drawn = mode == 4 ? n / 3 : (mode == 5 || mode == 6) && n >= 3 ? n - 2 : 0;
            triangles += drawn;
            if (position && flat.count(key(*position))) {
                flatTriangles += drawn;
            } else if (position && drawn > 0 && std::find(unjudged.begin(), unjudged.end(), *position) == unjudged.end()) {
                unjudged.push_back(*position);
            } else if (!position && drawn > 0) {
                unpositioned = true;
            }
        }
        return {};
    });
    if (!why.empty()) return why;
    if (vertices > kMaxModelVertices)
        return "it states " + Count(vertices) + " vertices, over the bound of " + Count(kMaxModelVertices) + " for a model";
    if (triangles > kMaxModelTriangles)
        return "it states " + Count(triangles) + " triangles, over the bound of " + Count(kMaxModelTriangles) + " for a model";
    // Read, joined and built into meshlets and a collider, they would still cover nothing.
    if (triangles > 0 && flatTriangles == triangles)
        return "its " + Count(triangles) + " triangles have no area: its positions' stated bounds (min and max) lie on "
               "one point or one line, so there is nothing to draw";
    // Bounds that state more than the positions hold: the positions themselves are
    // looked at, a part at a time, before the file is read whole.
    if (file && triangles > 0 && !unjudged.empty() && !unpositioned &&
        std::all_of(unjudged.begin(), unjudged.end(),
                    [&](const json& position) { return PositionsHaveNoArea(root, position, container, *file); }))
        return "its " + Count(triangles) + " triangles have no area: its positions lie on one point or one line, "
               "whatever its stated bounds (min and max) say, so there is nothing to draw";
    return {};
}

// The document's statements, once its text is known.
void CheckJson(const Container& container, ModelStatements& out, const ModelBytes* file = nullptr) {
    std::string why;
    const std::optional<json> root = core::ParseJsonDocument(container.json, kGltfDocumentBounds, &why);
    // The importer says what is wrong with text that is not JSON; a bound is said here.
    if (!root) {
        if (!core::IsJsonSyntaxError(why)) out.refusal = "its JSON " + why;
        return;
    }
    if (root->is_object()) out.refusal = CheckDocument(*root, container, out, file);
    if (!out.refusal.empty()) out.externalBuffers.clear();
}

ModelBytes WholeFile(std::span<const uint8_t> bytes) {
    return {bytes.size(), [bytes](uint64_t at, uint64_t n) -> std::optional<std::string_view> {
                return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, n);
            }};
}

}  // namespace

ModelStatements CheckModelStatements(const std::string& path, std::span<const uint8_t> bytes, bool containerOnly) {
    ModelStatements out;
    Container container;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        out.refusal = ReadContainer(WholeFile(bytes), container, ~0ull);
        if (!out.refusal.empty() || containerOnly) return out;
    } else if (NamesFilesAsUris(path)) {
        container.json = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        return out;
    }
    CheckJson(container, out);
    return out;
}

ModelStatements CheckBinaryModelHead(uint64_t fileBytes, const ModelRangeReader& read) {
    ModelStatements out;
    // What was read stays while the walk and the parse look at it.
    std::deque<asset::ByteVector> parts;
    const ModelBytes file{fileBytes, [&](uint64_t at, uint64_t n) -> std::optional<std::string_view> {
                              std::optional<asset::ByteVector> part = read(at, n);
                              if (!part || part->size() != n) return std::nullopt;
                              parts.push_back(std::move(*part));
                              return std::string_view(reinterpret_cast<const char*>(parts.back().data()), n);
                          }};
    // The importer reads the JSON chunk and the binary one after it.
    Container container;
    out.refusal = ReadContainer(file, container, 2);
    // The positions are looked at a part at a time, each let go for the next.
    asset::ByteVector last;
    const ModelBytes positions{fileBytes, [&](uint64_t at, uint64_t n) -> std::optional<std::string_view> {
                                   std::optional<asset::ByteVector> part = read(at, n);
                                   if (!part || part->size() != n) return std::nullopt;
                                   last = std::move(*part);
                                   return std::string_view(reinterpret_cast<const char*>(last.data()), n);
                               }};
    if (out.refusal.empty()) CheckJson(container, out, &positions);
    return out;
}

}  // namespace zorv::rhi
