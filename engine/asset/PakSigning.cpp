/*
 * Computes and checks SHA-256 seals over asset archives. Verification reads the header to learn
 * whether a seal is expected, hashes what precedes the last 32 bytes and compares the digest with
 * those 32. The hashing runs in fixed-size chunks, so memory use does not grow with the file.
 * Delta paks are sealed in memory instead, on a copy of the body.
 */
#include "asset/PakSigning.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "asset/private/BinaryFile.h"
#include "asset/private/PrefixHash.h"
#include "core/Sha256.h"

namespace zorv::asset {

namespace detail {

bool HashPrefix(BinaryFile& file, std::uint64_t byteCount, std::uint8_t out[32]) {
    core::Sha256::Context context;
    if (!core::Sha256::Init(context)) return false;
    constexpr std::size_t kChunk = 8192;
    std::vector<std::uint8_t> chunk(kChunk);
    while (byteCount > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(byteCount, kChunk));
        // A read may return fewer bytes than asked, so only what arrived is hashed and subtracted.
        // Zero bytes while some are still due means the file is too short. With full reads, 20000
        // bytes go in as 8192, 8192 and 3616.
        std::size_t got = file.ReadSome(chunk.data(), want);
        if (got == 0) return false;
        if (!core::Sha256::Update(context, chunk.data(), got)) return false;
        byteCount -= got;
    }
    core::Sha256::Digest digest = core::Sha256::Final(context);
    std::memcpy(out, digest.data(), digest.size());
    return true;
}

}  // namespace detail

bool HashFilePrefix(std::string_view path, std::uint64_t byteCount, std::uint8_t out[32]) {
    detail::BinaryFile file;
    return file.OpenRead(std::string(path)) && detail::HashPrefix(file, byteCount, out);
}

PakSignatureStatus VerifyPakSignature(std::string_view path) {
    detail::BinaryFile file;
    if (!file.OpenRead(std::string(path))) return PakSignatureStatus::Truncated;
    unsigned char raw[kPakHeaderSize];
    if (!file.ReadExact(raw, sizeof raw)) return PakSignatureStatus::Truncated;
    PakHeader header = DecodePakHeader(raw);
    if (header.magic != kPakMagic) return PakSignatureStatus::Truncated;
    if ((header.flags & kPakFlagSigned) == 0) return PakSignatureStatus::Unsigned;
    std::uint64_t size = 0;
    // The subtractions below are unsigned and would wrap to a huge offset for a size under 32.
    if (!file.Size(size) || size < kPakSignatureSize) return PakSignatureStatus::Invalid;
    std::uint8_t digest[32];
    if (!HashFilePrefix(path, size - kPakSignatureSize, digest)) return PakSignatureStatus::Invalid;
    std::uint8_t trailer[kPakSignatureSize];
    if (!file.Seek(size - kPakSignatureSize) || !file.ReadExact(trailer, sizeof trailer))
        return PakSignatureStatus::Invalid;
    return std::memcmp(trailer, digest, sizeof digest) == 0 ? PakSignatureStatus::Valid : PakSignatureStatus::Invalid;
}

ByteVector SignDeltaPak(const ByteVector& body) {
    ByteVector out;
    out.reserve(body.size() + kDeltaSignatureSize);
    out.insert(out.end(), body.begin(), body.end());
    const char marker[4] = {'Z', 'D', 'P', 'S'};
    out.insert(out.end(), marker, marker + 4);
    // The digest covers the body but not the marker: a 100-byte body gives 136 bytes, with the
    // digest at offset 104.
    core::Sha256::Digest digest = core::Sha256::Hash(body.data(), body.size());
    out.insert(out.end(), digest.begin(), digest.end());
    return out;
}

}  // namespace zorv::asset
