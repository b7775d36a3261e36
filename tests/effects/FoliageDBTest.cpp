// The foliage database: brush counts and placement, reproducible strokes,
// erasing with renumbering, the cell keys, the document round trip and the
// reader's refusals.

#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "effects/FoliageDB.h"
#include "rhi/assets/Heightmap.h"

namespace {

using namespace zorv::rhi;
using Json = nlohmann::json;

// One type, as a painter starts with.
FoliageDB GrassOnly() {
    FoliageDB db;
    // The fields are name, mesh path, material path and align. This type gets index 0, so a stroke
    // with type 1 has nothing to place.
    db.AddType({"Grass", "", "", 1.0f});
    return db;
}

// Returns the bit pattern of a float, so that a comparison also tells 0 from -0, which compare
// equal as floats. The copy through memcpy avoids the undefined behaviour of reading a float
// through an integer pointer.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The count is pi times radius squared times density, truncated, with at least 1 for a valid
// stroke: radius 3 at density 0.5 gives 14.137, so 14. A bad type, radius or density gives 0
// instead of that minimum.
TEST(FoliageDB, PaintCountsFollowTheDiscAreaAndBadStrokesPlaceNothing) {
    struct Case {
        uint32_t type;
        float radius, density;
        uint32_t placed;
    };
    const Case cases[] = {
        {0, 1.0f, 0.01f, 1},   // 0.0314 truncates to 0, then 1
        {0, 2.0f, 1.0f, 12},   // 4 pi = 12.566
        {0, 3.0f, 0.5f, 14},   // 14.137
        {1, 2.0f, 1.0f, 0},    // no such type
        {0, 0.0f, 1.0f, 0},
        {0, -1.0f, 1.0f, 0},
        {0, 2.0f, 0.0f, 0},
        {0, 2.0f, NAN, 0},
    };
    for (const Case& c : cases) {
        // A fresh database per case lets the stored instance count be compared with the return
        // value directly.
        FoliageDB db = GrassOnly();
        EXPECT_EQ(db.Paint(c.type, 0, 0, c.radius, c.density, 1, 1, 0, nullptr), c.placed) << c.radius << " " << c.density;
        EXPECT_EQ(db.instances.size(), c.placed);
    }
    // A huge stroke is bounded instead of exhausting memory.
    FoliageDB db = GrassOnly();
    // In float arithmetic the squared radius, 1e40, is already infinite (the largest float is
    // about 3.4e38), so the cap must hold for an infinite product as well.
    EXPECT_EQ(db.Paint(0, 0, 0, 1e20f, 1e20f, 1, 1, 0, nullptr), 1000000u);
}

TEST(FoliageDB, PaintedInstancesStandUprightInTheDiscOnTheLandscape) {
    Heightmap land;
    // The last argument is the height of the flat landscape, 3. With the stroke's offset of 0.1
    // the instances must stand at 3.1.
    land.Resize(16, 16, 1.0f, 3.0f);
    FoliageDB db = GrassOnly();
    db.AddType({"Fern", "Meshes/fern.glb", "Materials/fern.json", 0.5f});
    // The disc holds pi x 2.5 x 2.5 x 2 = 39.27 instances, truncated to 39. The assert keeps the
    // loop below from passing on an empty list.
    ASSERT_EQ(db.Paint(1, 5.0f, 6.0f, 2.5f, 2.0f, 0.5f, 1.5f, 0.1f, &land), 39u);
    for (const FoliageInstance& i : db.instances) {
        EXPECT_LE(std::hypot(i.position.x - 5.0f, i.position.z - 6.0f), 2.5f + 1e-5f);
        EXPECT_NEAR(i.position.y, 3.1f, 1e-5f);
        // With x and z at exactly 0 the unit quaternion can turn about the vertical axis only,
        // which is what upright means here.
        EXPECT_EQ(i.rotation.x, 0.0f);
        EXPECT_EQ(i.rotation.z, 0.0f);
        EXPECT_NEAR(glm::length(glm::vec4(i.rotation.x, i.rotation.y, i.rotation.z, i.rotation.w)), 1.0f, 1e-5f);
        EXPECT_GE(i.scale.x, 0.5f);
        EXPECT_LE(i.scale.x, 1.5f);
        // The scale is one random number used for three axes, so the comparison is exact.
        EXPECT_EQ(i.scale.x, i.scale.y);
        EXPECT_EQ(i.scale.x, i.scale.z);
        EXPECT_EQ(i.type, 1u);
    }
    // Without a landscape the offset is the height; a reversed scale range gives minScale.
    FoliageDB flat = GrassOnly();
    // The scale range is 2 to 1, reversed on purpose. The stroke places 9 instances (3 pi = 9.42),
    // each with scale 2.
    flat.Paint(0, 0, 0, 1.0f, 3.0f, 2.0f, 1.0f, 0.25f, nullptr);
    for (const FoliageInstance& i : flat.instances) {
        EXPECT_EQ(i.position.y, 0.25f);
        EXPECT_EQ(i.scale, glm::vec3(2.0f));
    }
    // Every instance sits in the cell list of its position, once.
    size_t listed = 0;
    for (const auto& [key, list] : db.cells) {
        for (uint32_t index : list) EXPECT_EQ(FoliageDB::CellKey(db.instances[index].position.x, db.instances[index].position.z), key);
        listed += list.size();
    }
    // The loop shows that listed indices are in the right cell; the sum catches an instance that
    // is missing from the lists or listed twice.
    EXPECT_EQ(listed, db.instances.size());
}

TEST(FoliageDB, EraseRemovesTheDiscAndRenumbersTheRest) {
    FoliageDB db = GrassOnly();
    // With four metre cells, x = 0 and x = 3 share cell 0 while x = 9 lies in cell 2, so the erase
    // below must shorten one list and renumber another.
    for (float x : {0.0f, 3.0f, 9.0f}) {
        FoliageInstance i;
        i.position = {x, 0.0f, 0.0f};
        db.instances.push_back(i);
    }
    // Instances pushed by hand are not in the cell lists, and Erase finds its candidates through
    // those lists, so the index has to be rebuilt first.
    db.RebuildCellIndex();
    EXPECT_EQ(db.Erase(20.0f, 20.0f, 1.0f), 0u);
    EXPECT_EQ(db.instances.size(), 3u);
    // Exactly at the radius counts as inside.
    EXPECT_EQ(db.Erase(-1.0f, 0.0f, 1.0f), 1u);
    // Index 0 is gone, so the instance at x = 3 moves from 1 to 0 and the one at x = 9 from 2 to
    // 1. Stale numbers in the cell lists would point at the wrong instance or past the end.
    ASSERT_EQ(db.instances.size(), 2u);
    EXPECT_EQ(db.instances[0].position.x, 3.0f);
    EXPECT_EQ(db.cells.at(FoliageDB::CellKey(3.0f, 0.0f)), std::vector<uint32_t>{0});
    EXPECT_EQ(db.cells.at(FoliageDB::CellKey(9.0f, 0.0f)), std::vector<uint32_t>{1});
    // A brush larger than the world walks the occupied cells only.
    EXPECT_EQ(db.Erase(0.0f, 0.0f, 1e30f), 2u);
    EXPECT_TRUE(db.instances.empty());
    // Cleared instances keep the types; a later stroke starts again at index 0.
    db.Paint(0, 0, 0, 1, 1, 1, 1, 0, nullptr);
    db.ClearInstances();
    EXPECT_TRUE(db.cells.empty());
    EXPECT_EQ(db.types.size(), 1u);
    // The area gives 0.314, raised to the minimum of one instance, so there is a single cell whose
    // list must be exactly {0}.
    db.Paint(0, 0, 0, 1, 0.1f, 1, 1, 0, nullptr);
    EXPECT_EQ(db.cells.begin()->second, std::vector<uint32_t>{0});
}

// The cell is the coordinate divided by 4 and rounded down, not towards zero: -0.5 falls in cell
// -1, and -8.1 / 4 = -2.025 falls in cell -3. Rounding towards zero would merge the cells on both
// sides of the origin.
TEST(FoliageDB, CellKeysAreFourMetreCellsWithNegativeCoordinates) {
    struct Case {
        float x, z;
        int32_t cx, cz;
    };
    const Case cases[] = {{-0.5f, 3.9f, -1, 0}, {4.0f, 0.0f, 1, 0}, {0.0f, -4.0f, 0, -1}, {-8.1f, 12.0f, -3, 3}};
    for (const Case& c : cases) {
        const uint64_t key = FoliageDB::CellKey(c.x, c.z);
        // The x cell is in the upper 32 bits and the z cell in the lower. Going through uint32_t
        // and then int32_t brings back the sign, so 0xFFFFFFFF reads as -1.
        EXPECT_EQ(int32_t(uint32_t(key >> 32)), c.cx) << c.x;
        EXPECT_EQ(int32_t(uint32_t(key)), c.cz) << c.z;
    }
}

TEST(FoliageDB, TheDocumentRoundTripsBitForBit) {
    FoliageDB db;
    db.AddType({"Grass", "Meshes/grass.glb", "Materials/grass.json", 0.75f});
    db.AddType({"Rock", "", "", 1.0f});
    db.Paint(1, -3.3f, 7.1f, 2.0f, 1.5f, 0.2f, 0.9f, 0.05f, nullptr);
    const Json doc = db.ToJson();
    EXPECT_EQ(doc["type"], "foliageDB");
    EXPECT_EQ(doc["types"][0]["mat"], "Materials/grass.json");
    ASSERT_EQ(doc["inst"][0]["r"].size(), 4u);
    // Dumping to text and parsing again puts the number formatting into the round trip, not just
    // the conversion to a Json value.
    const std::optional<FoliageDB> back = FoliageDB::FromJson(Json::parse(doc.dump()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->types.size(), 2u);
    EXPECT_EQ(back->types[0].name, "Grass");
    EXPECT_EQ(back->types[0].align, 0.75f);
    // An assert, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(back->instances.size(), db.instances.size());
    for (size_t i = 0; i < db.instances.size(); ++i) {
        const FoliageInstance &a = db.instances[i], &b = back->instances[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Bits(a.position[k]), Bits(b.position[k]));
            EXPECT_EQ(Bits(a.scale[k]), Bits(b.scale[k]));
        }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Bits(a.rotation[k]), Bits(b.rotation[k]));
        EXPECT_EQ(a.type, b.type);
    }
    // The reader must leave a filled cell index behind, or erasing in a loaded database would find
    // nothing.
    EXPECT_EQ(back->cells.size(), db.cells.size());
}

TEST(FoliageDB, TheReaderFillsDefaultsAndRefusesWrongKinds) {
    ASSERT_TRUE(FoliageDB::FromJson(Json::object()));
    EXPECT_TRUE(FoliageDB::FromJson(Json::array({1, 2}))->instances.empty());
    // The instance names type 2 although the document has one type: the reader accepts an index
    // past the type list and keeps it.
    const auto defaults = FoliageDB::FromJson(Json::parse(R"({"types": [{"name": "A"}], "inst": [{"t": 2}]})"));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->types[0].align, 1.0f);
    EXPECT_EQ(defaults->types[0].mesh, "");
    ASSERT_EQ(defaults->instances.size(), 1u);
    EXPECT_EQ(defaults->instances[0].position, glm::vec3(0.0f));
    // The glm constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(defaults->instances[0].rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(defaults->instances[0].scale, glm::vec3(1.0f));
    EXPECT_EQ(defaults->instances[0].type, 2u);

    struct Case {
        const char* document;
        const char* reason;
    };
    // A reason gives the zero-based position of the element, then the key if one is at fault, then
    // the cause. In [{}, 7] the empty object is valid and takes its defaults, so the refusal names
    // instance 1.
    const Case cases[] = {
        {R"({"types": 3})", "\"types\": must be an array, but is number"},
        {R"({"types": ["Grass"]})", "type 0: must be an object, but is string"},
        {R"({"types": [{"name": 5}]})", "type 0 \"name\": must be a string, but is number"},
        {R"({"types": [{"align": "full"}]})", "type 0 \"align\": must be a number, but is string"},
        {R"({"inst": {}})", "\"inst\": must be an array, but is object"},
        {R"({"inst": [{}, 7]})", "instance 1: must be an object, but is number"},
        {R"({"inst": [{"p": "here"}]})", "instance 0 \"p\": must be an array of 3 numbers"},
        {R"({"inst": [{"p": [1, 2]}]})", "instance 0 \"p\": must be an array of 3 numbers"},
        {R"({"inst": [{"r": [0, 0, 0]}]})", "instance 0 \"r\": must be an array of 4 numbers"},
        {R"({"inst": [{"s": [1, "2", 3]}]})", "instance 0 \"s\": must be an array of 3 numbers"},
        {R"({"inst": [{"t": "grass"}]})", "instance 0 \"t\": must be a type index (an unsigned integer)"},
        {R"({"inst": [{"t": -1}]})", "instance 0 \"t\": must be a type index (an unsigned integer)"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(FoliageDB::FromJson(Json::parse(c.document), &reason)) << c.document;
        EXPECT_EQ(reason, c.reason) << c.document;
    }
}

}  // namespace
