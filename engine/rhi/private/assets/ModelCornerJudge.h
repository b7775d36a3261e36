#pragma once
// What a model's corners would draw, judged while its positions and polygons
// are read a part at a time, before the model is read whole: nothing (no
// triangles, none with area) or a few triangles named over and over. Each
// format the level draws feeds it as its file lays them out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "asset/PakFormat.h"

namespace zorv::rhi {

// `length` bytes of a file from `offset`; fewer or none when they cannot be read.
using ModelRangeReader = std::function<std::optional<asset::ByteVector>(uint64_t offset, uint64_t length)>;

// Bytes of a file taken in order, a part at a time through a range reader.
class ModelPartStream {
public:
    ModelPartStream(uint64_t fileBytes, const ModelRangeReader& read, uint64_t from = 0, uint64_t to = ~0ull);
    // The next byte, or -1 at the end (or where a part could not be read: Failed()).
    int Get() {
        if (m_at == m_part.size() && !Fill()) return -1;
        return m_part[m_at++];
    }
    int Peek() {
        if (m_at == m_part.size() && !Fill()) return -1;
        return m_part[m_at];
    }
    bool Failed() const { return m_failed; }

private:
    bool Fill();

    const ModelRangeReader& m_read;
    uint64_t m_next = 0;
    uint64_t m_end = 0;
    asset::ByteVector m_part;
    size_t m_at = 0;
    bool m_failed = false;
};

class ModelCornerJudge {
public:
    enum class Kind : uint8_t { None, NoTriangles, NoArea, CornersRepeated, Repeated, OverBound };

    // A position of any mesh: the bounds of all of them are judged together.
    void Position(double x, double y, double z);
    // The polygons that follow name the positions of a mesh of their own.
    void BeginMesh();
    // A polygon's corners, one at a time (indices into its mesh's positions),
    // fanned into triangles; fewer than three make a point or a line.
    void Corner(uint64_t index);
    void EndPolygon();
    // One triangle of the mesh by its corners' indices, or by their positions
    // for a mesh drawn without indices.
    void Triangle(uint64_t a, uint64_t b, uint64_t c);
    void TriangleAt(const float (&corners)[9]);
    // A part of what is drawn that could not be read as it is judged: nothing is refused.
    void Unjudged() { m_unjudged = true; }

    // Past the bounds of a model nothing more is worth reading.
    bool Over() const { return !OverBoundText().empty(); }
    // Why the level would refuse the model, for the user; empty when it may be read.
    std::string Refusal() const;
    Kind Verdict() const;
    uint64_t Triangles() const { return m_triangles; }
    uint64_t Vertices() const { return m_vertices; }

private:
    std::string OverBoundText() const;
    void Keep(uint64_t key);

    double m_low[3] = {0, 0, 0}, m_high[3] = {0, 0, 0};
    uint64_t m_vertices = 0;
    uint64_t m_triangles = 0;
    uint64_t m_drawable = 0;  // triangles naming three corners
    uint64_t m_mesh = 0;
    uint64_t m_polygonCorners = 0, m_first = 0, m_previous = 0;
    // The different drawable triangles, counted up to a bound past which none repeat enough to judge.
    std::unordered_set<uint64_t> m_distinct;
    bool m_many = false;
    bool m_unjudged = false;
};

// A source model that is no glTF (an OBJ, an FBX in binary or text), `fileBytes`
// long: its positions and polygons read through `read`, judged. Empty when it
// may be read whole, or when its layout is not one judged here.
std::string JudgeModelCorners(const std::string& path, uint64_t fileBytes, const ModelRangeReader& read);

}  // namespace zorv::rhi
