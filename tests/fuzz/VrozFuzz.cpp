// The World's block of binary saves.
#include "world/ByteStream.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::core::World world;
    zorv::core::ByteReader in{data, size, 0};
    (void)world.DeserializeBinary(in);
    return 0;
}
