/*
 * Turns a ModelData into one flat byte array and back. SerializeModel appends the fields through
 * ZmshWriter: four magic bytes, the version, then the source path, materials, meshes, an optional
 * skeleton and the clips. DeserializeModel checks magic and version, lets ReadBody pull the same
 * fields in the same order through ZmshReader, then has CheckIndices test references between them.
 * There are no tags or offsets, so a field is known only by its place: writer and reader must
 * change together, along with kZmshVersion.
 */
#include "rhi/assets/ZmshFormat.h"

#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "core/Log.h"

namespace zorv::rhi {

static_assert(std::endian::native == std::endian::little, "ZMSH arrays are copied as they lie in memory");

namespace {

// Appends to one growing buffer and has no failure result. Take moves the buffer out, so it is the
// last call on a writer.
class ZmshWriter {
public:
    ZmshWriter() { m_bytes.reserve(1024); }

    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    void F32(float v) { Bytes(&v, 4); }
    void Vec4(const glm::vec4& v) { Bytes(&v, 16); }
    // A 32-bit byte length, then the characters without a terminator: "abc" takes 7 bytes, an
    // empty string 4.
    void String(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    // An element count, then the elements as they lie in memory, padding included. T must be
    // trivially copyable, and changing its layout changes the file format even though no line here
    // changes.
    template <typename T>
    void Array(const std::vector<T>& v) {
        U32(static_cast<uint32_t>(v.size()));
        Bytes(v.data(), v.size() * sizeof(T));
    }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Walks a borrowed buffer, which must outlive the reader. Each read compares its size with m_left
// before it touches memory. Bytes consumes nothing when it fails, but String, Count and Array may
// already have taken their count, so a caller has to stop at the first false.
class ZmshReader {
public:
    ZmshReader(const uint8_t* data, size_t size) : m_cursor(data), m_left(size) {}

    size_t Left() const { return m_left; }
    bool Bytes(void* out, size_t size) {
        if (size > m_left) return false;
        // An empty vector may hand in a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (size) std::memcpy(out, m_cursor, size);
        m_cursor += size;
        m_left -= size;
        return true;
    }
    bool U8(uint8_t& v) { return Bytes(&v, 1); }
    bool U32(uint32_t& v) { return Bytes(&v, 4); }
    bool F32(float& v) { return Bytes(&v, 4); }
    bool Vec4(glm::vec4& v) { return Bytes(&v, 16); }
    bool String(std::string& s) {
        uint32_t n = 0;
        // U32 has already taken its four bytes off m_left, so n is compared with exactly what
        // follows the length.
        if (!U32(n) || n > m_left) return false;
        s.assign(reinterpret_cast<const char*>(m_cursor), n);
        m_cursor += n;
        m_left -= n;
        return true;
    }
    // A count that must not exceed `max` and whose records of at least
    // `minRecord` bytes each must fit in what is left.
    bool Count(uint32_t& n, uint32_t max, size_t minRecord) {
        if (!U32(n) || n > max) return false;
        // Multiplied in 64 bits: 0x10000000 records of 16 bytes come to 2^32, which would wrap to
        // 0 in 32 bits and pass.
        return static_cast<uint64_t>(n) * minRecord <= m_left;
    }
    // Count runs before the resize, so a damaged count is refused before memory is allocated for
    // it. It tests the full size of the elements, so the Bytes call after it has enough left.
    template <typename T>
    bool Array(std::vector<T>& v, uint32_t max) {
        uint32_t n = 0;
        if (!Count(n, max, sizeof(T))) return false;
        v.resize(n);
        return Bytes(v.data(), static_cast<size_t>(n) * sizeof(T));
    }

private:
    const uint8_t* m_cursor;
    size_t m_left;
};

// Smallest encodings of the variable records, used to bound counts before allocating.
constexpr size_t kMinMaterialBytes = 4 + 16 + 4 + 4 + 4 + 4 + 4;
// Name length, material index, skinned flag, vertex count and index count with everything empty:
// 17 bytes, so a count of 1000 meshes needs at least 17000 bytes left. These sums follow the
// fields ReadBody reads; one that is too large would refuse valid files.
constexpr size_t kMinMeshBytes = 4 + 4 + 1 + 4 + 4;
constexpr size_t kMinClipBytes = 4 + 4 + 4 + 4;
constexpr size_t kMinChannelBytes = 4 + 4;
constexpr size_t kMinCurveBytes = 4 + 4;

// Reads what follows the version. Each failure sets `why` and yields false through the comma
// operator, leaving `m` partly filled for the caller to discard.
bool ReadBody(ZmshReader& r, ModelData& m, uint8_t& hasSkeleton, std::string& why) {
    uint32_t count = 0;
    if (!r.String(m.sourcePath) || !r.U8(hasSkeleton)) return why = "truncated header", false;

    if (!r.Count(count, kZmshMaxMaterials, kMinMaterialBytes)) return why = "bad material count", false;
    m.materials.resize(count);
    for (ModelMaterial& mat : m.materials) {
        if (!r.String(mat.name) || !r.Vec4(mat.baseColor) || !r.F32(mat.metallic) || !r.F32(mat.roughness) ||
            !r.String(mat.albedoTexture) || !r.String(mat.normalTexture) || !r.String(mat.metallicRoughnessTexture))
            return why = "truncated material", false;
    }

    if (!r.Count(count, kZmshMaxMeshes, kMinMeshBytes)) return why = "bad mesh count", false;
    m.meshes.resize(count);
    for (ModelMesh& mesh : m.meshes) {
        uint8_t skinned = 0;
        if (!r.String(mesh.name) || !r.U32(mesh.materialIndex) || !r.U8(skinned))
            return why = "truncated mesh", false;
        mesh.skinned = skinned != 0;
        if (!r.Array(mesh.mesh.vertices, kZmshMaxElements) || !r.Array(mesh.mesh.indices, kZmshMaxElements))
            return why = "truncated or oversized mesh arrays", false;
    }

    if (hasSkeleton) {
        uint32_t bones = 0;
        // The bones go straight into the skeleton's own storage, which is not resized here, so the
        // bound has to be checked before the two reads below.
        if (!r.U32(bones) || bones > kMaxBones) return why = "bad bone count", false;
        if (!r.Bytes(m.skeleton.bones, static_cast<size_t>(bones) * sizeof(Bone)) ||
            !r.Bytes(m.skeleton.inverseBindMatrices, static_cast<size_t>(bones) * sizeof(glm::mat4)))
            return why = "truncated skeleton", false;
        m.skeleton.boneCount = bones;
        // Names are fixed 64-byte fields: whatever was stored, they end in a NUL here.
        for (uint32_t i = 0; i < bones; ++i) m.skeleton.bones[i].name[sizeof(Bone::name) - 1] = '\0';
    }

    if (!r.Count(count, kZmshMaxClips, kMinClipBytes)) return why = "bad clip count", false;
    m.clips.resize(count);
    for (AnimationClip& clip : m.clips) {
        uint32_t channels = 0, curves = 0;
        if (!r.String(clip.name) || !r.F32(clip.duration) || !r.Count(channels, kZmshMaxChannels, kMinChannelBytes))
            return why = "truncated clip or bad channel count", false;
        // The resize comes only after Count has tied the number to the bytes left, as for the
        // other lists of variable-size records.
        clip.channels.resize(channels);
        for (AnimationChannel& ch : clip.channels) {
            if (!r.U32(ch.boneIndex) || !r.Array(ch.keys, kZmshMaxElements)) return why = "truncated channel", false;
        }
        if (!r.Count(curves, kZmshMaxCurves, kMinCurveBytes)) return why = "bad curve count", false;
        clip.curves.resize(curves);
        for (AnimationCurve& curve : clip.curves) {
            if (!r.U32(curve.id) || !r.Array(curve.points, kZmshMaxElements)) return why = "truncated curve", false;
        }
    }
    return true;
}

// Every index the engine follows without checking again must be in range.
bool CheckIndices(const ModelData& m, std::string& why) {
    const uint32_t bones = m.skeleton.boneCount;
    for (uint32_t b = 0; b < bones; ++b) {
        const int32_t parent = m.skeleton.bones[b].parent;
        // The cast keeps the comparison signed; against an unsigned count a parent of -1 would
        // turn into a huge number and be refused. With 3 bones, -1 to 2 pass.
        if (parent < -1 || parent >= static_cast<int32_t>(bones))
            return why = fmt::format("bone {} has parent {} outside [-1, {})", b, parent, bones), false;
    }
    // Unused influence slots hold index 0, so a model without bones allows only 0.
    const uint32_t boneLimit = bones > 0 ? bones : 1;
    for (size_t i = 0; i < m.meshes.size(); ++i) {
        const MeshData& mesh = m.meshes[i].mesh;
        // An empty index list passes, since 0 is a multiple of 3.
        if (mesh.indices.size() % 3 != 0)
            return why = fmt::format("mesh {} has {} indices, not whole triangles", i, mesh.indices.size()), false;
        const size_t vertexCount = mesh.vertices.size();
        for (uint32_t index : mesh.indices)
            if (index >= vertexCount)
                return why = fmt::format("mesh {} index {} not below vertex count {}", i, index, vertexCount), false;
        // Checked for meshes not marked as skinned too, as the indices are stored in every vertex.
        for (size_t v = 0; v < vertexCount; ++v) {
            const glm::uvec4& bi = mesh.vertices[v].boneIndices;
            for (int k = 0; k < 4; ++k)
                if (bi[k] >= boneLimit)
                    return why = fmt::format("mesh {} vertex {} bone index {} not below {}", i, v, bi[k], boneLimit), false;
        }
    }
    // Compared with the real bone count, not boneLimit: a channel has to name an existing bone, so
    // a model without bones can have clips but no channels in them.
    for (size_t c = 0; c < m.clips.size(); ++c) {
        for (const AnimationChannel& ch : m.clips[c].channels)
            if (ch.boneIndex >= bones)
                return why = fmt::format("clip {} channel bone {} not below bone count {}", c, ch.boneIndex, bones), false;
    }
    return true;
}

}  // namespace

// Writes the layout ReadBody expects. `loaded` is not stored; DeserializeModel sets it itself.
std::vector<uint8_t> SerializeModel(const ModelData& model) {
    ZmshWriter w;
    w.Bytes("ZMSH", 4);
    w.U32(kZmshVersion);
    w.String(model.sourcePath);
    w.U8(model.hasSkeleton ? 1 : 0);
    w.U32(static_cast<uint32_t>(model.materials.size()));
    for (const ModelMaterial& mat : model.materials) {
        w.String(mat.name);
        w.Vec4(mat.baseColor);
        w.F32(mat.metallic);
        w.F32(mat.roughness);
        w.String(mat.albedoTexture);
        w.String(mat.normalTexture);
        w.String(mat.metallicRoughnessTexture);
    }
    w.U32(static_cast<uint32_t>(model.meshes.size()));
    for (const ModelMesh& mesh : model.meshes) {
        w.String(mesh.name);
        w.U32(mesh.materialIndex);
        w.U8(mesh.skinned ? 1 : 0);
        w.Array(mesh.mesh.vertices);
        w.Array(mesh.mesh.indices);
    }
    if (model.hasSkeleton) {
        // The reader refuses more than kMaxBones, so the count is capped before it is written and
        // the same capped count sizes both arrays.
        const uint32_t bones = model.skeleton.boneCount < kMaxBones ? model.skeleton.boneCount : kMaxBones;
        w.U32(bones);
        w.Bytes(model.skeleton.bones, static_cast<size_t>(bones) * sizeof(Bone));
        w.Bytes(model.skeleton.inverseBindMatrices, static_cast<size_t>(bones) * sizeof(glm::mat4));
    }
    w.U32(static_cast<uint32_t>(model.clips.size()));
    for (const AnimationClip& clip : model.clips) {
        w.String(clip.name);
        w.F32(clip.duration);
        w.U32(static_cast<uint32_t>(clip.channels.size()));
        for (const AnimationChannel& ch : clip.channels) {
            w.U32(ch.boneIndex);
            w.Array(ch.keys);
        }
        w.U32(static_cast<uint32_t>(clip.curves.size()));
        for (const AnimationCurve& curve : clip.curves) {
            w.U32(curve.id);
            w.Array(curve.points);
        }
    }
    return w.Take();
}

// On failure returns an empty ModelData and, if `error` is given, the reason; on success `error`
// is left untouched.
ModelData DeserializeModel(const uint8_t* data, size_t size, std::string* error) {
    std::string why;
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return ModelData{};
    };
    // The size test comes first, so memcmp does not run on fewer than four bytes.
    if (size < 4 || std::memcmp(data, "ZMSH", 4) != 0) return fail("not a ZMSH file");
    uint32_t version = 0;
    // A file of 4 to 7 bytes has the magic but no whole version; it keeps version 0 and is
    // reported as such.
    if (size >= 8) std::memcpy(&version, data + 4, 4);
    if (size < 8 || version != kZmshVersion) {
        core::Log<"Rendering">(core::LogLevel::Error, "DeserializeModel: unsupported ZMSH version {}", version);
        return fail(fmt::format("unsupported version {}", version));
    }
    ZmshReader r(data + 8, size - 8);
    ModelData m;
    uint8_t hasSkeleton = 0;
    if (!ReadBody(r, m, hasSkeleton, why)) return fail(why);
    if (!CheckIndices(m, why)) return fail(why);
    m.hasSkeleton = hasSkeleton != 0;
    // Set last, once both passes have succeeded; the failure paths return a fresh ModelData, not
    // the partly filled `m`.
    m.loaded = true;
    return m;
}

}  // namespace zorv::rhi
