#pragma once
// The check a delta pak file's bytes go through before it may be mounted:
// the "ZDPS" seal, its removal and the parse of the body.

#include <string>

#include "asset/DeltaPak.h"

namespace zorv::asset {

struct DeltaPakCheckReport {
    bool ok = false;
    PakSignatureStatus signature = PakSignatureStatus::Unsigned;
    DeltaPak delta;
    std::string error;
};

bool HasDeltaPakSignatureMarker(const ByteVector& bytes);
PakSignatureStatus CheckDeltaPakSignature(const ByteVector& bytes);
ByteVector StripDeltaPakSignature(const ByteVector& bytes);
DeltaPakCheckReport CheckDeltaPak(const ByteVector& bytes);

}  // namespace zorv::asset
