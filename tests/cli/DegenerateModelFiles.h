/*
 * Writes one model file that draws nothing, or one triangle many times over, and gives the refusal
 * text expected for it. WriteDegenerateModel makes the directory and picks the writer for the
 * format; the writers take their geometry from the same small functions (number of positions,
 * corner index, x and y), so a kind keeps its positions across formats. OBJ and FBX write out
 * every number, while the glTF pair first sets the file's size and then writes only the bytes that
 * matter. NoTriangles takes a different form in each family: bare vertices in OBJ, points in glTF,
 * polygons of two corners in FBX.
 */
#pragma once
// Models that state many corners and draw nothing, or the same triangle over
// and over, in every format the level draws: a glTF with its buffer beside it,
// a binary glTF, an FBX in text and in binary (its arrays compressed, as
// exporters write them) and an OBJ. Written fast and, where they hold zeros,
// sparse, so a test makes millions of corners in a fraction of a second.

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/SparseGlb.h"

namespace zorv::test {

enum class ModelFormat { Gltf, Glb, FbxText, FbxBinary, Obj };
enum class DegenerateKind {
    NoArea,            // every corner on one line: the first at (1, 0, 0), the rest at the origin
    OnePoint,          // every corner at the origin
    NoTriangles,       // positions and no triangle (points, or lines of two corners)
    RepeatedTriangle,  // three positions, one triangle named corners / 3 times
};

inline const char* ModelFormatName(ModelFormat f) {
    switch (f) {
        case ModelFormat::Gltf: return "Gltf";
        case ModelFormat::Glb: return "Glb";
        case ModelFormat::FbxText: return "FbxText";
        case ModelFormat::FbxBinary: return "FbxBinary";
        case ModelFormat::Obj: return "Obj";
    }
    return "";
}

inline const char* ModelFileName(ModelFormat f) {
    switch (f) {
        case ModelFormat::Gltf: return "m.gltf";
        case ModelFormat::Glb: return "m.glb";
        // Both FBX forms share one name, so a test that makes both needs a directory for each or
        // the second overwrites the first.
        case ModelFormat::FbxText:
        case ModelFormat::FbxBinary: return "m.fbx";
        case ModelFormat::Obj: return "m.obj";
    }
    return "";
}

inline const char* DegenerateKindName(DegenerateKind k) {
    switch (k) {
        case DegenerateKind::NoArea: return "NoArea";
        case DegenerateKind::OnePoint: return "OnePoint";
        case DegenerateKind::NoTriangles: return "NoTriangles";
        case DegenerateKind::RepeatedTriangle: return "RepeatedTriangle";
    }
    return "";
}

// A file written through a buffer of its own, numbers by std::to_chars.
class FastText {
public:
    explicit FastText(const std::filesystem::path& path) : m_out(path, std::ios::binary) { m_buffer.reserve(1 << 20); }
    // The tail of the text, less than the 1 MiB that triggers a flush, reaches the stream only
    // here. m_out is still open because members are destroyed after this body.
    ~FastText() { Flush(); }
    FastText& operator<<(std::string_view text) {
        m_buffer.append(text);
        if (m_buffer.size() >= (1 << 20)) Flush();
        return *this;
    }
    FastText& operator<<(int64_t n) {
        // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of
        // room and its error code needs no check.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), n).ptr;
        return *this << std::string_view(digits, static_cast<size_t>(end - digits));
    }
    void Flush() {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    std::ofstream m_out;
    std::string m_buffer;
};

// How many positions a kind of model of `corners` corners holds.
inline uint64_t DegeneratePositions(DegenerateKind kind, uint64_t corners) {
    // A repeated triangle keeps 3 positions however many corners are asked for: 3,000,000 corners
    // still give 3 positions, but 1,000,000 triangles.
    return kind == DegenerateKind::RepeatedTriangle ? 3 : corners;
}

// The corner at `i` of the index list: a triangle list over the positions, or
// the one triangle; a line list for no triangles.
inline int64_t DegenerateCorner(DegenerateKind kind, uint64_t i) {
    return static_cast<int64_t>(kind == DegenerateKind::RepeatedTriangle ? i % 3 : i);
}

// x of position `i` (y and z are 0, but for the repeated triangle's third).
inline float DegenerateX(DegenerateKind kind, uint64_t i) {
    // The three positions are (0, 0, 0), (1, 0, 0) and (0, 1, 0), a triangle with a real area, so
    // this kind is degenerate only through its repetition.
    if (kind == DegenerateKind::RepeatedTriangle) return i == 1 ? 1.0f : 0.0f;
    return kind == DegenerateKind::NoArea && i == 0 ? 1.0f : 0.0f;
}
inline float DegenerateY(DegenerateKind kind, uint64_t i) {
    return kind == DegenerateKind::RepeatedTriangle && i == 2 ? 1.0f : 0.0f;
}

inline void WriteDegenerateObj(const std::filesystem::path& path, DegenerateKind kind, uint64_t corners) {
    FastText out(path);
    out << "# made by the model tests\n";
    const uint64_t positions = DegeneratePositions(kind, corners);
    for (uint64_t i = 0; i < positions; ++i)
        out << (DegenerateX(kind, i) != 0 ? "v 1 0 0\n" : DegenerateY(kind, i) != 0 ? "v 0 1 0\n" : "v 0 0 0\n");
    // Stopping before the faces leaves a file of vertices alone.
    if (kind == DegenerateKind::NoTriangles) return;
    // OBJ counts vertices from 1, hence the + 1 on each corner. With 6 corners NoArea gives "f 1 2
    // 3" and "f 4 5 6", and RepeatedTriangle gives "f 1 2 3" twice. One or two corners left over
    // by the division are named by no face.
    for (uint64_t t = 0; t < corners / 3; ++t)
        out << "f " << DegenerateCorner(kind, 3 * t) + 1 << " " << DegenerateCorner(kind, 3 * t + 1) + 1 << " "
            << DegenerateCorner(kind, 3 * t + 2) + 1 << "\n";
}

// The polygon index list of an FBX: a polygon's last corner written as -1 - index.
inline int64_t FbxPolygonIndex(DegenerateKind kind, uint64_t i) {
    const int64_t index = DegenerateCorner(kind, i);
    const uint64_t size = kind == DegenerateKind::NoTriangles ? 2 : 3;
    // The -1 keeps index 0 distinguishable when it ends a polygon, as plain negation would leave
    // it 0. Triangles come out as 0, 1, -3, 3, 4, -6 and lines of two corners as 0, -2, 2, -4.
    return i % size == size - 1 ? -1 - index : index;
}

inline uint64_t FbxPolygonCorners(DegenerateKind kind, uint64_t corners) {
    // Rounds down to whole polygons, so the list ends on a negative entry and its last polygon is
    // closed: 8 corners give 8 entries as lines but 6 as triangles.
    return kind == DegenerateKind::NoTriangles ? corners / 2 * 2 : corners / 3 * 3;
}

inline void WriteDegenerateFbxText(const std::filesystem::path& path, DegenerateKind kind, uint64_t corners) {
    FastText out(path);
    // Both counts are needed before the loops, because the text states each array's length after
    // the * and ahead of its values.
    const uint64_t positions = DegeneratePositions(kind, corners), polygonCorners = FbxPolygonCorners(kind, corners);
    out << "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
        << "GlobalSettings:  {\n\tVersion: 1000\n}\nObjects:  {\n\tGeometry: 1000, \"Geometry::g\", \"Mesh\" {\n"
        << "\t\tVertices: *" << static_cast<int64_t>(3 * positions) << " {\n\t\t\ta: ";
    for (uint64_t i = 0; i < positions; ++i) {
        out << (i ? "," : "") << (DegenerateX(kind, i) != 0 ? "1" : "0") << "," << (DegenerateY(kind, i) != 0 ? "1" : "0")
            << ",0";
    }
    out << "\n\t\t}\n\t\tPolygonVertexIndex: *" << static_cast<int64_t>(polygonCorners) << " {\n\t\t\ta: ";
    for (uint64_t i = 0; i < polygonCorners; ++i) out << (i ? "," : "") << FbxPolygonIndex(kind, i);
    // The connections tie geometry 1000 to model 2000 and the model to 0, the scene's root;
    // without them the mesh would belong to no object in the scene.
    out << "\n\t\t}\n\t\tGeometryVersion: 124\n\t}\n\tModel: 2000, \"Model::m\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n}\n"
        << "Connections:  {\n\tC: \"OO\",1000,2000\n\tC: \"OO\",2000,0\n}\n";
}

// A binary FBX 7.4 written as it is made: each node record's lengths are
// written once its properties and children are, so no array is held whole.
class FbxBinaryWriter {
public:
    explicit FbxBinaryWriter(const std::filesystem::path& path) : m_out(path, std::ios::binary | std::ios::trunc) {
        // The length is given by hand because the signature holds zero bytes: 20 characters of
        // text, then 0, 0x1a and 0. The version follows at byte 23.
        m_out.write("Kaydara FBX Binary  \0\x1a\0", 23);
        Raw(GlbU32(7400));
    }
    // Every Begin must have had its End by now, since these zeros close the top list of nodes and
    // nothing may follow them but the footer.
    ~FbxBinaryWriter() {
        Raw(std::string(13 + 160, '\0'));  // the top list's end, then the footer's room
    }

    void Begin(const std::string& name) {
        m_open.push_back({static_cast<uint64_t>(m_out.tellp()), 0, 0, false});
        // The 12 zero bytes hold the place of three 32-bit fields (end offset, property count,
        // property bytes) that End fills in. The name's length has one byte, so a name may be at
        // most 255 bytes long.
        Raw(std::string(12, '\0') + static_cast<char>(name.size()) + name);
        m_open.back().properties = static_cast<uint64_t>(m_out.tellp());
    }
    void Property(const std::string& bytes) {
        Raw(bytes);
        ++m_open.back().count;
    }
    void Int(int32_t v) { Property("I" + GlbU32(static_cast<uint32_t>(v))); }
    void Long(int64_t v) {
        // The 64-bit value goes out as two 32-bit halves, the low one first.
        Property("L" + GlbU32(static_cast<uint32_t>(v)) + GlbU32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)));
    }
    // The length goes in front, so a string may contain zero bytes, as the object names below do.
    void String(const std::string& s) { Property("S" + GlbU32(static_cast<uint32_t>(s.size())) + s); }
    // An array of `count` elements of `size` bytes, each written by `element`, compressed as it is made.
    void Array(char type, uint64_t count, size_t size, const std::function<void(uint64_t, char*)>& element) {
        const uint64_t head = static_cast<uint64_t>(m_out.tellp());
        // The array's header is 13 bytes: type, element count, encoding 1 (zlib) and a packed
        // length of 0 that is patched once known. The count and the packed length are 32-bit
        // fields, so both must fit one.
        Raw(std::string(1, type) + GlbU32(static_cast<uint32_t>(count)) + GlbU32(1) + GlbU32(0));
        z_stream zs{};
        // Level 1 is zlib's fastest, and long runs of the same values still shrink well with it.
        deflateInit(&zs, 1);
        std::string chunk;
        std::vector<char> out(1 << 20);
        uint64_t packed = 0;
        const auto drain = [&](int flush) {
            // A full output buffer means deflate may have more to give, so it is called again.
            // Room left over means the input is used up or, with Z_FINISH, that the stream has
            // ended.
            do {
                zs.next_out = reinterpret_cast<Bytef*>(out.data());
                zs.avail_out = static_cast<uInt>(out.size());
                deflate(&zs, flush);
                m_out.write(out.data(), static_cast<std::streamsize>(out.size() - zs.avail_out));
                packed += out.size() - zs.avail_out;
            } while (zs.avail_out == 0);
        };
        // The inner loop advances `i`. A chunk closes at 1 MiB, which is 131,072 doubles or
        // 262,144 ints, so memory use does not grow with the count.
        for (uint64_t i = 0; i < count;) {
            chunk.clear();
            for (; i < count && chunk.size() < (1 << 20); ++i) {
                // An element may be at most 8 bytes, and the callback must fill all `size` of
                // them.
                char bytes[8];
                element(i, bytes);
                chunk.append(bytes, size);
            }
            zs.next_in = reinterpret_cast<Bytef*>(chunk.data());
            zs.avail_in = static_cast<uInt>(chunk.size());
            drain(Z_NO_FLUSH);
        }
        zs.avail_in = 0;
        // Writes what deflate still holds and the stream's end. It runs for a count of 0 too,
        // which gives a valid empty stream.
        drain(Z_FINISH);
        deflateEnd(&zs);
        // The packed length sits 9 bytes into the header, after the type (1), the count (4) and
        // the encoding (4).
        Patch(head + 9, GlbU32(static_cast<uint32_t>(packed)));
        ++m_open.back().count;
    }
    void End() {
        Node node = m_open.back();
        m_open.pop_back();
        // The property bytes end where the children begin or, for a node without children, at the
        // current position.
        const uint64_t children = node.childrenAt ? node.childrenAt : static_cast<uint64_t>(m_out.tellp());
        // A list of children is closed by a record of 13 zero bytes. It must go out before `end`
        // is taken, because the end offset counts it.
        if (node.childrenAt) Raw(std::string(13, '\0'));
        const uint64_t end = static_cast<uint64_t>(m_out.tellp());
        // A "Version" node with one Int that starts at offset A has 12 + 1 + 7 bytes of head and 5
        // of property, so it gets end A + 25, count 1 and length 5. Offsets are 32-bit, so the
        // file must stay below 4 GiB.
        Patch(node.at, GlbU32(static_cast<uint32_t>(end)) + GlbU32(node.count) +
                           GlbU32(static_cast<uint32_t>(children - node.properties)));
    }
    // The node's properties are done; its children follow.
    void Children() { m_open.back().childrenAt = static_cast<uint64_t>(m_out.tellp()); }

private:
    struct Node {
        uint64_t at, properties;
        uint32_t count;
        bool unused;
        // Zero can stand for "no children" because the file's header comes first and no child can
        // start at offset 0.
        uint64_t childrenAt = 0;
    };
    void Raw(const std::string& bytes) { m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
    void Patch(uint64_t at, const std::string& bytes) {
        const auto back = m_out.tellp();
        m_out.seekp(static_cast<std::streamoff>(at));
        Raw(bytes);
        // Without going back, the next write would land on top of the bytes just after the patched
        // fields.
        m_out.seekp(back);
    }

    std::ofstream m_out;
    std::vector<Node> m_open;
};

inline void WriteDegenerateFbxBinary(const std::filesystem::path& path, DegenerateKind kind, uint64_t corners) {
    const uint64_t positions = DegeneratePositions(kind, corners);
    FbxBinaryWriter fbx(path);
    // The nested Begin and End calls below form the file's tree. A node takes its properties
    // first, then Children, then its child nodes, for End measures the property bytes up to the
    // Children mark.
    const auto leaf = [&fbx](const char* name, int32_t value) {
        fbx.Begin(name);
        fbx.Int(value);
        fbx.End();
    };
    fbx.Begin("FBXHeaderExtension");
    fbx.Children();
    leaf("FBXHeaderVersion", 1003);
    leaf("FBXVersion", 7400);
    fbx.End();
    fbx.Begin("GlobalSettings");
    fbx.Children();
    leaf("Version", 1000);
    fbx.End();
    fbx.Begin("Objects");
    fbx.Children();
    fbx.Begin("Geometry");
    fbx.Long(1000);
    // Binary FBX puts the name before the class with the bytes 0 and 1 between them, where the
    // text form has "Geometry::g". The explicit length, 1 + 2 + 8 = 11, keeps the string from
    // ending at the zero.
    fbx.String(std::string("g\0\x01Geometry", 11));
    fbx.String("Mesh");
    fbx.Children();
    fbx.Begin("Vertices");
    fbx.Array('d', 3 * positions, 8, [kind](uint64_t i, char* bytes) {
        // The array is flat, so `i` splits into position i / 3 and axis i % 3: element 7 is y of
        // position 2, which is 1 for the repeated triangle.
        const double v = i % 3 == 0 ? DegenerateX(kind, i / 3) : i % 3 == 1 ? DegenerateY(kind, i / 3) : 0.0;
        std::memcpy(bytes, &v, 8);
    });
    fbx.End();
    fbx.Begin("PolygonVertexIndex");
    fbx.Array('i', FbxPolygonCorners(kind, corners), 4, [kind](uint64_t i, char* bytes) {
        // The entries are 32-bit here, so the corner indices must fit an int32_t.
        const int32_t v = static_cast<int32_t>(FbxPolygonIndex(kind, i));
        std::memcpy(bytes, &v, 4);
    });
    fbx.End();
    leaf("GeometryVersion", 124);
    fbx.End();
    fbx.Begin("Model");
    fbx.Long(2000);
    fbx.String(std::string("m\0\x01Model", 8));
    fbx.String("Mesh");
    fbx.Children();
    leaf("Version", 232);
    fbx.End();
    fbx.End();
    fbx.Begin("Connections");
    fbx.Children();
    for (const int64_t child : {1000, 2000}) {
        fbx.Begin("C");
        fbx.String("OO");
        fbx.Long(child);
        // Geometry 1000 hangs on model 2000, and the model on the root, 0.
        fbx.Long(child == 1000 ? 2000 : 0);
        fbx.End();
    }
    fbx.End();
}

// A glTF's JSON for the model, its buffer `uri` (empty: a binary glTF's own
// chunk): positions that state a cube of half-size 1, so their bounds pass and
// the positions themselves are judged, then one-byte or four-byte indices.
inline std::string DegenerateGltfJson(DegenerateKind kind, uint64_t corners, const std::string& uri, uint64_t& binBytes,
                                      uint64_t& indicesAt, uint32_t& indexBytes) {
    const uint64_t positions = DegeneratePositions(kind, corners);
    const bool indexed = kind == DegenerateKind::RepeatedTriangle;
    // One byte is enough, because only the repeated triangle is indexed and its indices are 0, 1
    // and 2. The other kinds are read in the order of their positions.
    indexBytes = 1;
    indicesAt = positions * 12;
    // The total is then padded to a multiple of 4, while the index view keeps its true length: 9
    // corners give 36 + 9 = 45 bytes, padded to 48.
    binBytes = indicesAt + (indexed ? corners : 0);
    while (binBytes % 4) ++binBytes;
    const std::string buffer = uri.empty() ? "" : R"("uri":")" + uri + R"(",)";
    // Mode 0 draws points and mode 4 triangles. Component type 5126 below is a 32-bit float and
    // 5121 an unsigned byte.
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
                       R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":)" +
                       std::string(kind == DegenerateKind::NoTriangles ? "0" : "4") + (indexed ? R"(,"indices":1)" : "") +
                       R"(}]}],"buffers":[{)" + buffer + R"("byteLength":)" + std::to_string(binBytes) +
                       R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(positions * 12) + "}";
    if (indexed)
        json += R"(,{"buffer":0,"byteOffset":)" + std::to_string(indicesAt) + R"(,"byteLength":)" + std::to_string(corners) + "}";
    json += R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(positions) +
            R"(,"type":"VEC3","min":[-1,-1,-1],"max":[1,1,1]})";
    if (indexed)
        json += R"(,{"bufferView":1,"componentType":5121,"count":)" + std::to_string(corners) + R"(,"type":"SCALAR"})";
    return json + "]}";
}

// The buffer's bytes written into `file` from `at`: the file is sparse where they are zero.
inline void WriteDegenerateBuffer(const std::filesystem::path& file, uint64_t at, DegenerateKind kind, uint64_t corners,
                                  uint64_t indicesAt) {
    // Opening for reading as well keeps what is there; `out` alone would cut the file to nothing.
    // The file must already exist at its full size.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    const uint64_t positions = DegeneratePositions(kind, corners);
    // No position after the third is ever anything but zero, so three writes are enough for any
    // number of corners and the rest stays a hole.
    for (uint64_t i = 0; i < positions && i < 3; ++i) {
        const float p[3] = {DegenerateX(kind, i), DegenerateY(kind, i), 0.0f};
        out.seekp(static_cast<std::streamoff>(at + 12 * i));
        out.write(reinterpret_cast<const char*>(p), sizeof(p));
    }
    if (kind != DegenerateKind::RepeatedTriangle) return;
    out.seekp(static_cast<std::streamoff>(at + indicesAt));
    std::string run(1 << 16, '\0');
    for (size_t i = 0; i < run.size(); ++i) run[i] = static_cast<char>(i % 3);
    for (uint64_t written = 0; written < corners;) {
        // A run is cut to 65,535 bytes, the largest multiple of 3 in 65,536, so that the next one
        // starts at index 0 again. With the odd byte kept, the pattern would slip by one at each
        // join.
        const uint64_t n = std::min<uint64_t>(corners - written, run.size() - run.size() % 3);
        out.write(run.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

inline void WriteDegenerateGltf(const std::filesystem::path& path, DegenerateKind kind, uint64_t corners, bool binary) {
    uint64_t binBytes = 0, indicesAt = 0;
    uint32_t indexBytes = 0;
    if (binary) {
        const std::string json = DegenerateGltfJson(kind, corners, "", binBytes, indicesAt, indexBytes);
        WriteGlb(path, json, 0, binBytes);
        // The binary data starts after the JSON chunk, which a GLB pads with spaces to a multiple
        // of 4, so its offset needs the padded length: JSON of 401 bytes counts as 404 and puts
        // the data at 12 + 8 + 404 + 8 = 432.
        std::string padded = json;
        while (padded.size() % 4) padded += ' ';
        WriteDegenerateBuffer(path, 12 + 8 + padded.size() + 8, kind, corners, indicesAt);
        return;
    }
    const std::filesystem::path bin = path.parent_path() / (path.stem().string() + ".bin");
    // The URI is the bare file name, which a reader resolves against the directory of the .gltf.
    const std::string json = DegenerateGltfJson(kind, corners, bin.filename().string(), binBytes, indicesAt, indexBytes);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << json;
    { std::ofstream create(bin, std::ios::binary); }
    // resize_file needs an existing file, so an empty one is created and closed first. The added
    // bytes read as zeros, and WriteDegenerateBuffer relies on that for all it leaves unwritten.
    std::filesystem::resize_file(bin, binBytes);
    WriteDegenerateBuffer(bin, 0, kind, corners, indicesAt);
}

inline void WriteDegenerateModel(const std::filesystem::path& path, ModelFormat format, DegenerateKind kind, uint64_t corners) {
    std::filesystem::create_directories(path.parent_path());
    switch (format) {
        case ModelFormat::Gltf: return WriteDegenerateGltf(path, kind, corners, false);
        case ModelFormat::Glb: return WriteDegenerateGltf(path, kind, corners, true);
        case ModelFormat::FbxText: return WriteDegenerateFbxText(path, kind, corners);
        case ModelFormat::FbxBinary: return WriteDegenerateFbxBinary(path, kind, corners);
        case ModelFormat::Obj: return WriteDegenerateObj(path, kind, corners);
    }
}

// Why the level refuses it, as the load says.
inline std::string DegenerateRefusal(ModelFormat format, DegenerateKind kind, uint64_t corners) {
    // The division rounds down as the index lists do: 3,000,000 corners read "its 1000000
    // triangles ".
    const std::string triangles = "its " + std::to_string(corners / 3) + " triangles ";
    const bool gltf = format == ModelFormat::Gltf || format == ModelFormat::Glb;
    switch (kind) {
        case DegenerateKind::NoArea:
        case DegenerateKind::OnePoint:
            return triangles + "have no area: its positions lie on one point or one line, " +
                   (gltf ? "whatever its stated bounds (min and max) say, " : "") + "so there is nothing to draw";
        case DegenerateKind::NoTriangles: return "it holds no triangles (only points or lines), so there is nothing to draw";
        case DegenerateKind::RepeatedTriangle:
            return triangles + "name only 1 different one(s) over and over: the level would read them all to draw those";
    }
    return {};
}

}  // namespace zorv::test
