/*
 * Reduces a triangle mesh to about a given share of its triangles by collapsing edges, cheapest
 * first. Corners at the same quantised position are welded, each welded point gathers a quadric
 * from the planes around it, and PushCandidates turns its edges into heap entries priced by those
 * quadrics. Run pops entries, drops stale ones by comparing versions, and merges one point into
 * its neighbour until the target is met or the heap is empty. A kept point stays where it is, so
 * output positions come from the source. Run appends to the member arrays, so a Simplifier serves
 * one call.
 */
#include "rhi/assets/MeshSimplifier.h"

#include <array>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace zorv::rhi {

namespace {

struct D3 {
    double x, y, z;
};
D3 Sub(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 Cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(const D3& a) { return std::sqrt(Dot(a, a)); }
D3 ToD3(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Sum of weighted squared distances to a set of planes, held as the upper half of a symmetric 4x4
// matrix. Adding two quadrics adds their plane sets, which is how a merged point inherits the
// error of the one it absorbed.
struct Quadric {
    double q[10] = {};  // aa ab ac ad bb bc bd cc cd dd
    // The normal (a, b, c) must have unit length for Error to be a squared distance. The plane z =
    // 0 with weight 2 puts 2 in q[7], and a point at z = 3 then costs 9 * 2 = 18.
    void AddPlane(double a, double b, double c, double d, double w) {
        q[0] += w * a * a; q[1] += w * a * b; q[2] += w * a * c; q[3] += w * a * d;
        q[4] += w * b * b; q[5] += w * b * c; q[6] += w * b * d;
        q[7] += w * c * c; q[8] += w * c * d; q[9] += w * d * d;
    }
    Quadric& operator+=(const Quadric& o) {
        for (int i = 0; i < 10; ++i) q[i] += o.q[i];
        return *this;
    }
    double Error(const D3& p) const {
        return p.x * p.x * q[0] + 2 * p.x * p.y * q[1] + 2 * p.x * p.z * q[2] + 2 * p.x * q[3] + p.y * p.y * q[4] +
               2 * p.y * p.z * q[5] + 2 * p.y * q[6] + p.z * p.z * q[7] + 2 * p.z * q[8] + q[9];
    }
};

struct PosKey {
    int64_t x, y, z;
    bool operator==(const PosKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PosKeyHash {
    size_t operator()(const PosKey& k) const noexcept {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

struct Triangle {
    // Source vertex indices, left alone by collapses so that the output can still find each
    // corner's other attributes; w holds the welded ids, which collapses rewrite.
    uint32_t src[3];
    uint32_t w[3];
    bool alive;
    bool Has(uint32_t v) const { return w[0] == v || w[1] == v || w[2] == v; }
};

struct Candidate {
    double cost;
    uint32_t keep, remove;
    // Versions of both points when the entry was pushed. The heap cannot delete from its middle,
    // so an outdated entry stays there and is recognised by a mismatch when popped.
    uint32_t keepVersion, removeVersion;
};
struct CandidateGreater {
    bool operator()(const Candidate& a, const Candidate& b) const { return a.cost > b.cost; }
};

class Simplifier {
public:
    Simplifier(const MeshData& src) : m_src(src) {}

    MeshData Run(float ratio);

private:
    void PushCandidates(uint32_t v);
    D3 Pos(uint32_t welded) const { return ToD3(m_weldPos[welded]); }
    // Unnormalised, so its length is twice the triangle's area. With replace and with given, it
    // shows the normal as it would be after that collapse, without touching the triangle; the
    // default matches no welded id.
    D3 Normal(const Triangle& t, uint32_t replace = UINT32_MAX, uint32_t with = 0) const {
        D3 p[3];
        for (int i = 0; i < 3; ++i) p[i] = Pos(t.w[i] == replace ? with : t.w[i]);
        return Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
    }

    // Held by reference, so the source mesh must outlive the Simplifier.
    const MeshData& m_src;
    std::vector<glm::vec3> m_weldPos;
    std::vector<Triangle> m_tris;
    // Triangles touching each welded point. Dead triangles are left in the lists, so each reader
    // has to test alive.
    std::vector<std::vector<uint32_t>> m_triLists;
    std::vector<Quadric> m_quadrics;
    std::vector<uint32_t> m_versions;
    std::vector<uint8_t> m_alive;
    std::priority_queue<Candidate, std::vector<Candidate>, CandidateGreater> m_heap;
    std::vector<uint32_t> m_scratch;
};

void Simplifier::PushCandidates(uint32_t v) {
    // Collects the distinct neighbours of v through live triangles; an edge shared by two
    // triangles would otherwise be pushed twice.
    m_scratch.clear();
    for (uint32_t t : m_triLists[v]) {
        const Triangle& tri = m_tris[t];
        if (!tri.alive) continue;
        for (uint32_t u : tri.w) {
            if (u == v) continue;
            bool seen = false;
            for (uint32_t s : m_scratch) seen = seen || s == u;
            if (!seen) m_scratch.push_back(u);
        }
    }
    for (uint32_t u : m_scratch) {
        Quadric q = m_quadrics[v];
        q += m_quadrics[u];
        const double ev = q.Error(Pos(v));
        const double eu = q.Error(Pos(u));
        // The pair is priced at the cheaper of its two ends, and that end is the one kept. On a
        // tie v stays.
        if (eu >= ev) m_heap.push({ev, v, u, m_versions[v], m_versions[u]});
        else m_heap.push({eu, u, v, m_versions[u], m_versions[v]});
    }
}

MeshData Simplifier::Run(float ratio) {
    const std::vector<Vertex>& verts = m_src.vertices;
    const std::vector<uint32_t>& idx = m_src.indices;

    std::unordered_map<PosKey, uint32_t, PosKeyHash> weld;
    weld.reserve(verts.size());
    std::vector<uint32_t> weldId(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const glm::vec3& p = verts[i].position;
        // Coordinates are rounded to steps of 0.00001, so 0.123456 becomes 12346. Points in
        // different steps stay apart even when closer than that: 0.000004 gives 0 and 0.000006
        // gives 1.
        const PosKey key{std::llround(static_cast<double>(p.x) * 100000.0), std::llround(static_cast<double>(p.y) * 100000.0),
                         std::llround(static_cast<double>(p.z) * 100000.0)};
        auto [it, inserted] = weld.emplace(key, static_cast<uint32_t>(m_weldPos.size()));
        if (inserted) m_weldPos.push_back(p);
        weldId[i] = it->second;
    }

    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Triangle t{};
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            t.src[k] = idx[i + k];
            ok = ok && t.src[k] < verts.size();
        }
        // Triangles with an index out of range, or with two corners welded together, never enter
        // m_tris, so ratio applies to the usable triangles and not to the stated ones.
        if (!ok) continue;
        for (int k = 0; k < 3; ++k) t.w[k] = weldId[t.src[k]];
        if (t.w[0] == t.w[1] || t.w[1] == t.w[2] || t.w[0] == t.w[2]) continue;
        t.alive = true;
        m_tris.push_back(t);
    }
    uint32_t live = static_cast<uint32_t>(m_tris.size());

    // Halves round away from zero: 10 triangles at 0.25 give 2.5 and a target of 3. A result of 0
    // is raised to 1, and a target that removes nothing returns the source as it was, unwelded.
    const long long rounded = std::llround(static_cast<double>(ratio) * static_cast<double>(live));
    uint32_t target = static_cast<uint32_t>(rounded);
    if (target <= 1) target = 1;
    if (target >= live) return m_src;

    const size_t welded = m_weldPos.size();
    m_triLists.resize(welded);
    m_quadrics.resize(welded);
    m_versions.assign(welded, 0);
    m_alive.assign(welded, 1);

    std::vector<D3> unitNormals(m_tris.size(), D3{0, 0, 0});
    std::vector<double> normalLengths(m_tris.size(), 0.0);
    for (uint32_t t = 0; t < m_tris.size(); ++t) {
        const Triangle& tri = m_tris[t];
        for (uint32_t w : tri.w) m_triLists[w].push_back(t);
        const D3 n = Normal(tri);
        const double len2 = Dot(n, n);
        if (len2 > 1e-24) {
            const double len = std::sqrt(len2);
            const D3 u{n.x / len, n.y / len, n.z / len};
            const double d = -Dot(u, Pos(tri.w[0]));
            // Half the cross product's length is the triangle's area, so large faces resist
            // movement more than small ones. Slivers below the threshold add no plane and keep a
            // zero unit normal.
            for (uint32_t w : tri.w) m_quadrics[w].AddPlane(u.x, u.y, u.z, d, len * 0.5);
            unitNormals[t] = u;
            normalLengths[t] = len;
        }
    }

    auto edgeKey = [](uint32_t a, uint32_t b) {
        // The smaller id goes in the high half, so both directions of an edge meet in one key: (7,
        // 3) and (3, 7) both give 3 in the high half and 7 in the low.
        return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
    };
    std::unordered_map<uint64_t, uint32_t> edgeUse;
    edgeUse.reserve(m_tris.size() * 2);
    for (const Triangle& tri : m_tris)
        for (int k = 0; k < 3; ++k) ++edgeUse[edgeKey(tri.w[k], tri.w[(k + 1) % 3])];

    for (uint32_t t = 0; t < m_tris.size(); ++t) {
        if (!(normalLengths[t] > 1e-12)) continue;
        const Triangle& tri = m_tris[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = tri.w[k], b = tri.w[(k + 1) % 3];
            // An edge used once lies on an open border. It gets a plane through the edge and
            // perpendicular to its triangle, weighted 100 times the squared length, so an edge 0.5
            // long weighs 25; without it borders would shrink at little cost.
            if (edgeUse[edgeKey(a, b)] != 1) continue;
            const D3 pa = Pos(a);
            const D3 e = Sub(Pos(b), pa);
            const double e2 = Dot(e, e);
            if (e2 <= 1e-24) continue;
            const D3 m = Cross(e, unitNormals[t]);
            const double ml = Len(m);
            if (ml <= 1e-12) continue;
            const D3 u{m.x / ml, m.y / ml, m.z / ml};
            const double d = -Dot(u, pa);
            m_quadrics[a].AddPlane(u.x, u.y, u.z, d, 100.0 * e2);
            m_quadrics[b].AddPlane(u.x, u.y, u.z, d, 100.0 * e2);
        }
    }

    for (uint32_t v = 0; v < welded; ++v) PushCandidates(v);

    while (target < live && !m_heap.empty()) {
        const Candidate c = m_heap.top();
        m_heap.pop();
        const uint32_t k = c.keep, r = c.remove;
        // Each edge was pushed from both ends, so a second copy may still be queued; the version
        // test discards it once the first was collapsed or rejected.
        if (!m_alive[k] || !m_alive[r] || m_versions[k] != c.keepVersion || m_versions[r] != c.removeVersion) continue;

        uint32_t lost = 0;
        bool reject = false;
        for (uint32_t t : m_triLists[r]) {
            const Triangle& tri = m_tris[t];
            if (!tri.alive) continue;
            if (tri.Has(k)) {
                ++lost;
                continue;
            }
            const D3 nOld = Normal(tri);
            const D3 nNew = Normal(tri, r, k);
            const double lNew = Len(nNew);
            // Refuses a collapse that flattens a remaining triangle or turns its normal by more
            // than 60 degrees, whose cosine is 0.5.
            if (lNew <= 1e-12 || Dot(nNew, nOld) < 0.5 * Len(nOld) * lNew) {
                reject = true;
                break;
            }
        }
        // Losing as many triangles as are live would empty the mesh. Raising the version of r
        // retires its queued entries until a collapse beside it pushes new ones.
        if (reject || lost >= live) {
            ++m_versions[r];
            continue;
        }
        for (uint32_t t : m_triLists[r]) {
            Triangle& tri = m_tris[t];
            if (!tri.alive) continue;
            if (tri.Has(k)) {
                tri.alive = false;
                --live;
                continue;
            }
            for (uint32_t& w : tri.w)
                if (w == r) w = k;
            // The triangle did not contain k before, so this cannot list it twice.
            m_triLists[k].push_back(t);
        }
        std::vector<uint32_t>().swap(m_triLists[r]);
        m_alive[r] = 0;
        m_quadrics[k] += m_quadrics[r];
        // The quadric of k has just changed, so its queued prices are outdated; the version must
        // rise before PushCandidates records it in the new entries.
        ++m_versions[k];
        ++m_versions[r];
        PushCandidates(k);
    }

    MeshData out;
    out.vertices.reserve(static_cast<size_t>(live) * 3);
    out.indices.reserve(static_cast<size_t>(live) * 3);
    std::unordered_map<uint64_t, uint32_t> outIndex;
    outIndex.reserve(static_cast<size_t>(live) * 3);
    for (const Triangle& tri : m_tris) {
        if (!tri.alive) continue;
        for (int k = 0; k < 3; ++k) {
            // Corners share an output vertex only if both the source vertex and the final point
            // agree. Corners on a seam therefore keep separate attributes while lying at one
            // position.
            const uint64_t key = (static_cast<uint64_t>(tri.src[k]) << 32) | tri.w[k];
            auto [it, inserted] = outIndex.emplace(key, static_cast<uint32_t>(out.vertices.size()));
            if (inserted) {
                Vertex v = verts[tri.src[k]];
                v.position = m_weldPos[tri.w[k]];
                out.vertices.push_back(v);
            }
            out.indices.push_back(it->second);
        }
    }
    return out;
}

}  // namespace

MeshData SimplifyMesh(const MeshData& source, float ratio) {
    // Written as a negation so that a NaN ratio also returns the source unchanged.
    if (source.vertices.empty() || source.indices.size() < 3 || !(ratio < 1.0f) || ratio < 0.0f) return source;
    Simplifier s(source);
    return s.Run(ratio);
}

}  // namespace zorv::rhi
