#pragma once
// SHA-256 of a file's first bytes through a stream already open, so that the
// caller knows which file the digest is of.

#include <cstdint>

#include "asset/private/BinaryFile.h"

namespace zorv::asset::detail {

// Reads from the file's current position; false when it ends too soon.
bool HashPrefix(BinaryFile& file, std::uint64_t byteCount, std::uint8_t out[32]);

}  // namespace zorv::asset::detail
