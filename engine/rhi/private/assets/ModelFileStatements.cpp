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

// The bytes of a buffer the document names, read a part at a time: a binary
// glTF's binary chunk, a file beside the model, or a data URI decoded.
struct BufferBytes {
    uint64_t size = 0;
    ModelRangeReader read;
};

uint8_t Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return 0;
}

// A base64 data URI's bytes, decoded a part at a time from the document's own text.
std::optional<BufferBytes> DataUriBuffer(const std::string& uri) {
    const size_t comma = uri.find(',');
    if (comma == std::string::npos || std::string_view(uri.data(), comma).find(";base64") == std::string_view::npos)
        return std::nullopt;
    const std::string_view payload = std::string_view(uri).substr(comma + 1);
    BufferBytes buffer{DataUriBytes(uri), {}};
    buffer.read = [payload, size = buffer.size](uint64_t offset, uint64_t length) -> std::optional<asset::ByteVector> {
        if (offset > size || length > size - offset) return std::nullopt;
        asset::ByteVector out;
        out.reserve(static_cast<size_t>(length));
        for (uint64_t quad = offset / 3; out.size() < length; ++quad) {
            uint32_t bits = 0;
            for (uint64_t k = 0; k < 4; ++k) {
                const uint64_t at = 4 * quad + k;
                bits = bits << 6 | (at < payload.size() ? Base64Value(payload[at]) : 0);
            }
            for (uint64_t k = 0; k < 3 && out.size() < length; ++k)
                if (3 * quad + k >= offset) out.push_back(static_cast<uint8_t>(bits >> (16 - 8 * k)));
        }
        return out;
    };
    return buffer;
}

// An accessor's elements as they lie in a buffer the judge can read: `count` of
// them from `first`, `stride` apart, each of `component` bytes times `width`.
struct AccessorBytes {
    const BufferBytes* buffer = nullptr;
    uint64_t first = 0, count = 0, stride = 0, componentType = 0;
};

std::optional<AccessorBytes> ReadableAccessor(const json& root, const json& index, const std::vector<std::optional<BufferBytes>>& buffers,
                                              const char* wantedType, uint64_t elementBytes) {
    const json* accessors = core::JsonMember(root, "accessors");
    const json* views = core::JsonMember(root, "bufferViews");
    if (!accessors || !views || !accessors->is_array() || !views->is_array() || !index.is_number_unsigned() ||
        index.get<uint64_t>() >= accessors->size())
        return std::nullopt;
    const json& accessor = (*accessors)[index.get<size_t>()];
    AccessorBytes out;
    uint64_t view = 0, offset = 0;
    const json* type = core::JsonMember(accessor, "type");
    if (!accessor.is_object() || core::JsonMember(accessor, "sparse") || !core::JsonMember(accessor, "bufferView") ||
        !Unsigned(accessor, "bufferView", view) || !Unsigned(accessor, "componentType", out.componentType) || !type ||
        *type != wantedType || !Unsigned(accessor, "count", out.count) || out.count == 0 ||
        !Unsigned(accessor, "byteOffset", offset) || view >= views->size())
        return std::nullopt;
    const uint64_t component = out.componentType == 5126 || out.componentType == 5125 ? 4
                               : out.componentType == 5123                           ? 2
                               : out.componentType == 5121                           ? 1
                                                                                     : 0;
    if (component == 0) return std::nullopt;
    const uint64_t bytes = component * elementBytes;
    const json& bufferView = (*views)[view];
    uint64_t buffer = 0, viewOffset = 0, viewLength = 0;
    if (!bufferView.is_object() || !Unsigned(bufferView, "buffer", buffer) || !Unsigned(bufferView, "byteOffset", viewOffset) ||
        !Unsigned(bufferView, "byteLength", viewLength) || !Unsigned(bufferView, "byteStride", out.stride, bytes) ||
        out.stride < bytes || buffer >= buffers.size() || !buffers[buffer])
        return std::nullopt;
    out.buffer = &*buffers[buffer];
    // The accessor's elements inside its view, the view inside its buffer: the importer refuses others.
    const uint64_t span = (out.count - 1) * out.stride + bytes;
    if (offset > viewLength || span > viewLength - offset || viewOffset > out.buffer->size ||
        viewLength > out.buffer->size - viewOffset)
        return std::nullopt;
    out.first = viewOffset + offset;
    return out;
}

// Each element of the accessor in turn, its bytes read a part at a time; false when a part could not be read.
template <typename Each>
bool EachElement(const AccessorBytes& a, uint64_t elementBytes, Each each) {
    constexpr uint64_t kPartBytes = 1ull << 20;
    const uint64_t perPart = std::max<uint64_t>(1, kPartBytes / a.stride);
    for (uint64_t at = 0; at < a.count; at += perPart) {
        const uint64_t n = std::min(perPart, a.count - at);
        const uint64_t length = (n - 1) * a.stride + elementBytes;
        const std::optional<asset::ByteVector> part = a.buffer->read(a.first + at * a.stride, length);
        if (!part || part->size() != length) return false;
        for (uint64_t i = 0; i < n; ++i)
            if (!each(part->data() + i * a.stride)) return true;
    }
    return true;
}

// The triangles of every drawn primitive, from its positions and its indices as
// the buffers hold them, fed to the judge.
void JudgeDrawnCorners(const json& root, const std::vector<std::optional<BufferBytes>>& buffers, ModelCornerJudge& judge) {
    std::set<std::string> positioned;  // accessors whose positions were read for the bounds
    (void)EachEntry(root, "meshes", [&](const json&, const json& mesh) -> std::string {
        const json* primitives = core::JsonMember(mesh, "primitives");
        if (!primitives || !primitives->is_array()) return {};
        for (const json& primitive : *primitives) {
            uint64_t mode = 4;
            (void)Unsigned(primitive, "mode", mode, 4);
            if (mode != 4 && mode != 5 && mode != 6) continue;
            const json* attributes = core::JsonMember(primitive, "attributes");
            const json* position = attributes ? core::JsonMember(*attributes, "POSITION") : nullptr;
            const std::optional<AccessorBytes> positions =
                position ? ReadableAccessor(root, *position, buffers, "VEC3", 3) : std::nullopt;
            if (!positions || positions->componentType != 5126) {
                judge.Unjudged();
                return "unjudged";
            }
            judge.BeginMesh();
            const json* indices = core::JsonMember(primitive, "indices");
            // The n-th triangle's corners among n counted so far, as the mode names them.
            uint64_t seen = 0, a = 0, b = 0;
            const auto corner = [&](auto triangle, uint64_t c) {
                if (mode == 4 && seen % 3 == 2) triangle(a, b, c);
                else if (mode == 5 && seen >= 2) seen % 2 ? triangle(b, a, c) : triangle(a, b, c);
                else if (mode == 6 && seen >= 2) triangle(a, b, c);
                if (mode == 4) {
                    if (seen % 3 == 0) a = c;
                    else if (seen % 3 == 1) b = c;
                } else if (mode == 5) {
                    a = b;
                    b = c;
                } else if (seen == 0) {
                    a = c;
                } else {
                    b = c;
                }
                ++seen;
                return !judge.Over();
            };
            if (indices) {
                const std::optional<AccessorBytes> list = ReadableAccessor(root, *indices, buffers, "SCALAR", 1);
                if (!list || list->componentType == 5126) {
                    judge.Unjudged();
                    return "unjudged";
                }
                bool read = true;
                if (positioned.insert(position->dump()).second)
                    read = EachElement(*positions, 12, [&](const uint8_t* p) {
                        float v[3];
                        std::memcpy(v, p, sizeof(v));
                        judge.Position(v[0], v[1], v[2]);
                        return !judge.Over();
                    });
                const uint64_t bytes = list->componentType == 5125 ? 4 : list->componentType == 5123 ? 2 : 1;
                const auto triangle = [&](uint64_t x, uint64_t y, uint64_t z) { judge.Triangle(x, y, z); };
                read = read && EachElement(*list, bytes, [&](const uint8_t* p) {
                           uint32_t index = 0;
                           std::memcpy(&index, p, static_cast<size_t>(bytes));
                           return corner(triangle, index);
                       });
                if (!read) judge.Unjudged();
            } else {
                // Drawn without indices: each corner is its own vertex, and a triangle is
                // told by its positions. The last three corners are kept (a fan's first in place).
                float held[9];
                const auto slot = [mode](uint64_t k) -> size_t { return mode == 6 ? (k == 0 ? 0 : 1 + (k - 1) % 2) : k % 3; };
                const auto triangle = [&](uint64_t x, uint64_t y, uint64_t z) {
                    float corners[9];
                    std::memcpy(corners, held + 3 * slot(x), 12);
                    std::memcpy(corners + 3, held + 3 * slot(y), 12);
                    std::memcpy(corners + 6, held + 3 * slot(z), 12);
                    judge.TriangleAt(corners);
                };
                uint64_t n = 0;
                const bool read = EachElement(*positions, 12, [&](const uint8_t* p) {
                    float* v = held + 3 * slot(n);
                    std::memcpy(v, p, 12);
                    judge.Position(v[0], v[1], v[2]);
                    return corner(triangle, n++);
                });
                if (!read) judge.Unjudged();
            }
            if (judge.Over()) return "over";
        }
        return {};
    });
}

// What the judge reads: the body a binary glTF's file holds, the files `files`
// opens and the data URIs. A buffer none of those serve stays unread (nothing is judged from it).
struct JudgedBytes {
    const ModelRangeReader* file = nullptr;  // the model file, for its binary chunk
    const ModelFileOpener* files = nullptr;
};

std::vector<std::optional<BufferBytes>> ReadableBuffers(const json& root, const Container& container, const JudgedBytes& judged) {
    std::vector<std::optional<BufferBytes>> out;
    const json* buffers = core::JsonMember(root, "buffers");
    if (!buffers || !buffers->is_array()) return out;
    for (const json& buffer : *buffers) {
        std::optional<BufferBytes>& bytes = out.emplace_back();
        const json* uri = core::JsonMember(buffer, "uri");
        if (!uri) {
            if (!judged.file || container.bodyAt == 0) continue;
            const ModelRangeReader& file = *judged.file;
            bytes = BufferBytes{container.body, [&file, at = container.bodyAt, size = container.body](uint64_t offset, uint64_t n) {
                                    return offset > size || n > size - offset ? std::nullopt : file(at + offset, n);
                                }};
        } else if (uri->is_string() && uri->get_ref<const std::string&>().starts_with("data:")) {
            bytes = DataUriBuffer(uri->get_ref<const std::string&>());
        } else if (uri->is_string() && judged.files && *judged.files) {
            if (std::optional<ModelFile> file = (*judged.files)(DecodeModelUri(uri->get_ref<const std::string&>())))
                bytes = BufferBytes{file->size, std::move(file->read)};
        }
    }
    return out;
}

std::string CheckDocument(const json& root, const Container& container, ModelStatements& out, const JudgedBytes& judged) {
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
            if (position && flat.count(key(*position))) flatTriangles += drawn;
        }
        return {};
    });
    if (!why.empty()) return why;
    if (vertices > kMaxModelVertices)
        return "it states " + Count(vertices) + " vertices, over the bound of " + Count(kMaxModelVertices) + " for a model";
    if (triangles > kMaxModelTriangles)
        return "it states " + Count(triangles) + " triangles, over the bound of " + Count(kMaxModelTriangles) + " for a model";
    out.vertices = vertices;
    out.triangles = triangles;
    // Read, joined and built into meshlets and a collider, they would still cover nothing.
    if (triangles > 0 && flatTriangles == triangles)
        return "its " + Count(triangles) + " triangles have no area: its positions' stated bounds (min and max) lie on "
               "one point or one line, so there is nothing to draw";
    // Bounds that state more than the positions hold, and indices that name the
    // same few triangles: the positions and the indices themselves are looked
    // at, a part at a time, before the file is read whole.
    if (triangles == 0 || (!judged.file && !judged.files)) return {};
    const std::vector<std::optional<BufferBytes>> buffers = ReadableBuffers(root, container, judged);
    ModelCornerJudge judge;
    JudgeDrawnCorners(root, buffers, judge);
    if (judge.Verdict() == ModelCornerJudge::Kind::NoArea)
        return "its " + Count(triangles) + " triangles have no area: its positions lie on one point or one line, "
               "whatever its stated bounds (min and max) say, so there is nothing to draw";
    return judge.Refusal();
}

// The document's statements, once its text is known.
void CheckJson(const Container& container, ModelStatements& out, const JudgedBytes& judged) {
    std::string why;
    const std::optional<json> root = core::ParseJsonDocument(container.json, kGltfDocumentBounds, &why);
    // The importer says what is wrong with text that is not JSON; a bound is said here.
    if (!root) {
        if (!core::IsJsonSyntaxError(why)) out.refusal = "its JSON " + why;
        return;
    }
    if (root->is_object()) out.refusal = CheckDocument(*root, container, out, judged);
    if (!out.refusal.empty()) out.externalBuffers.clear();
}

ModelBytes WholeFile(std::span<const uint8_t> bytes) {
    return {bytes.size(), [bytes](uint64_t at, uint64_t n) -> std::optional<std::string_view> {
                return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, n);
            }};
}

}  // namespace

ModelStatements CheckModelStatements(const std::string& path, std::span<const uint8_t> bytes, bool containerOnly,
                                     const ModelFileOpener& files) {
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
    const ModelRangeReader whole = [bytes](uint64_t at, uint64_t n) -> std::optional<asset::ByteVector> {
        if (at > bytes.size() || n > bytes.size() - at) return std::nullopt;
        return asset::ByteVector(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    };
    CheckJson(container, out, {&whole, &files});
    return out;
}

ModelStatements CheckBinaryModelHead(uint64_t fileBytes, const ModelRangeReader& read, const ModelFileOpener& files) {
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
    // The corners are looked at a part at a time, each let go for the next.
    if (out.refusal.empty()) CheckJson(container, out, {&read, &files});
    return out;
}

}  // namespace zorv::rhi
