// The path tracer's host-side records: the light and emissive-triangle buffers
// exactly as the shader reads them, the camera-change test that restarts
// accumulation and the dispatch count.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "rhi/private/renderer/PathTracerTypes.h"

namespace zorv::rhi {
namespace {

// Copying the bytes avoids alignment and aliasing trouble at any offset. T must be trivially
// copyable, and the caller must keep offset + sizeof(T) inside the buffer, as nothing checks it.
template <typename T>
T At(const uint8_t* bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes + offset, sizeof(T));
    return v;
}

// The layout under test is a header of four 32-bit integers, area records 48 bytes apart from byte
// 16, and point records 64 bytes apart from byte 400. Eight of each fit: 16 + 8 * 48 = 400 and 400
// + 8 * 64 = 912.
TEST(PathTracerTypes, LightBufferCarriesTheCountsFlagsAndOnlyTheLiveRecords) {
    PathTracerSettings s;
    for (uint32_t i = 0; i < kPTMaxPointLights; ++i) {
        // The position and the intensity both depend on i, so a swapped or repeated record would
        // be noticed.
        s.pointLights[i].posInt = glm::vec4(float(i), 2.0f, 3.0f, 10.0f + float(i));
    }
    s.pointLightCount = 8;
    s.areaLights[0].a0 = glm::vec4(1.0f, 2.0f, 3.0f, 7.0f);
    s.areaLights[1].a0 = glm::vec4(9.0f);  // stale: beyond the count
    s.areaLightCount = 1;
    s.areaLightVisible = true;
    s.areaLightMis = false;
    const auto bytes = BuildPTLightBuffer(s);
    ASSERT_EQ(bytes.size(), 912u);
    EXPECT_EQ(At<int32_t>(bytes.data(), 0), 8);
    // The header order is point count, area visibility, area MIS, area count. Visibility and the
    // area count are both 1 here; the clamped buffer below tells them apart.
    EXPECT_EQ(At<int32_t>(bytes.data(), 4), 1);
    EXPECT_EQ(At<int32_t>(bytes.data(), 8), 0);
    EXPECT_EQ(At<int32_t>(bytes.data(), 12), 1);
    EXPECT_FLOAT_EQ(At<float>(bytes.data(), 16 + 12), 7.0f);   // area 0 intensity
    // The buffer keeps its full size whatever the counts are, and the space of a record beyond the
    // count reads as zero.
    EXPECT_FLOAT_EQ(At<float>(bytes.data(), 16 + 48), 0.0f);   // area 1 not copied
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(At<float>(bytes.data(), 400 + i * 64), float(i));
        EXPECT_FLOAT_EQ(At<float>(bytes.data(), 400 + i * 64 + 12), 10.0f + float(i));
    }
    // Counts outside the lists are clamped, so the shader never reads past them.
    s.pointLightCount = 99;
    s.areaLightCount = -3;
    const auto clamped = BuildPTLightBuffer(s);
    // 99 comes down to the capacity of 8, and -3 comes up to 0.
    EXPECT_EQ(At<int32_t>(clamped.data(), 0), 8);
    EXPECT_EQ(At<int32_t>(clamped.data(), 12), 0);
}

TEST(PathTracerTypes, EmissiveUploadIsTheHeaderAloneWhileMeshLightsAreOff) {
    PTEmissiveList list;
    // Two right triangles of area 0.5 and 2.
    ASSERT_TRUE(list.Append({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 0}, {0, 1}, {1.0f, 2.0f, 3.0f}));
    // This triangle lies in the xz plane, so its area of 2 comes out right only if all three axes
    // are taken into account.
    ASSERT_TRUE(list.Append({0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0}, {1, 0}, {0.25f, 0.75f}, {4.0f, 5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(list.totalArea, 2.5f);
    EXPECT_FLOAT_EQ(list.tris[0].cdf.x, 0.5f);
    EXPECT_FLOAT_EQ(list.tris[1].cdf.x, 2.5f);  // the last cumulative area is the total
    EXPECT_EQ(list.tris[1].cdf.y, 0.25f);
    EXPECT_EQ(list.tris[1].cdf.z, 0.75f);
    // The three colour components go to v0.w, v1.w and v2.w, so green is found here.
    EXPECT_EQ(list.tris[0].v1.w, 2.0f);

    PathTracerSettings s;
    s.meshLightPattern = 1;
    std::vector<uint8_t> off = BuildPTEmissiveUpload(s, list);
    // The list holds two triangles, yet the upload has neither them nor their count. The pattern
    // at byte 12 is written all the same.
    ASSERT_EQ(off.size(), 16u);
    EXPECT_EQ(At<int32_t>(off.data(), 0), 0);
    EXPECT_EQ(At<int32_t>(off.data(), 12), 1);

    s.meshLightEnabled = true;
    s.meshLightMis = true;
    std::vector<uint8_t> on = BuildPTEmissiveUpload(s, list);
    // Each record takes 80 bytes after the 16-byte header, 176 bytes in all for two.
    ASSERT_EQ(on.size(), 16u + 2 * 80u);
    EXPECT_EQ(At<int32_t>(on.data(), 0), 2);
    EXPECT_EQ(At<int32_t>(on.data(), 4), 1);
    EXPECT_FLOAT_EQ(At<float>(on.data(), 8), 2.5f);  // the total area's float bits
    // The cdf vector starts 48 bytes into a record, after the three corner vectors, so this reads
    // the second record's running area.
    EXPECT_FLOAT_EQ(At<float>(on.data(), 16 + 80 + 48), 2.5f);
}

TEST(PathTracerTypes, TheTwoHundredFiftySeventhEmissiveTriangleIsDropped) {
    PTEmissiveList list;
    for (uint32_t i = 0; i < kPTMaxEmissiveTris; ++i) {
        ASSERT_TRUE(list.Append({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}, glm::vec3(1.0f)));
    }
    // A refused Append returns false and changes neither the count nor the area: 256 * 0.5 stays
    // 128.
    EXPECT_FALSE(list.Append({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}, glm::vec3(1.0f)));
    EXPECT_EQ(list.count, kPTMaxEmissiveTris);
    EXPECT_FLOAT_EQ(list.totalArea, 128.0f);
    list.Clear();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.totalArea, 0.0f);
}

TEST(PathTracerTypes, AnyChangeOfTheViewProjectionRestartsAccumulation) {
    const glm::mat4 m = glm::mat4(1.0f) * 2.0f;
    EXPECT_FALSE(PTViewProjChanged(m, m));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            glm::mat4 moved = m;
            // The smallest possible step upwards, which for the zero elements is a denormal
            // number. A comparison with a tolerance would miss it.
            moved[c][r] = std::nextafter(moved[c][r], 10.0f);
            EXPECT_TRUE(PTViewProjChanged(m, moved)) << c << "," << r;
        }
    }
    glm::mat4 nan = m;
    nan[3][1] = std::numeric_limits<float>::quiet_NaN();
    // The same matrix is passed twice, so a bytewise comparison would call it unchanged. The
    // elements have to be compared as floats.
    EXPECT_TRUE(PTViewProjChanged(nan, nan));  // a NaN never compares equal
}

TEST(PathTracerTypes, AdaptiveSamplingDecidesTheDispatchesPerFrame) {
    struct Case {
        float sensitivity;
        int32_t max;
        uint32_t dispatches;
    };
    // A sensitivity of zero or less gives one dispatch whatever the maximum. Above zero the
    // maximum is used as it is, so 0.5 with 16 gives 16, but never less than one: 2.0 with 0 gives
    // 1.
    const Case cases[] = {{0.0f, 8, 1}, {2.0f, 4, 4}, {2.0f, 0, 1}, {0.5f, 16, 16}, {-1.0f, 4, 1}};
    for (const Case& c : cases) {
        PathTracerSettings s;
        s.adaptiveSensitivity = c.sensitivity;
        s.adaptiveMax = c.max;
        EXPECT_EQ(PTDispatchCount(s), c.dispatches) << c.sensitivity << " / " << c.max;
    }
}

TEST(PathTracerTypes, DenoisePassesGrowTheirStepAndOnlyTheLastFadesToTheRawMean) {
    PathTracerSettings s;
    s.denoiseVarianceMode = 2;
    s.denoiseFireflyK = 3.0f;
    struct Case {
        uint32_t pass, samples;
        int32_t step, last;
        float blend;
    };
    // The step doubles with each pass: 1, 2, 4. In pass 2 the blend is (samples + 1) / 256,
    // limited to 1, so 127 samples give 0.5 and 5000 give 1. Pass 1 keeps a blend of 0 even with
    // 100 samples.
    const Case cases[] = {
        {0, 0, 1, 0, 0.0f},       {1, 100, 2, 0, 0.0f},     {2, 0, 4, 1, 1.0f / 256.0f},
        {2, 127, 4, 1, 0.5f},     {2, 255, 4, 1, 1.0f},     {2, 5000, 4, 1, 1.0f},
    };
    for (const Case& c : cases) {
        const PTDenoisePush p = PTDenoisePass(s, c.pass, 160, 120, c.samples);
        EXPECT_EQ(p.stepSize, c.step) << c.pass;
        EXPECT_EQ(p.lastPass, c.last) << c.pass;
        EXPECT_FLOAT_EQ(p.blend, c.blend) << c.pass << " / " << c.samples;
        EXPECT_EQ(p.width, 160);
        EXPECT_EQ(p.height, 120);
        EXPECT_EQ(p.varianceMode, 2);
        EXPECT_EQ(p.fireflyK, 3.0f);
    }
}

}  // namespace
}  // namespace zorv::rhi
