/*
 * Checks and removes the seal at the end of a delta pak and parses what precedes it. The sealed
 * layout is the body, the four bytes "ZDPS", then the SHA-256 digest of the body. CheckDeltaPak
 * ties the steps together: a wrong digest ends the check before parsing, while a missing seal is
 * only recorded in the report.
 */
#include "asset/DeltaPakCheck.h"

#include <cstring>

#include "asset/PakSigning.h"
#include "core/Sha256.h"

namespace zorv::asset {

bool HasDeltaPakSignatureMarker(const ByteVector& bytes) {
    // The size test must come first, or the pointer below would land before the buffer.
    return bytes.size() >= kDeltaSignatureSize &&
           std::memcmp(bytes.data() + bytes.size() - kDeltaSignatureSize, "ZDPS", 4) == 0;
}

PakSignatureStatus CheckDeltaPakSignature(const ByteVector& bytes) {
    if (bytes.size() < kDeltaSignatureSize) return PakSignatureStatus::Truncated;
    if (!HasDeltaPakSignatureMarker(bytes)) return PakSignatureStatus::Unsigned;
    const std::size_t bodySize = bytes.size() - kDeltaSignatureSize;
    // The digest covers the body alone; marker and digest lie outside it, so the seal can be
    // appended without changing what it hashes.
    core::Sha256::Digest digest = core::Sha256::Hash(bytes.data(), bodySize);
    return std::memcmp(digest.data(), bytes.data() + bodySize + 4, digest.size()) == 0 ? PakSignatureStatus::Valid
                                                                                        : PakSignatureStatus::Invalid;
}

ByteVector StripDeltaPakSignature(const ByteVector& bytes) {
    // Looks only for the marker and does not compare the digest.
    if (!HasDeltaPakSignatureMarker(bytes)) return bytes;
    return ByteVector(bytes.begin(), bytes.end() - kDeltaSignatureSize);
}

DeltaPakCheckReport CheckDeltaPak(const ByteVector& bytes) {
    DeltaPakCheckReport report;
    report.signature = CheckDeltaPakSignature(bytes);
    if (report.signature == PakSignatureStatus::Invalid) {
        report.error = "signature does not match (the file was changed or damaged)";
        return report;
    }
    std::span<const std::uint8_t> body(bytes);
    // Unsigned and Truncated inputs reach the parser whole, as no seal was recognised to cut off.
    if (report.signature == PakSignatureStatus::Valid) body = body.first(bytes.size() - kDeltaSignatureSize);
    DeltaPakParseResult parsed = ParseDeltaPak(body);
    if (parsed.status != DeltaPakStatus::Ok) {
        report.error = std::string("bad delta pak (") + DeltaPakStatusName(static_cast<std::uint8_t>(parsed.status)) + ")";
        return report;
    }
    report.delta = std::move(parsed.pak);
    report.ok = true;
    return report;
}

}  // namespace zorv::asset
