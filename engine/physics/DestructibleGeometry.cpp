/*
 * Keeps the pieces packed in one vector and finds them by id through a slot table, so lookup is
 * direct while removal may reorder the storage. Queries whose order matters therefore sort by id,
 * or by level and then id, instead of relying on storage order. Parent and child links are ids,
 * not pointers, and may name a piece that isn't present. Adding a piece links it to a parent that
 * already exists, so parents should be added before their children.
 */
#include "physics/DestructibleGeometry.h"

#include <algorithm>
#include <deque>

namespace zorv::physics {

uint32_t DestructibleGeometry::AddVertex(const glm::vec3& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

uint32_t DestructibleGeometry::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Taken before the insert, so it is the index of the new triangle: with six indices stored,
    // the id is 2.
    const uint32_t id = TriangleCount();
    indices.insert(indices.end(), {a, b, c});
    return id;
}

// The table grows to the largest id, so ids should stay small and dense: id 1000 alone needs 1001
// slots. Reusing an id replaces the whole piece, including its list of children.
void DestructibleGeometry::AddPiece(DestructiblePiece piece) {
    const uint32_t id = piece.id;
    if (pieceSlots.size() <= id) pieceSlots.resize(static_cast<size_t>(id) + 1, kNoPiece);
    if (pieceSlots[id] == kNoPiece) {
        pieceSlots[id] = static_cast<uint32_t>(pieces.size());
        pieces.push_back(std::move(piece));
    } else {
        pieces[pieceSlots[id]] = std::move(piece);
    }
    // Read from the stored piece, because the parameter has been moved from.
    const uint32_t parentId = pieces[pieceSlots[id]].parentId;
    if (parentId == kNoPiece) return;
    if (DestructiblePiece* parent = GetPiece(parentId)) {
        // Replacing a piece under the same parent must not list it there twice.
        if (std::find(parent->children.begin(), parent->children.end(), id) == parent->children.end())
            parent->children.push_back(id);
    }
}

// The pointer goes into the vector, so AddPiece, RemovePiece and ClearGeometry can invalidate it.
DestructiblePiece* DestructibleGeometry::GetPiece(uint32_t id) {
    if (id >= pieceSlots.size() || pieceSlots[id] == kNoPiece) return nullptr;
    return &pieces[pieceSlots[id]];
}

const DestructiblePiece* DestructibleGeometry::GetPiece(uint32_t id) const {
    return const_cast<DestructibleGeometry*>(this)->GetPiece(id);
}

// Takes the piece out of its parent's list but leaves its own children in place, with a parentId
// that no longer resolves.
bool DestructibleGeometry::RemovePiece(uint32_t id) {
    const DestructiblePiece* piece = GetPiece(id);
    if (!piece) return false;
    if (DestructiblePiece* parent = piece->parentId == kNoPiece ? nullptr : GetPiece(piece->parentId)) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), id), c.end());
    }
    const uint32_t position = pieceSlots[id];
    const uint32_t last = static_cast<uint32_t>(pieces.size() - 1);
    // The last piece fills the gap and its slot is redirected. With ids 4, 7, 9 stored, removing 4
    // puts 9 at index 0. If the removed piece is the last one, nothing has to move.
    if (position != last) {
        pieces[position] = std::move(pieces[last]);
        pieceSlots[pieces[position].id] = position;
    }
    pieces.pop_back();
    pieceSlots[id] = kNoPiece;
    return true;
}

void DestructibleGeometry::ClearGeometry() {
    vertices.clear();
    indices.clear();
    pieces.clear();
    pieceSlots.clear();
}

// The child links must form a tree, because visited ids aren't tracked and a cycle would keep the
// queue from emptying. If 1 has children 2 and 3, and 2 has child 4, the result for 1 is 2, 3, 4.
// An id whose piece is gone is still listed.
std::vector<uint32_t> DestructibleGeometry::GetDescendants(uint32_t id) const {
    std::vector<uint32_t> out;
    const DestructiblePiece* start = GetPiece(id);
    if (!start) return out;
    std::deque<uint32_t> queue(start->children.begin(), start->children.end());
    while (!queue.empty()) {
        const uint32_t next = queue.front();
        queue.pop_front();
        out.push_back(next);
        if (const DestructiblePiece* p = GetPiece(next)) queue.insert(queue.end(), p->children.begin(), p->children.end());
    }
    return out;
}

namespace {
template <typename Pred>
std::vector<uint32_t> SortedIds(const std::vector<DestructiblePiece>& pieces, Pred pred) {
    std::vector<uint32_t> ids;
    for (const DestructiblePiece& p : pieces)
        if (pred(p)) ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}
}  // namespace

std::vector<uint32_t> DestructibleGeometry::GetLeafIds() const {
    return SortedIds(pieces, [](const DestructiblePiece& p) { return p.children.empty(); });
}

std::vector<uint32_t> DestructibleGeometry::GetRootIds() const {
    return SortedIds(pieces, [](const DestructiblePiece& p) { return p.parentId == kNoPiece; });
}

std::vector<uint32_t> DestructibleGeometry::GetIdsAtLevel(uint32_t level) const {
    return SortedIds(pieces, [level](const DestructiblePiece& p) { return p.level == level; });
}

uint32_t DestructibleGeometry::GetMaxLevel() const {
    // An object without pieces also reports level 0.
    uint32_t level = 0;
    for (const DestructiblePiece& p : pieces) level = std::max(level, p.level);
    return level;
}

// Returns full copies, so callers can change the live pieces while walking the result, but must
// fetch a piece by id to modify it.
std::vector<DestructiblePiece> DestructibleGeometry::GetSortedPieces() const {
    std::vector<DestructiblePiece> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(), [](const DestructiblePiece& a, const DestructiblePiece& b) {
        return a.level != b.level ? a.level < b.level : a.id < b.id;
    });
    return sorted;
}

void DestructibleGeometry::ResetDamage() {
    for (DestructiblePiece& p : pieces) {
        p.damage = 0.0f;
        p.released = false;
    }
}

}  // namespace zorv::physics
