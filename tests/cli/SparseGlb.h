#pragma once
// Binary glTF files written sparse for the model tests: they claim what their
// headers state and take no disk, so a program's peak memory shows how much of
// one it read.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace zorv::test {

inline std::string GlbU32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A binary glTF whose JSON chunk holds `json` and states `statedJson` bytes (0:
// its own length), then a binary chunk of `binBytes` zeros, `fileBytes` in all (0: what that makes).
inline void WriteGlb(const std::filesystem::path& path, const std::string& json, uint32_t statedJson, uint64_t binBytes,
                     uint64_t fileBytes = 0) {
    std::string padded = json;
    while (padded.size() % 4) padded += ' ';
    std::string head = "glTF" + GlbU32(2) + GlbU32(0) + GlbU32(statedJson ? statedJson : uint32_t(padded.size())) +
                       GlbU32(0x4E4F534A) + padded;
    if (binBytes) head += GlbU32(uint32_t(binBytes)) + GlbU32(0x004E4942);
    const uint64_t total = fileBytes ? fileBytes : head.size() + binBytes;
    head.replace(8, 4, GlbU32(uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu))));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << head;
    std::filesystem::resize_file(path, total);
}

// Just under the model file bound: one mesh whose positions state 83 million
// vertices, over the bound of vertices, with the binary chunk to hold them (996 MB).
inline void WriteCrowdGlb(const std::filesystem::path& path) {
    const uint64_t positions = 83000000ull * 12;
    WriteGlb(path,
             R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":)" +
                 std::to_string(positions) + R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(positions) +
                 R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":83000000,"type":"VEC3","min":[0,0,0],"max":[0,0,0]}]})",
             0, positions);
}

// A model that states little and would cost much: `vertices` corners, every
// position zero (the binary chunk sparse), drawn as a triangle list without indices.
// `statedBound` is what its accessor states of them: 0 tells the truth, more states a cube of that half-size.
inline void WritePointGlb(const std::filesystem::path& path, uint64_t vertices, int statedBound = 0) {
    const std::string low = std::to_string(-statedBound), high = std::to_string(statedBound);
    const uint64_t positions = vertices * 12;
    WriteGlb(path,
             R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":)" +
                 std::to_string(positions) + R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + std::to_string(positions) +
                 R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(vertices) +
                 R"(,"type":"VEC3","min":[)" + low + "," + low + "," + low + R"(],"max":[)" + high + "," + high + "," + high + R"(]}]})",
             0, positions);
}

// One triangle named `corners` / 3 times over by a list of one-byte indices
// (0, 1, 2, 0, 1, 2, ...): three vertices, as many triangles as the bound allows.
inline void WriteRepeatedTriangleGlb(const std::filesystem::path& path, uint64_t corners) {
    std::string bin;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) bin.append(reinterpret_cast<const char*>(&v), 4);
    const std::string head =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],"buffers":[{"byteLength":)" +
        std::to_string(36 + corners) + R"(}],"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":)" +
        std::to_string(corners) + R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
        R"("min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5121,"count":)" + std::to_string(corners) +
        R"(,"type":"SCALAR"}]})";
    uint64_t binBytes = 36 + corners;
    while (binBytes % 4) ++binBytes;
    WriteGlb(path, head, 0, binBytes);
    // The chunks as WriteGlb laid them out: the indices follow the positions.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(12);
    char length[4];
    file.read(length, 4);
    const uint64_t jsonBytes = uint8_t(length[0]) | uint8_t(length[1]) << 8 | uint8_t(length[2]) << 16 |
                               uint64_t(uint8_t(length[3])) << 24;
    file.seekp(static_cast<std::streamoff>(20 + jsonBytes + 8));
    file.write(bin.data(), static_cast<std::streamsize>(bin.size()));
    std::string run(1 << 16, '\0');
    for (size_t i = 0; i < run.size(); ++i) run[i] = char(i % 3);
    for (uint64_t written = 0; written < corners;) {
        const uint64_t n = std::min<uint64_t>(corners - written, run.size() - run.size() % 3);
        file.write(run.data(), static_cast<std::streamsize>(n));
        written += n;
    }
}

// What the programs say of it.
inline constexpr const char* kCrowdGlbRefusal = "accessor 0 states 83000000 elements, over the bound of 50331648 for a model";

}  // namespace zorv::test
