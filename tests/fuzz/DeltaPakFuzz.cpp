// Delta paks: the seal, its removal and the body's parse, as dlc.mount sees them.
#include "asset/DeltaPakCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zorv::asset::ByteVector bytes(data, data + size);
    (void)zorv::asset::CheckDeltaPak(bytes);
    (void)zorv::asset::ParseDeltaPak(std::span<const std::uint8_t>(data, size));
    return 0;
}
