// Writes a starting corpus for the fuzz targets of binary formats, made by the
// engine's own writers, and the one-file-per-actor fixtures in the form the
// OFPA target reads.
//   zorv_fuzz_make_seeds <output folder> <tests/fixtures folder>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "asset/DeltaPak.h"
#include "asset/PakSigning.h"
#include "asset/PakWriter.h"
#include "rhi/assets/MeshData.h"
#include "rhi/assets/ModelData.h"
#include "rhi/assets/StreamableTexture.h"
#include "rhi/assets/ZmshFormat.h"
#include "world/ByteStream.h"
#include "world/World.h"

namespace fs = std::filesystem;
using namespace zorv;

namespace {

// Builds small sample files under one output root, with one subfolder per fuzz target. main sets
// g_out before it calls a generator, and they all read it; they share nothing else, so their order
// is free. Byte buffers made in memory go out through Put, while paks and streamable textures are
// saved by engine functions that take a path, so those two generators create their folder
// themselves.
fs::path g_out;

void Put(const std::string& target, const std::string& name, const void* data, std::size_t size) {
    // An ofstream does not create missing folders. create_directories accepts one that already
    // exists, so repeated calls for the same target are fine.
    fs::create_directories(g_out / target);
    std::ofstream(g_out / target / name, std::ios::binary).write(static_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}
void Put(const std::string& target, const std::string& name, std::span<const std::uint8_t> bytes) {
    Put(target, name, bytes.data(), bytes.size());
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The buffer must already hold at + 4 bytes, as nothing here grows it or checks the range. The
// value is copied in the host's byte order, which on a little-endian machine is the order DDS and
// KTX2 use.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutU64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

void Paks() {
    for (bool sign : {false, true}) {
        asset::PakWriter w;
        w.sign = sign;
        w.AddBytes("Textures/a.txt", "hello", 5);
        const std::string repeated(4000, 'z');
        w.AddBytes("Models/b.bin", repeated.data(), repeated.size());
        const std::string path = (g_out / "pak" / (sign ? "signed.pak" : "plain.pak")).string();
        fs::create_directories(g_out / "pak");
        asset::WritePakFile(w, path);
    }
}

void DeltaPaks() {
    asset::DeltaPak d;
    d.parentId = "game.pak";
    const std::string text = "new contents";
    d.payload.assign(text.begin(), text.end());
    // The Add entry spans the whole payload: "new contents" is 12 bytes. The Remove entry below
    // has no contents, so both its numbers are 0.
    d.entries.push_back({"Textures/a.txt", asset::DeltaEntryKind::Add, 0, text.size()});
    d.entries.push_back({"Old/gone.txt", asset::DeltaEntryKind::Remove, 0, 0});
    const asset::ByteVector body = asset::WriteDeltaPak(d);
    Put("delta_pak", "plain.dpk", body);
    Put("delta_pak", "sealed.dpk", asset::SignDeltaPak(body));
}

void Models() {
    rhi::ModelData m;
    m.sourcePath = "Models/cube.glb";
    m.loaded = true;
    rhi::ModelMaterial material;
    material.name = "paint";
    material.albedoTexture = "Textures/paint.png";
    m.materials.push_back(material);
    rhi::ModelMesh mesh;
    mesh.name = "cube";
    mesh.mesh = rhi::MeshData::CreateCube(1);
    m.meshes.push_back(mesh);
    Put("zmsh", "cube.zmesh", rhi::SerializeModel(m));
}

void StreamableTextures() {
    for (std::uint32_t side : {1u, 4u}) {
        rhi::StreamableTexture t;
        t.width = side;
        t.height = side;
        t.format = 2;
        // The loop has no condition because the 1 x 1 level must be stored before it stops;
        // halving once more would give 0. Side 4 yields levels 4, 2 and 1, side 1 just one.
        for (std::uint32_t s = side;; s /= 2) {
            t.mips.push_back({s, s, 0, rhi::StreamableMipBytes(2, s, s)});
            if (s == 1) break;
        }
        // Offsets are handed out from the smallest level up, so the last mip starts at 0 and the
        // full-size one ends the data. Testing i before the decrement lets the unsigned index
        // reach 0 without wrapping.
        std::uint32_t offset = 0;
        for (std::size_t i = t.mips.size(); i-- > 0;) {
            t.mips[i].offset = offset;
            offset += t.mips[i].size;
        }
        // By now offset is the sum of all level sizes, so the pixel data covers the chain exactly.
        t.pixels.assign(offset, 0x5A);
        fs::create_directories(g_out / "ztex");
        rhi::SaveStreamableTexture(t, (g_out / "ztex" / ("chain" + std::to_string(side) + ".zorvtex")).string());
    }
}

void Containers() {
    // BC7 with the DX10 header: 8 x 8 texels, two levels.
    std::vector<std::uint8_t> dds(148, 0);
    // The 148 bytes are the 4-byte magic, the 124-byte header and the 20-byte DX10 extension;
    // fields not set below stay zero.
    std::memcpy(dds.data(), "DDS ", 4);
    PutU32(dds, 4, 124);
    PutU32(dds, 12, 8);
    PutU32(dds, 16, 8);
    PutU32(dds, 28, 2);
    PutU32(dds, 76, 32);
    PutU32(dds, 80, 0x4);
    std::memcpy(dds.data() + 84, "DX10", 4);
    PutU32(dds, 128, 98);
    PutU32(dds, 132, 3);
    PutU32(dds, 140, 1);
    // BC7 packs each 4 x 4 block into 16 bytes: 8 x 8 is four blocks, 64 bytes, and 4 x 4 is one,
    // 16 bytes. resize fills only the added bytes, so the header is kept.
    dds.resize(148 + 64 + 16, 0xAB);
    Put("dds", "bc7.dds", dds);

    // KTX2 of BC7 (VK_FORMAT_BC7_UNORM_BLOCK = 145), 8 x 8, two levels.
    static const std::uint8_t id[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    // 80 bytes of header and index, then 24 for each of the two level entries, put the first
    // level's data at 128.
    std::vector<std::uint8_t> ktx(80 + 2 * 24, 0);
    std::memcpy(ktx.data(), id, 12);
    PutU32(ktx, 12, 145);
    PutU32(ktx, 20, 8);
    PutU32(ktx, 24, 8);
    PutU32(ktx, 36, 1);
    PutU32(ktx, 40, 2);
    // These offsets and lengths must agree with the final size: level 0 takes 64 bytes from 128 to
    // 192, level 1 takes 16 from 192 to 208.
    PutU64(ktx, 80, 128);
    PutU64(ktx, 88, 64);
    PutU64(ktx, 104, 192);
    PutU64(ktx, 112, 16);
    ktx.resize(208, 0xCD);
    Put("ktx2", "bc7.ktx2", ktx);
}

void WorldBlocks() {
    core::World w;
    for (int i = 0; i < 5; ++i) w.CreateEntity();
    core::ByteWriter out;
    w.SerializeBinary(out);
    Put("vroz", "five.bin", out.bytes);
}

// Each fixture folder becomes: manifest, then "--- <name>" and each file.
void OneFilePerActorScenes(const fs::path& fixtures) {
    // With an error code, a missing fixtures folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& scene : fs::directory_iterator(fixtures / "world" / "ofpa", ec)) {
        if (!scene.is_directory()) continue;
        // The manifest has to come first, since the reader takes everything before the first
        // marker as manifest.json.
        std::string text = Slurp(scene.path() / "manifest.json");
        for (const auto& file : fs::directory_iterator(scene.path())) {
            const std::string name = file.path().filename().string();
            if (name == "manifest.json" || !file.is_regular_file()) continue;
            // The newline before the dashes belongs to the marker, so the reader gets the
            // preceding file back without an extra line end.
            text += "\n--- " + name + "\n" + Slurp(file.path());
        }
        Put("ofpa_scene", scene.path().filename().string(), text.data(), text.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <tests/fixtures folder>\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    Paks();
    DeltaPaks();
    Models();
    StreamableTextures();
    Containers();
    WorldBlocks();
    OneFilePerActorScenes(argv[2]);
    return 0;
}
