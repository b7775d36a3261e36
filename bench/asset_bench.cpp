// Pak reading through the virtual file system against the same files read
// loose from disk, the pak reader's LZ4 decode against the LZ4 library's own
// decompress loop, and the SHA-256 that seals paks against OpenSSL's. The data
// set (ZORV_BENCH_PAK_MIB, default 256 MiB of mixed compressible files) is made
// in a temporary folder and removed at exit. The texture cook's BC7 encoder on
// all cores runs against astcenc's 6x6 encoding of the same 2048x2048 picture.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "asset/AstcCodec.h"
#include "asset/Bc7Codec.h"
#include "asset/PakArchive.h"
#include "asset/PakWriter.h"
#include "asset/VirtualFileSystem.h"
#include "asset/TextureCookEncoders.h"
#include "core/JobSystem.h"
#include "core/Sha256.h"
#include "platform/FileSystem.h"
#include "tests/asset/TextureBlockDecoders.h"
#include "tests/asset/TextureTestImages.h"

namespace {

namespace fs = std::filesystem;
using zorv::asset::ByteVector;

std::size_t PakMiB() {
    const char* value = std::getenv("ZORV_BENCH_PAK_MIB");
    long mib = value ? std::strtol(value, nullptr, 10) : 256;
    return mib > 0 ? static_cast<std::size_t>(mib) : 256;
}

// Text-like (words), structured binary (slowly varying records) and random
// bytes, so the pak holds both LZ4 blocks and stored entries.
std::string MakeContent(std::mt19937_64& rng, std::size_t size, int kind) {
    std::string out;
    out.reserve(size);
    if (kind == 0) {
        static const char* kWords[] = {"mesh ", "texture ", "scene ", "entity ", "transform ", "material ",
                                       "shader ", "light ", "camera ", "physics ", "{\"id\": ", "0.5, ",
                                       "\n", "name=", "position ", "rotation "};
        while (out.size() < size) out += kWords[rng() % std::size(kWords)];
    } else if (kind == 1) {
        std::uint32_t value = 0;
        while (out.size() < size) {
            value += static_cast<std::uint32_t>(rng() % 4);
            out.append(reinterpret_cast<const char*>(&value), sizeof value);
            out.append(8, '\0');
        }
    } else {
        while (out.size() < size) {
            std::uint64_t r = rng();
            out.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    out.resize(size);
    return out;
}

struct Dataset {
    fs::path root;
    std::string pakPath;
    std::vector<std::string> names;
    std::uint64_t totalBytes = 0;
    zorv::asset::PakArchive archive;

    explicit Dataset(std::size_t mib) {
        root = fs::temp_directory_path() / ("zorv_asset_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "loose");
        std::mt19937_64 rng(20240611);
        zorv::asset::PakWriter writer;
        writer.compress = true;
        writer.sign = true;
        const std::uint64_t target = static_cast<std::uint64_t>(mib) << 20;
        for (int i = 0; totalBytes < target; ++i) {
            std::size_t size = 4096 + rng() % (1024 * 1024);
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, target - totalBytes));
            std::string name = "content/" + std::to_string(i % 16) + "/file" + std::to_string(i) + ".bin";
            std::string content = MakeContent(rng, size, i % 3);
            fs::create_directories((root / "loose" / name).parent_path());
            std::ofstream(root / "loose" / name, std::ios::binary).write(content.data(), content.size());
            writer.AddFile((root / "loose" / name).string(), name);
            names.push_back(name);
            totalBytes += size;
        }
        pakPath = (root / "bench.pak").string();
        if (!zorv::asset::WritePakFile(writer, pakPath) || !archive.ReadPakFile(pakPath)) std::abort();
    }
    ~Dataset() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Dataset& Data() {
    static Dataset data(PakMiB());
    return data;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The pak's compressed entries as LZ4 blocks in memory, with the table fields
// the decode step needs (the writer's own compression of the same content).
struct Lz4Block {
    zorv::asset::PakEntry entry;
    ByteVector stored;
};

std::vector<Lz4Block> CompressedEntries(Dataset& data, std::uint64_t limitBytes, std::uint64_t& rawBytes) {
    std::vector<Lz4Block> blocks;
    rawBytes = 0;
    for (const std::string& name : data.names) {
        std::optional<ByteVector> raw = data.archive.ReadPakEntry(name);
        if (!raw || data.archive.StoredSize(name) == raw->size()) continue;
        Lz4Block b;
        b.entry.name = name;
        b.entry.rawSize = raw->size();
        b.entry.crc32 = zorv::asset::PakCrc32(raw->data(), raw->size());
        b.stored.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(raw->size()))));
        int n = LZ4_compress_default(reinterpret_cast<const char*>(raw->data()), reinterpret_cast<char*>(b.stored.data()),
                                     static_cast<int>(raw->size()), static_cast<int>(b.stored.size()));
        b.stored.resize(static_cast<std::size_t>(n));
        b.entry.storedSize = b.stored.size();
        rawBytes += raw->size();
        blocks.push_back(std::move(b));
        if (rawBytes >= limitBytes) break;
    }
    return blocks;
}

// LZ4_decompress_safe alone over the blocks, into one reused buffer.
double Lz4LibraryLoop(const std::vector<Lz4Block>& blocks, ByteVector& scratch, std::uint64_t& checksum) {
    auto start = std::chrono::steady_clock::now();
    for (const Lz4Block& b : blocks) {
        if (scratch.size() < b.entry.rawSize) scratch.resize(b.entry.rawSize);
        int n = LZ4_decompress_safe(reinterpret_cast<const char*>(b.stored.data()), reinterpret_cast<char*>(scratch.data()),
                                    static_cast<int>(b.stored.size()), static_cast<int>(b.entry.rawSize));
        checksum += static_cast<std::uint64_t>(n);
    }
    return Seconds(start);
}

// Ours: every entry through VirtualFileSystem::ReadFile (pak lookup, its own
// descriptor, LZ4, CRC-32). Baseline: the same files read loose. Beside them,
// the same pair over only the entries the pak stores uncompressed (the read
// route itself), and lz4's own loop over just the compressed entries: the time
// no pak read of this data can go below without decoding in parallel.
// Mounted for one row only: a pak left in the global file system would hold
// the rows after it to its rule.
struct MountedForRow {
    explicit MountedForRow(const std::string& pak) : path(pak) {
        if (!zorv::asset::VirtualFileSystem::Get().MountPak(path, 0)) std::abort();
    }
    ~MountedForRow() { zorv::asset::VirtualFileSystem::Get().Unmount(path); }
    MountedForRow(const MountedForRow&) = delete;
    MountedForRow& operator=(const MountedForRow&) = delete;
    std::string path;
};

void BM_VfsPakVsLooseFiles(benchmark::State& state) {
    Dataset& data = Data();
    const MountedForRow mounted(data.pakPath);
    auto& vfs = zorv::asset::VirtualFileSystem::Get();
    std::uint64_t compressedRawBytes = 0;
    const std::vector<Lz4Block> blocks = CompressedEntries(data, UINT64_MAX, compressedRawBytes);
    std::vector<std::string> storedNames;
    for (const std::string& name : data.names) {
        std::optional<ByteVector> raw = data.archive.ReadPakEntry(name);
        if (raw && data.archive.StoredSize(name) == raw->size()) storedNames.push_back(name);
    }
    ByteVector scratch;
    double vfsSeconds = 0, looseSeconds = 0, lz4Seconds = 0, storedVfsSeconds = 0, storedLooseSeconds = 0;
    std::uint64_t checksum = 0;
    auto readVfs = [&](const std::vector<std::string>& names) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names) {
            std::optional<ByteVector> bytes = vfs.ReadFile(name);
            if (!bytes) state.SkipWithError("pak entry read failed");
            else checksum += bytes->size();
        }
        return Seconds(start);
    };
    auto readLoose = [&](const std::vector<std::string>& names) {
        auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names) {
            std::optional<std::string> bytes = zorv::platform::ReadFileToString((data.root / "loose" / name).string());
            if (bytes) checksum += bytes->size();
        }
        return Seconds(start);
    };
    for (auto _ : state) {
        vfsSeconds += readVfs(data.names);
        looseSeconds += readLoose(data.names);
        storedVfsSeconds += readVfs(storedNames);
        storedLooseSeconds += readLoose(storedNames);
        lz4Seconds += Lz4LibraryLoop(blocks, scratch, checksum);
    }
    benchmark::DoNotOptimize(checksum);
    const double mib = static_cast<double>(data.totalBytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["pak_MiB"] = static_cast<double>(data.totalBytes) / (1 << 20);
    state.counters["compressed_MiB"] = static_cast<double>(compressedRawBytes) / (1 << 20);
    state.counters["files"] = static_cast<double>(data.names.size());
    state.counters["vfs_MiB_per_s"] = mib / vfsSeconds;
    state.counters["loose_MiB_per_s"] = mib / looseSeconds;
    state.counters["vfs_time_over_loose"] = vfsSeconds / looseSeconds;
    state.counters["lz4_alone_over_loose"] = lz4Seconds / looseSeconds;
    state.counters["stored_entries"] = static_cast<double>(storedNames.size());
    state.counters["stored_vfs_time_over_loose"] = storedVfsSeconds / storedLooseSeconds;
}

// Ours: the reader's decode step (LZ4 from the bytes as read into a fresh
// result), as it runs for this signed pak, whose seal vouches for every entry.
// Beside it the same step for an unsigned pak, which also checks each entry's
// CRC-32. Baseline: LZ4_decompress_safe into one reused buffer. The three take
// turns at going first.
void BM_Lz4DecodeVsLibraryLoop(benchmark::State& state) {
    Dataset& data = Data();
    if (!data.archive.IsSealed()) state.SkipWithError("the benchmark pak is not sealed");
    std::uint64_t rawBytes = 0;
    const std::vector<Lz4Block> blocks = CompressedEntries(data, 64ull << 20, rawBytes);
    ByteVector scratch;
    double oursSeconds = 0, checkedSeconds = 0, libSeconds = 0;
    std::uint64_t checksum = 0;
    auto decodeAll = [&](zorv::asset::PakEntryCheck check) {
        auto start = std::chrono::steady_clock::now();
        for (const Lz4Block& b : blocks) {
            std::optional<ByteVector> out = zorv::asset::DecodePakEntry(b.entry, b.stored, data.pakPath, check);
            if (!out) state.SkipWithError("decode failed");
            else checksum += out->back();
        }
        return Seconds(start);
    };
    int first = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            switch ((first + turn) % 3) {
                case 0: oursSeconds += decodeAll(zorv::asset::PakEntryCheck::VouchedBySeal); break;
                case 1: checkedSeconds += decodeAll(zorv::asset::PakEntryCheck::Crc32); break;
                default: libSeconds += Lz4LibraryLoop(blocks, scratch, checksum); break;
            }
        }
        first = (first + 1) % 3;
    }
    benchmark::DoNotOptimize(checksum);
    const double mib = static_cast<double>(rawBytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["raw_MiB"] = static_cast<double>(rawBytes) / (1 << 20);
    state.counters["ours_MiB_per_s"] = mib / oursSeconds;
    state.counters["lz4_MiB_per_s"] = mib / libSeconds;
    state.counters["ours_time_over_lz4"] = oursSeconds / libSeconds;
    state.counters["unsigned_time_over_lz4"] = checkedSeconds / libSeconds;
}

// Ours: Sha256::Hash over the whole buffer. Baseline: OpenSSL's EVP_Digest
// with SHA-256 called directly. The two alternate which goes first.
void BM_Sha256VsOpenSsl(benchmark::State& state) {
    const std::size_t bytes = PakMiB() << 20;
    std::vector<std::uint8_t> data(bytes);
    std::mt19937_64 rng(7);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        std::uint64_t r = rng();
        std::memcpy(data.data() + i, &r, 8);
    }
    double oursSeconds = 0, peerSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            auto start = std::chrono::steady_clock::now();
            if ((side == 0) == oursFirst) {
                zorv::core::Sha256::Digest d = zorv::core::Sha256::Hash(data.data(), data.size());
                benchmark::DoNotOptimize(d);
                oursSeconds += Seconds(start);
            } else {
                unsigned char md[EVP_MAX_MD_SIZE];
                unsigned int length = 0;
                if (EVP_Digest(data.data(), data.size(), md, &length, EVP_sha256(), nullptr) != 1)
                    state.SkipWithError("EVP_Digest failed");
                benchmark::DoNotOptimize(md);
                peerSeconds += Seconds(start);
            }
        }
        oursFirst = !oursFirst;
    }
    const double mib = static_cast<double>(bytes) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["ours_s"] = oursSeconds / static_cast<double>(state.iterations());
    state.counters["openssl_s"] = peerSeconds / static_cast<double>(state.iterations());
    state.counters["ours_MiB_per_s"] = mib / oursSeconds;
    state.counters["openssl_MiB_per_s"] = mib / peerSeconds;
    state.counters["ours_time_over_openssl"] = oursSeconds / peerSeconds;
}


// Megapixels a second of one 2048x2048 level on every core, and the PSNR of
// each result decoded back.
void BM_Bc7VsAstc6x6(benchmark::State& state) {
    zorv::core::JobSystem& jobs = zorv::core::JobSystem::Instance();
    if (!jobs.IsStarted()) jobs.Start(0);
    const zorv::test::TestImage img = zorv::test::MakeColourImage(2048, 2048);
    std::vector<zorv::asset::MipLevel> level(1);
    level[0] = {img.width, img.height, img.rgba};
    zorv::asset::AstcSettings astc;
    astc.threads = zorv::asset::CookThreadCount();
    double bc7Seconds = 0, astcSeconds = 0;
    std::vector<uint8_t> bc7Blocks, astcBlocks;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bc7Blocks = zorv::asset::EncodeBC7Level(img.rgba.data(), img.width, img.height);
        bc7Seconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        std::string error;
        auto encoded = zorv::asset::EncodeASTCLevels(level, astc, error);
        astcSeconds += Seconds(start);
        if (!encoded) {
            state.SkipWithError(error.c_str());
            return;
        }
        astcBlocks = std::move((*encoded)[0]);
        benchmark::DoNotOptimize(bc7Blocks.data());
    }
    const double megapixels = 2048.0 * 2048.0 / 1e6 * static_cast<double>(state.iterations());
    std::string error;
    const auto bc7Back = zorv::test::DecodeBC7Level(bc7Blocks.data(), bc7Blocks.size(), img.width, img.height);
    const auto astcBack =
        zorv::test::DecodeASTCLevel(astcBlocks.data(), astcBlocks.size(), img.width, img.height, 6, 6, error);
    state.counters["bc7_MPps"] = megapixels / bc7Seconds;
    state.counters["astc6x6_MPps"] = megapixels / astcSeconds;
    state.counters["bc7_vs_astc"] = astcSeconds / bc7Seconds;
    state.counters["bc7_psnr_dB"] = bc7Back ? zorv::test::Psnr(img.rgba, *bc7Back) : 0.0;
    state.counters["astc6x6_psnr_dB"] = astcBack ? zorv::test::Psnr(img.rgba, *astcBack) : 0.0;
    state.counters["threads"] = jobs.WorkerCount() + 1;
}

BENCHMARK(BM_VfsPakVsLooseFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lz4DecodeVsLibraryLoop)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_Sha256VsOpenSsl)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_Bc7VsAstc6x6)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
