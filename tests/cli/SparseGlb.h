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

// What the programs say of it.
inline constexpr const char* kCrowdGlbRefusal = "accessor 0 states 83000000 elements, over the bound of 50331648 for a model";

}  // namespace zorv::test
