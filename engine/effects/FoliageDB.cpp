// The foliage database: brushes, the cell index and its document.

#include "effects/FoliageDB.h"

#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "rhi/assets/Heightmap.h"

namespace zorv::rhi {

namespace {

constexpr float kPi = 3.1415927f;

// One generator per thread, seeded on its first use by Paint: the same
// strokes from program start give the same instances.
std::mt19937& PaintGenerator() {
    thread_local std::mt19937 generator(4027677285u);
    return generator;
}

// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float Unit(std::mt19937& g) { return float(g() >> 8) * (1.0f / 16777216.0f); }

// floor(v * 0.25) as a signed 32-bit cell coordinate; far-away values are clamped, not wrapped.
int32_t CellCoordinate(float v) {
    // Cells are 4 units wide, and floor keeps negative positions apart from positive ones: 9.5
    // falls in cell 2, -0.5 in cell -1.
    const double c = std::floor(double(v) * 0.25);
    // Written as a negated test so that NaN also ends here instead of reaching the cast, which
    // would be undefined for it.
    if (!(c > -2147483648.0)) return INT32_MIN;
    if (c > 2147483647.0) return INT32_MAX;
    return int32_t(c);
}

// The step through uint32_t stops a negative cz from spreading sign bits over the cx half: (-1, 2)
// becomes 0xFFFFFFFF00000002.
uint64_t KeyOf(int32_t cx, int32_t cz) { return (uint64_t(uint32_t(cx)) << 32) | uint64_t(uint32_t(cz)); }

using Json = nlohmann::json;

// A reason in the reader's words, e.g. instance 3 "p": must be an array of 3 numbers.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool ReadString(const Json& object, const char* key, std::string& out, const std::string& where, std::string* error) {
    if (core::ReadJsonString(object, key, out)) return true;
    // Dereferences the lookup, so it relies on ReadJsonString failing only when the key is
    // present.
    return Fail(error, where + " \"" + key + "\": must be a string, but is " + object.find(key)->type_name());
}

// Through the shared reader: beyond the float range a value clamps, a non-finite one is refused.
bool ReadFloats(const Json& object, const char* key, float* out, size_t count, const std::string& where,
                std::string* error) {
    // A missing key leaves the caller's defaults in place. Extra array elements are ignored, and a
    // failure midway may leave `out` partly written, so callers drop the whole object.
    auto it = object.find(key);
    if (it == object.end()) return true;
    const std::string what = where + " \"" + key + "\": must be an array of " + std::to_string(count) + " numbers";
    if (!it->is_array() || it->size() < count) return Fail(error, what);
    for (size_t i = 0; i < count; ++i)
        if (!core::ReadJsonNumberValue((*it)[i], key, out[i], nullptr)) return Fail(error, what);
    return true;
}

}  // namespace

// The returned index is what instances store as their type, so reordering `types` would change
// what placed instances refer to. Names aren't checked for duplicates.
uint32_t FoliageDB::AddType(FoliageType type) {
    types.push_back(std::move(type));
    return uint32_t(types.size() - 1);
}

uint64_t FoliageDB::CellKey(float x, float z) { return KeyOf(CellCoordinate(x), CellCoordinate(z)); }

// Scatters instances over a disc and enters each in the cell index as it goes, so no rebuild is
// needed afterwards. Returns how many were placed.
uint32_t FoliageDB::Paint(uint32_t typeIndex, float centreX, float centreZ, float radius, float density,
                          float minScale, float maxScale, float surfaceOffset, const Heightmap* heightmap) {
    // The negated comparisons also turn away a NaN radius or density.
    if (typeIndex >= types.size() || !(radius > 0.0f) || !(density > 0.0f)) return 0;
    const float area = radius * kPi * radius * density;
    // One stroke places at most a million instances (and never loops on an infinite count).
    const float bounded = std::isfinite(area) ? std::min(area, 1.0e6f) : 1.0e6f;
    // Rounds down but places at least one: radius 2 at density 0.5 covers 6.28 and gives 6, while
    // a tiny brush still leaves a single instance.
    uint32_t count = uint32_t(bounded);
    if (count == 0) count = 1;
    std::mt19937& g = PaintGenerator();
    // A maximum below the minimum gives no spread, so the whole stroke uses minScale.
    const float spread = std::max(maxScale - minScale, 0.0f);
    for (uint32_t i = 0; i < count; ++i) {
        // Four draws per instance whatever the settings, in separate declarations so their order
        // is fixed; changing either alters what a given series of strokes produces.
        const float u1 = Unit(g), u2 = Unit(g), u3 = Unit(g), u4 = Unit(g);
        // The square root spreads points evenly by area: a quarter of the draws land within half
        // the radius, which is a quarter of the disc. Without it they would crowd the centre.
        const float d = std::sqrt(u1) * radius;
        const float theta = u2 * 2.0f * kPi;
        FoliageInstance inst;
        inst.position.x = centreX + d * std::cos(theta);
        inst.position.z = centreZ + d * std::sin(theta);
        inst.position.y = heightmap ? heightmap->SampleHeight(inst.position.x, inst.position.z) + surfaceOffset
                                    : surfaceOffset;
        // Half of a random yaw, as a quaternion about the y axis needs; glm::quat takes w first. A
        // u3 of 0.5 gives h = pi/2, a half turn.
        const float h = u3 * 2.0f * kPi * 0.5f;
        inst.rotation = glm::quat(std::cos(h), 0.0f, std::sin(h), 0.0f);
        const float s = u4 * spread + minScale;
        inst.scale = glm::vec3(s);
        inst.type = typeIndex;
        // Must come before the push_back below: the current size is the index the new instance is
        // about to get.
        cells[CellKey(inst.position.x, inst.position.z)].push_back(uint32_t(instances.size()));
        instances.push_back(inst);
    }
    return count;
}

// Works in two passes: the cell index narrows the search and instances are marked, then the
// survivors are copied and the index is rebuilt. Distance is measured in x and z only, so height
// doesn't matter.
uint32_t FoliageDB::Erase(float centreX, float centreZ, float radius) {
    if (instances.empty() || !(radius >= 0.0f) || !std::isfinite(radius)) return 0;
    const int32_t x0 = CellCoordinate(centreX - radius), x1 = CellCoordinate(centreX + radius);
    const int32_t z0 = CellCoordinate(centreZ - radius), z1 = CellCoordinate(centreZ + radius);
    // Marks instead of erasing at once, because the cell lists hold positions in `instances` that
    // an erase would shift.
    std::vector<bool> marked(instances.size(), false);
    uint32_t removed = 0;
    const float r2 = radius * radius;
    auto visit = [&](int32_t cx, int32_t cz) {
        // Uses find rather than operator[], so probing an empty cell adds no entry, which would
        // also disturb the walk over `cells` below.
        auto it = cells.find(KeyOf(cx, cz));
        if (it == cells.end()) return;
        for (uint32_t index : it->second) {
            const glm::vec3& p = instances[index].position;
            const float dx = p.x - centreX, dz = p.z - centreZ;
            // The edge of the circle counts as inside. Skipping marked entries keeps `removed`
            // exact, and the reserve below subtracts it from the size.
            if (!marked[index] && dx * dx + dz * dz <= r2) {
                marked[index] = true;
                ++removed;
            }
        }
    };
    // A brush wider than the occupied cells walks the cells instead of the range.
    const double rangeCells = (double(x1) - double(x0) + 1.0) * (double(z1) - double(z0) + 1.0);
    // A radius of 100 around the origin spans cells -25 to 25 on both axes, 2601 lookups; with
    // fewer occupied cells than that, walking the map is shorter. Doubles hold the product where
    // 32-bit integers would overflow.
    if (rangeCells > double(cells.size())) {
        for (const auto& [key, list] : cells) {
            // Takes KeyOf apart again, the casts restoring the sign of both coordinates.
            const int32_t cx = int32_t(uint32_t(key >> 32)), cz = int32_t(uint32_t(key));
            if (cx >= x0 && cx <= x1 && cz >= z0 && cz <= z1) visit(cx, cz);
        }
    } else {
        // 64-bit counters let the loop end even when the clamped upper bound is INT32_MAX.
        for (int64_t cz = z0; cz <= z1; ++cz)
            for (int64_t cx = x0; cx <= x1; ++cx) visit(int32_t(cx), int32_t(cz));
    }
    if (removed == 0) return 0;
    std::vector<FoliageInstance> kept;
    kept.reserve(instances.size() - removed);
    for (size_t i = 0; i < instances.size(); ++i) {
        // Survivors keep their relative order.
        if (!marked[i]) kept.push_back(instances[i]);
    }
    instances = std::move(kept);
    // Every instance behind a removed one has a new index, so the old cell lists can't be patched
    // cheaply and are built anew.
    RebuildCellIndex();
    return removed;
}

void FoliageDB::ClearInstances() {
    instances.clear();
    cells.clear();
}

// The cells are derived wholly from `instances`; run this after any change to positions or order
// made outside Paint, or Erase will look in the wrong cells.
void FoliageDB::RebuildCellIndex() {
    cells.clear();
    for (uint32_t i = 0; i < instances.size(); ++i) {
        cells[CellKey(instances[i].position.x, instances[i].position.z)].push_back(i);
    }
}

// The cell index isn't written, since FromJson derives it again. Rotations are stored as x, y, z,
// w.
nlohmann::json FoliageDB::ToJson() const {
    Json typeList = Json::array();
    for (const FoliageType& t : types) {
        typeList.push_back({{"name", t.name}, {"mesh", t.mesh}, {"mat", t.material}, {"align", t.align}});
    }
    Json inst = Json::array();
    for (const FoliageInstance& i : instances) {
        inst.push_back({{"p", {i.position.x, i.position.y, i.position.z}},
                        {"r", {i.rotation.x, i.rotation.y, i.rotation.z, i.rotation.w}},
                        {"s", {i.scale.x, i.scale.y, i.scale.z}},
                        {"t", i.type}});
    }
    return Json{{"type", "foliageDB"}, {"types", typeList}, {"inst", inst}};
}

// All or nothing: the first bad entry gives nullopt and a reason, and the partly filled database
// is dropped. Absent keys are accepted and leave defaults.
std::optional<FoliageDB> FoliageDB::FromJson(const nlohmann::json& document, std::string* error) {
    FoliageDB db;
    // A document that isn't an object, such as null, yields an empty database rather than an
    // error.
    if (!document.is_object()) return db;
    if (auto it = document.find("types"); it != document.end()) {
        if (!it->is_array()) {
            Fail(error, std::string("\"types\": must be an array, but is ") + it->type_name());
            return std::nullopt;
        }
        for (size_t n = 0; n < it->size(); ++n) {
            const Json& e = (*it)[n];
            const std::string where = "type " + std::to_string(n);
            if (!e.is_object()) {
                Fail(error, where + ": must be an object, but is " + e.type_name());
                return std::nullopt;
            }
            FoliageType t;
            if (!ReadString(e, "name", t.name, where, error) || !ReadString(e, "mesh", t.mesh, where, error) ||
                !ReadString(e, "mat", t.material, where, error)) {
                return std::nullopt;
            }
            if (auto a = e.find("align"); a != e.end()) {
                if (!a->is_number()) {
                    Fail(error, where + " \"align\": must be a number, but is " + a->type_name());
                    return std::nullopt;
                }
                t.align = a->get<float>();
            }
            db.types.push_back(std::move(t));
        }
    }
    if (auto it = document.find("inst"); it != document.end()) {
        if (!it->is_array()) {
            Fail(error, std::string("\"inst\": must be an array, but is ") + it->type_name());
            return std::nullopt;
        }
        db.instances.reserve(it->size());
        for (size_t n = 0; n < it->size(); ++n) {
            const Json& e = (*it)[n];
            const std::string where = "instance " + std::to_string(n);
            if (!e.is_object()) {
                Fail(error, where + ": must be an object, but is " + e.type_name());
                return std::nullopt;
            }
            FoliageInstance inst;
            // The identity rotation in the file's x, y, z, w order, kept when "r" is absent.
            float r[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (!ReadFloats(e, "p", &inst.position.x, 3, where, error) || !ReadFloats(e, "r", r, 4, where, error) ||
                !ReadFloats(e, "s", &inst.scale.x, 3, where, error)) {
                return std::nullopt;
            }
            // Reorders for glm's constructor, which takes w first.
            inst.rotation = glm::quat(r[3], r[0], r[1], r[2]);
            if (auto t = e.find("t"); t != e.end()) {
                // A fractional form such as 2.0 is refused. An unsigned value too big for int64_t
                // turns negative in the conversion and is caught by the test against 0.
                if (!t->is_number_integer() || t->get<int64_t>() < 0 || t->get<int64_t>() > int64_t(UINT32_MAX)) {
                    Fail(error, where + " \"t\": must be a type index (an unsigned integer)");
                    return std::nullopt;
                }
                inst.type = t->get<uint32_t>();
            }
            db.instances.push_back(inst);
        }
    }
    // Needed because the loop above fills `instances` directly, without entering them in any cell.
    db.RebuildCellIndex();
    return db;
}

}  // namespace zorv::rhi
