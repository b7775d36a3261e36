#pragma once
// SHA-256 (FIPS 180-4): incremental contexts, one-shot digests, whole files
// and the lowercase hexadecimal text form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::core {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // A plain value: owns no memory, may live on the stack, one thread at a time.
    struct Context {
        alignas(8) unsigned char state[104];
    };

    static void Init(Context& context);
    static void Update(Context& context, const void* data, std::size_t length);
    static Digest Final(Context& context);

    static Digest Hash(const void* data, std::size_t length);
    static Digest Hash(std::string_view bytes);

    // Whole file, streamed through a 1 MiB buffer. False (output untouched)
    // when the file does not open or a read fails.
    static bool HashFile(const std::string& path, Digest& out);

    static std::string ToHex(const Digest& digest);
    // Exactly 64 hexadecimal digits of either case; `out` may be partly written on false.
    static bool ParseHex(std::string_view text, Digest& out);
};

}  // namespace zorv::core
