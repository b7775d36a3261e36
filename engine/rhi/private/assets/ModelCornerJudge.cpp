/*
 * Reads just enough of a model file to tell whether loading it would be pointless or too large,
 * and words the refusal. JudgeModelCorners picks a reader for OBJ, text FBX or binary FBX; the
 * reader feeds positions and polygon corners to a ModelCornerJudge, which counts them, fans
 * polygons into triangles and tracks how many differ. Files are read in bounded parts, and the
 * readers stop early once the judge is over a bound. A file that cannot be followed is marked
 * unjudged, which means no refusal unless a bound was already passed.
 */
#include "rhi/private/assets/ModelCornerJudge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::rhi {

namespace {

constexpr uint64_t kJudgedPartBytes = 1ull << 20;
// A model states this many triangles before its repeats are worth judging; one
// whose different triangles are fewer than its stated ones by this share is refused.
constexpr uint64_t kLeastJudgedRepeats = 1ull << 16;
// With 100000 triangles stated, 6250 different ones are refused, since 16 * 6250 reaches 100000,
// while 6251 are not.
constexpr uint64_t kRepeatShare = 16;
// Once this many different keys are seen the set is dropped, which bounds its memory; such a model
// is no longer judged for repeats.
constexpr size_t kDistinctTracked = 1u << 16;

// Depends on the order of its inputs, so corner order matters in a key. Keys stand in for whole
// triangles in the set: a collision would count two different triangles as one.
uint64_t MixKey(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

std::string JudgedCount(uint64_t n) { return std::to_string(n); }

}  // namespace

// Both ends are clamped to the file, so a range that starts past its end, or is reversed, simply
// reads as empty.
ModelPartStream::ModelPartStream(uint64_t fileBytes, const ModelRangeReader& read, uint64_t from, uint64_t to)
    : m_read(read), m_next(std::min(from, fileBytes)), m_end(std::min(to, fileBytes)) {}

// False means either the end of the range or a failed read; callers tell them apart through
// Failed. A part shorter than asked for counts as a failure, and after one no further read is
// tried.
bool ModelPartStream::Fill() {
    if (m_failed || m_next >= m_end) return false;
    const uint64_t n = std::min(kJudgedPartBytes, m_end - m_next);
    std::optional<asset::ByteVector> part = m_read(m_next, n);
    if (!part || part->size() != n) {
        m_failed = true;
        return false;
    }
    m_part = std::move(*part);
    m_at = 0;
    m_next += n;
    return true;
}

void ModelCornerJudge::Position(double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        // Said by the load, as a value it cannot draw.
        if (!std::isfinite(p[axis])) m_unjudged = true;
        // The first position sets both ends of the box. The count is raised only after the loop,
        // so all three axes see the same first vertex.
        m_low[axis] = m_vertices ? std::min(m_low[axis], p[axis]) : p[axis];
        m_high[axis] = m_vertices ? std::max(m_high[axis], p[axis]) : p[axis];
    }
    ++m_vertices;
}

void ModelCornerJudge::BeginMesh() {
    // The mesh number seeds each triangle's key, so equal corner indices in two meshes count as
    // different triangles.
    ++m_mesh;
    m_polygonCorners = 0;
}

// Fans a polygon around its first corner: corners 0 1 2 3 give the triangles 0 1 2 and 0 2 3. Only
// the first and previous corners are stored, so a polygon of any length costs no memory.
void ModelCornerJudge::Corner(uint64_t index) {
    if (m_polygonCorners == 0) m_first = index;
    else if (m_polygonCorners >= 2) Triangle(m_first, m_previous, index);
    m_previous = index;
    ++m_polygonCorners;
}

// Without this call the next polygon's corners would go on extending the same fan. One with fewer
// than three corners ends without having produced a triangle.
void ModelCornerJudge::EndPolygon() { m_polygonCorners = 0; }

void ModelCornerJudge::Keep(uint64_t key) {
    // Counted even after the set is dropped, because Verdict needs to know whether anything
    // drawable was seen.
    ++m_drawable;
    if (m_many) return;
    m_distinct.insert(key);
    if (m_distinct.size() >= kDistinctTracked) {
        m_many = true;
        m_distinct = {};
    }
}

void ModelCornerJudge::Triangle(uint64_t a, uint64_t b, uint64_t c) {
    ++m_triangles;
    if (a == b || b == c || a == c) return;
    // The same triangle however its corners are turned, as the load compares them.
    while (b < a || c < a) {
        const uint64_t t = a;
        a = b;
        b = c;
        c = t;
    }
    Keep(MixKey(MixKey(MixKey(m_mesh, a), b), c));
}

// For triangles given as nine coordinates instead of indices. It leaves the vertex count and the
// box alone, so the box test in Verdict takes no account of these corners.
void ModelCornerJudge::TriangleAt(const float (&p)[9]) {
    ++m_triangles;
    const auto corner = [&](int k) { return std::array<float, 3>{p[3 * k], p[3 * k + 1], p[3 * k + 2]}; };
    const std::array<float, 3> a = corner(0), b = corner(1), c = corner(2);
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Stated but not drawable. The test is for exactly zero area, so a very thin triangle still
    // counts.
    if (cross[0] == 0 && cross[1] == 0 && cross[2] == 0) return;
    int first = 0;
    // Picks the corner that sorts lowest by x, then y, then z as the start, so the key does not
    // depend on which corner was written first.
    if (corner(1) < corner(first)) first = 1;
    if (corner(2) < corner(first)) first = 2;
    uint64_t key = m_mesh;
    for (int k = 0; k < 9; ++k) {
        uint32_t bits = 0;
        // Starts at the chosen corner and wraps: with first = 1 the floats are taken as 3 to 8,
        // then 0 to 2. Bits are compared, not values, so 0.0 and -0.0 give different keys.
        std::memcpy(&bits, &p[(3 * first + k) % 9], sizeof(bits));
        key = MixKey(key, bits);
    }
    Keep(key);
}

std::string ModelCornerJudge::OverBoundText() const {
    if (m_vertices > kMaxModelVertices)
        return "it states more than " + JudgedCount(kMaxModelVertices) + " positions, over the bound of vertices for a model";
    if (m_triangles > kMaxModelTriangles)
        return "it states more than " + JudgedCount(kMaxModelTriangles) + " triangles, over the bound for a model";
    return {};
}

// The order matters. A bound already passed holds whatever follows, so it comes before the
// unjudged test; the later cases rely on complete counts, so an unjudged model must leave before
// them.
ModelCornerJudge::Kind ModelCornerJudge::Verdict() const {
    if (Over()) return Kind::OverBound;
    if (m_unjudged) return Kind::None;
    // With neither triangles nor positions nothing was recognised, and that is not grounds for a
    // refusal.
    if (m_triangles == 0) return m_vertices > 0 ? Kind::NoTriangles : Kind::None;
    if (m_vertices > 0) {
        int spanned = 0;
        for (int axis = 0; axis < 3; ++axis) spanned += m_high[axis] != m_low[axis] ? 1 : 0;
        // If the box has extent on one axis at most, every position lies on a point or on a line
        // along that axis, so no triangle can have area. Points with x from 0 to 5 and constant y
        // and z give spanned = 1.
        if (spanned <= 1) return Kind::NoArea;
    }
    if (m_drawable == 0) return Kind::CornersRepeated;
    if (!m_many && m_triangles >= kLeastJudgedRepeats && m_triangles >= kRepeatShare * m_distinct.size())
        return Kind::Repeated;
    return Kind::None;
}

// An empty string means the model is not refused. Otherwise the text is a clause about the model
// for the caller to place in its message.
std::string ModelCornerJudge::Refusal() const {
    const std::string triangles = "its " + JudgedCount(m_triangles) + " triangles ";
    switch (Verdict()) {
        case Kind::None: return {};
        case Kind::OverBound: return OverBoundText();
        case Kind::NoTriangles: return "it holds no triangles (only points or lines), so there is nothing to draw";
        case Kind::NoArea:
            return triangles + "have no area: its positions lie on one point or one line, so there is nothing to draw";
        case Kind::CornersRepeated:
            return triangles + "have no area: each names one corner more than once, so there is nothing to draw";
        case Kind::Repeated:
            return triangles + "name only " + JudgedCount(m_distinct.size()) +
                   " different one(s) over and over: the level would read them all to draw those";
    }
    return {};
}

namespace {

// Leaves out the newline, which ends a statement in OBJ and has to stay visible to the readers.
// Taking an int lets the negative end-of-input value pass through as not blank.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A token of at most a number's length; a longer one is read past and reads as nothing.
struct JudgedToken {
    char text[96];
    size_t size = 0;
    bool whole = true;
    // Empty for an overlong token, so a number cut at 96 characters can never be parsed as a
    // shorter, valid one.
    std::string_view View() const { return whole ? std::string_view(text, size) : std::string_view(); }
    void Add(int c) {
        if (size < sizeof(text)) text[size++] = static_cast<char>(c);
        else whole = false;
    }
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
    // std::from_chars does not accept a leading plus sign, so it is removed here.
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed: "12abc", or "1.5" read as an integer, fails. Empty text and
    // values out of range fail too.
    return error == std::errc() && end == text.data() + text.size();
}

// OBJ: "v x y z" positions, "f a b c ..." polygons whose corners are
// "v", "v/vt", "v//vn" or "v/vt/vn", 1-based or counted back from the last "v".
class ObjReader {
public:
    ObjReader(ModelPartStream& in, ModelCornerJudge& judge) : m_in(in), m_judge(judge) {}

    void Read() {
        // Called once for the file, since OBJ indices count over all its positions and equal
        // indices mean the same corner throughout.
        m_judge.BeginMesh();
        JudgedToken keyword;
        while (!m_judge.Over() && m_in.Peek() >= 0) {
            if (NextOnLine(keyword)) {
                if (keyword.View() == "v") ReadPosition();
                else if (keyword.View() == "f") ReadPolygon();
            }
            // Runs even when the line held no token, because NextOnLine does not consume the
            // newline; without it the loop would stay on an empty line forever.
            SkipLine();
        }
        // A failed read looks like the end of the file to the loop, and the counts so far would
        // then pass for those of the whole model.
        if (m_in.Failed()) m_judge.Unjudged();
    }

private:
    // The statement's next token: false at its end (the line's, or a comment's
    // start), which is left to SkipLine. A "\" at the end of a line continues it.
    bool NextOnLine(JudgedToken& token) {
        token = JudgedToken{};
        for (;;) {
            int c = m_in.Peek();
            while (IsBlank(c)) {
                m_in.Get();
                c = m_in.Peek();
            }
            if (c < 0 || c == '\n' || c == '#') return false;
            if (c != '\\') break;
            m_in.Get();
            while (m_in.Peek() == '\r') m_in.Get();
            if (m_in.Peek() != '\n') {
                // The backslash was consumed while looking for a line end. As none followed, it is
                // ordinary text and begins the token.
                token.Add('\\');
                break;
            }
            m_in.Get();
        }
        // A '#' inside a token does not end it; it starts a comment only where a new token would
        // begin.
        for (int c = m_in.Peek(); c >= 0 && c != '\n' && !IsBlank(c); c = m_in.Peek()) token.Add(m_in.Get());
        return true;
    }

    void SkipLine() {
        for (int c = m_in.Get(); c >= 0 && c != '\n'; c = m_in.Get()) {
        }
    }

    void ReadPosition() {
        double p[3];
        JudgedToken value;
        int n = 0;
        while (n < 3 && NextOnLine(value)) {
            // A line with an unreadable or missing coordinate is not counted as a position, so
            // m_positions does not move. Values after the third are left to SkipLine.
            if (!ParseNumber(value.View(), p[n])) return;
            ++n;
        }
        if (n == 3) {
            m_judge.Position(p[0], p[1], p[2]);
            ++m_positions;
        }
    }

    void ReadPolygon() {
        JudgedToken corner;
        while (NextOnLine(corner)) {
            std::string_view text = corner.View();
            text = text.substr(0, text.find('/'));
            int64_t index = 0;
            if (!ParseNumber(text, index) || index == 0) continue;
            // With 8 positions read so far, index 1 becomes 0 and -1 becomes 7, while -9 gives -1
            // and is skipped. The count must be the one at this line, so positions and polygons
            // have to be handled in file order.
            const int64_t at = index > 0 ? index - 1 : static_cast<int64_t>(m_positions) + index;
            if (at >= 0) m_judge.Corner(static_cast<uint64_t>(at));
        }
        m_judge.EndPolygon();
    }

    ModelPartStream& m_in;
    ModelCornerJudge& m_judge;
    uint64_t m_positions = 0;
};

// The lists of numbers after the keys "Vertices" (positions, three a vertex) and
// "PolygonVertexIndex" (corners, a polygon's last written as -1 - index) of an
// FBX in text: "*N { a: ... }" (7.x) or bare (6.x).
class FbxTextReader {
public:
    FbxTextReader(ModelPartStream& in, ModelCornerJudge& judge) : m_in(in), m_judge(judge) {}

    void Read() {
        for (int c = m_in.Get(); c >= 0 && !m_judge.Over(); c = m_in.Get()) {
            // Comments and quoted strings are passed over whole, so a key name inside them is not
            // mistaken for a list.
            if (c == ';') {
                while (c >= 0 && c != '\n') c = m_in.Get();
            } else if (c == '"') {
                for (c = m_in.Get(); c >= 0 && c != '"';) c = m_in.Get();
            } else if (std::isalpha(c) || c == '_') {
                JudgedToken key;
                key.Add(c);
                while (std::isalnum(m_in.Peek()) || m_in.Peek() == '_' || m_in.Peek() == '|') key.Add(m_in.Get());
                while (IsBlank(m_in.Peek())) m_in.Get();
                // Only a word followed by a colon is a key; any other word is dropped and the scan
                // goes on after it.
                if (m_in.Peek() != ':') continue;
                m_in.Get();
                if (key.View() == "Vertices") ReadList(true);
                else if (key.View() == "PolygonVertexIndex") ReadList(false);
            }
        }
        if (m_in.Failed()) m_judge.Unjudged();
    }

private:
    void SkipBlank() {
        while (IsBlank(m_in.Peek()) || m_in.Peek() == '\n') m_in.Get();
    }

    void ReadList(bool positions) {
        // Each index list starts a new mesh, since its indices refer to that geometry's own
        // vertices.
        if (!positions) m_judge.BeginMesh();
        SkipBlank();
        bool braced = false;
        if (m_in.Peek() == '*') {
            m_in.Get();
            while (std::isdigit(m_in.Peek())) m_in.Get();
            SkipBlank();
            if (m_in.Peek() == '{') {
                m_in.Get();
                braced = true;
                SkipBlank();
                if (m_in.Peek() == 'a') {
                    m_in.Get();
                    SkipBlank();
                    if (m_in.Peek() == ':') m_in.Get();
                }
            }
        }
        double position[3];
        int held = 0;
        while (!m_judge.Over()) {
            while (IsBlank(m_in.Peek()) || m_in.Peek() == '\n' || m_in.Peek() == ',') m_in.Get();
            const int c = m_in.Peek();
            // Closes the list only if this call saw the opening brace. In the bare form the brace
            // belongs to an enclosing node.
            if (c == '}' && braced) {
                m_in.Get();
                break;
            }
            // Ends a bare list at the first character that cannot begin a number. It is only
            // peeked at, so the key that follows is still complete when Read resumes.
            if (!(std::isdigit(c) || c == '-' || c == '+' || c == '.')) break;
            JudgedToken number;
            // Letters and signs are taken too, so that an exponent such as 1.5e-05 stays in one
            // token.
            while (std::isalnum(m_in.Peek()) || m_in.Peek() == '-' || m_in.Peek() == '+' || m_in.Peek() == '.')
                number.Add(m_in.Get());
            if (positions) {
                if (!ParseNumber(number.View(), position[held])) return m_judge.Unjudged();
                if (++held == 3) {
                    m_judge.Position(position[0], position[1], position[2]);
                    held = 0;
                }
            } else {
                int64_t index = 0;
                if (!ParseNumber(number.View(), index)) return m_judge.Unjudged();
                // Recovers the index that closes a polygon: 0 1 2 -4 ends with corner 3 and gives
                // two triangles. Adding 1 before negating keeps even the lowest 64-bit value from
                // overflowing.
                m_judge.Corner(static_cast<uint64_t>(index < 0 ? -(index + 1) : index));
                if (index < 0) m_judge.EndPolygon();
            }
        }
    }

    ModelPartStream& m_in;
    ModelCornerJudge& m_judge;
};

// Builds the value from the last byte down, whatever the host's byte order: the bytes 10 27 in hex
// give 10000. n may be at most 8.
uint64_t ReadLittle(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = n; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

constexpr char kFbxBinaryMagic[] = "Kaydara FBX Binary  ";
constexpr uint64_t kFbxHeaderBytes = 27;
// Each record costs at least one read, so this bounds the work on a file made of countless tiny
// nodes. Going over it leaves the model unjudged.
constexpr uint64_t kMaxFbxNodesWalked = 1u << 20;

// A binary FBX's node records: Objects, its Geometry nodes and their Vertices
// and PolygonVertexIndex arrays (plain or zlib-compressed), the rest skipped by
// the end offset each record states.
class FbxBinaryReader {
public:
    FbxBinaryReader(uint64_t size, const ModelRangeReader& read, ModelCornerJudge& judge)
        : m_size(size), m_read(read), m_judge(judge) {}

    void Read() {
        const std::optional<asset::ByteVector> head = At(0, kFbxHeaderBytes);
        if (!head) return m_judge.Unjudged();
        // The version is the last four of the header's 27 bytes. From 7500 on, the three leading
        // fields of a record take eight bytes each instead of four.
        m_wide = ReadLittle(head->data() + 23, 4) >= 7500;
        if (!Walk(kFbxHeaderBytes, m_size, 0)) m_judge.Unjudged();
    }

private:
    std::optional<asset::ByteVector> At(uint64_t offset, uint64_t n) const {
        // The offset is tested first so that the subtraction cannot wrap. A caller gets all n
        // bytes or nothing.
        if (offset > m_size || n > m_size - offset) return std::nullopt;
        std::optional<asset::ByteVector> bytes = m_read(offset, n);
        if (!bytes || bytes->size() != n) return std::nullopt;
        return bytes;
    }

    // Walks sibling records between two file offsets. It descends only from the top into Objects
    // and from there into Geometry, so recursion stops at depth 2 however deeply the file nests
    // its nodes. False means the structure could not be followed.
    bool Walk(uint64_t at, uint64_t to, int depth) {
        // Three fields and one byte for the name's length: 3 * 8 + 1 or 3 * 4 + 1.
        const uint64_t header = m_wide ? 25 : 13;
        while (at < to && !m_judge.Over()) {
            // The list ends with a record of zeros (the top one before the file's footer).
            if (to - at < header) return depth == 0;
            const std::optional<asset::ByteVector> record = At(at, header);
            if (!record) return false;
            const uint8_t* h = record->data();
            const size_t field = m_wide ? 8 : 4;
            const uint64_t end = ReadLittle(h, field), properties = ReadLittle(h + field, field),
                           propertyBytes = ReadLittle(h + 2 * field, field), nameBytes = h[3 * field];
            if (end == 0) return true;
            // The end must lie beyond this record's start, or the walk would not advance, and
            // within the parent's range, so that a child cannot lead outside it.
            if (end <= at || end > to || ++m_nodes > kMaxFbxNodesWalked) return false;
            const std::optional<asset::ByteVector> name = At(at + header, nameBytes);
            if (!name) return false;
            const std::string_view named(reinterpret_cast<const char*>(name->data()), name->size());
            const uint64_t first = at + header + nameBytes;
            if (propertyBytes > end - first) return false;
            const uint64_t children = first + propertyBytes;
            if (depth == 0 && named == "Objects") {
                if (!Walk(children, end, 1)) return false;
            } else if (depth == 1 && named == "Geometry") {
                if (!Walk(children, end, 2)) return false;
            } else if (depth == 2 && properties > 0 && (named == "Vertices" || named == "PolygonVertexIndex")) {
                if (!Array(first, children, named == "Vertices")) return false;
            }
            at = end;
        }
        return true;
    }

    // The first property of a record, an array of numbers from `at` to `to`.
    bool Array(uint64_t at, uint64_t to, bool positions) {
        // The array's own header: one byte of type, then four bytes each for the element count,
        // the encoding and the stored size.
        const std::optional<asset::ByteVector> head = At(at, 13);
        if (!head || to - at < 13) return false;
        const char type = static_cast<char>((*head)[0]);
        const uint64_t count = ReadLittle(head->data() + 1, 4), encoding = ReadLittle(head->data() + 5, 4),
                       stored = ReadLittle(head->data() + 9, 4);
        const size_t element = type == 'd' || type == 'l' ? 8 : type == 'f' || type == 'i' ? 4 : 0;
        // Positions must be 'd' or 'f' and indices 'l' or 'i'. A list of the wrong kind is an
        // error, not something to convert.
        if (element == 0 || (positions != (type == 'd' || type == 'f')) || stored > to - at - 13) return false;
        if (!positions) m_judge.BeginMesh();
        Elements sink{*this, type, positions, count * element};
        if (encoding == 0) {
            // Uncompressed data must be exactly as long as its elements: 24 doubles need 192
            // bytes. The count has 32 bits, so the product fits in 64.
            if (stored != count * element) return false;
            for (uint64_t done = 0; done < stored && !m_judge.Over();) {
                const uint64_t n = std::min(kJudgedPartBytes, stored - done);
                const std::optional<asset::ByteVector> part = At(at + 13 + done, n);
                if (!part) return false;
                sink.Take(part->data(), part->size());
                done += n;
            }
            return true;
        }
        return encoding == 1 && Inflate(at + 13, stored, sink);
    }

    // Turns a run of bytes, cut anywhere, into positions or corners. Unfinished elements and
    // positions stay in the struct between calls to Take, so one sink must serve the whole array.
    struct Elements {
        FbxBinaryReader& reader;
        char type;
        bool positions;
        uint64_t left;  // bytes the array states
        uint8_t carry[8]{};
        size_t carried = 0;
        double held[3]{};
        int heldCount = 0;

        void Take(const uint8_t* bytes, size_t n) {
            // Output beyond the size the array states is ignored, and left reaching 0 also tells
            // Inflate to stop.
            n = static_cast<size_t>(std::min<uint64_t>(n, left));
            left -= n;
            const size_t size = type == 'd' || type == 'l' ? 8 : 4;
            for (size_t i = 0; i < n; ++i) {
                // An element may be split between two pieces of inflated output, so its bytes are
                // gathered here until it is complete.
                carry[carried++] = bytes[i];
                if (carried < size) continue;
                carried = 0;
                One();
            }
        }

        void One() {
            ModelCornerJudge& judge = reader.m_judge;
            if (positions) {
                double v = 0;
                if (type == 'd') {
                    std::memcpy(&v, carry, 8);
                } else {
                    float f = 0;
                    std::memcpy(&f, carry, 4);
                    v = f;
                }
                held[heldCount++] = v;
                if (heldCount == 3) {
                    judge.Position(held[0], held[1], held[2]);
                    heldCount = 0;
                }
                return;
            }
            // The 32-bit form must pass through int32_t to keep its sign. The bytes FD FF FF FF
            // are -3, which closes a polygon at corner 2; widened without it they would be a huge
            // positive index.
            const int64_t index = type == 'l' ? static_cast<int64_t>(ReadLittle(carry, 8))
                                              : static_cast<int64_t>(static_cast<int32_t>(ReadLittle(carry, 4)));
            judge.Corner(static_cast<uint64_t>(index < 0 ? -(index + 1) : index));
            if (index < 0) judge.EndPolygon();
        }
    };

    // Decompresses through one fixed buffer and hands each piece to the sink, so memory use does
    // not grow with the inflated size. It stops once the sink has all its bytes or the judge is
    // over a bound.
    bool Inflate(uint64_t at, uint64_t stored, Elements& sink) {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) return false;
        std::vector<uint8_t> out(kJudgedPartBytes);
        bool ok = true, ended = false;
        for (uint64_t done = 0; ok && !ended && done < stored && sink.left > 0 && !m_judge.Over();) {
            const uint64_t n = std::min(kJudgedPartBytes, stored - done);
            std::optional<asset::ByteVector> part = At(at + done, n);
            if (!part) {
                ok = false;
                // Leaves by break, as the error case below does, so that inflateEnd still runs and
                // frees zlib's state.
                break;
            }
            done += n;
            zs.next_in = part->data();
            zs.avail_in = static_cast<uInt>(part->size());
            while (zs.avail_in > 0 && sink.left > 0 && !m_judge.Over()) {
                zs.next_out = out.data();
                zs.avail_out = static_cast<uInt>(out.size());
                const int status = inflate(&zs, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible with the buffers given, so
                // it is not treated as damaged data.
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                    ok = false;
                    break;
                }
                sink.Take(out.data(), out.size() - zs.avail_out);
                if (status == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                // Output space was left over, so zlib is waiting for input, and the outer loop has
                // to fetch the next part.
                if (status == Z_BUF_ERROR && zs.avail_out != 0) break;
            }
        }
        inflateEnd(&zs);
        return ok;
    }

    uint64_t m_size;
    const ModelRangeReader& m_read;
    ModelCornerJudge& m_judge;
    bool m_wide = false;
    uint64_t m_nodes = 0;
};

}  // namespace

std::string JudgeModelCorners(const std::string& path, uint64_t fileBytes, const ModelRangeReader& read) {
    const std::string ext = GetLowerExtension(path);
    ModelCornerJudge judge;
    // Asks for no more than the file holds. A file shorter than the signature fails the size test
    // below and is then chosen by its extension.
    const std::optional<asset::ByteVector> head = read(0, std::min<uint64_t>(fileBytes, sizeof(kFbxBinaryMagic) - 1));
    if (head && head->size() == sizeof(kFbxBinaryMagic) - 1 &&
        std::memcmp(head->data(), kFbxBinaryMagic, sizeof(kFbxBinaryMagic) - 1) == 0) {
        // The content decides before the name does: a file that starts with the signature is read
        // as binary FBX whatever its extension.
        FbxBinaryReader(fileBytes, read, judge).Read();
    } else if (ext == ".fbx") {
        ModelPartStream in(fileBytes, read);
        FbxTextReader(in, judge).Read();
    } else if (ext == ".obj") {
        ModelPartStream in(fileBytes, read);
        ObjReader(in, judge).Read();
    } else {
        // Other formats are not examined here, and the empty text lets them through to the load.
        return {};
    }
    return judge.Refusal();
}

}  // namespace zorv::rhi
