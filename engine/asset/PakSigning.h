#pragma once
// SHA-256 seals: the 32-byte trailer of a pak file and the 36-byte "ZDPS"
// trailer of a delta pak.

#include <array>
#include <cstdint>
#include <string_view>

#include "asset/PakFormat.h"

namespace zorv::asset {

inline constexpr std::size_t kDeltaSignatureSize = 36;  // "ZDPS" + SHA-256

// SHA-256 of the first `byteCount` bytes of the file. False when the file
// does not open or ends before that many bytes.
bool HashFilePrefix(std::string_view path, std::uint64_t byteCount, std::uint8_t out[32]);

PakSignatureStatus VerifyPakSignature(std::string_view path);

// body + "ZDPS" + SHA-256(body).
ByteVector SignDeltaPak(const ByteVector& body);

}  // namespace zorv::asset
