#pragma once
// SHA-256 (FIPS 180-4): incremental contexts, one-shot digests, whole files
// and the lowercase hexadecimal text form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace zorv::core {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Owns the digest state from Init on; movable, not copyable, one thread at a time.
    class Context {
    public:
        Context() = default;
        ~Context();
        Context(Context&& other) noexcept;
        Context& operator=(Context&& other) noexcept;
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

    private:
        friend class Sha256;
        evp_md_ctx_st* m_ctx = nullptr;
        bool m_running = false;
    };

    // Init starts (or restarts) a digest; false with one log line when the
    // crypto library cannot. Update is false when the context is not running
    // (Init failed or was not called) or the library reports an error, logged.
    // Final ends the digest; after a failure it returns all zeros, which the
    // false result of Init or Update has already reported.
    static bool Init(Context& context);
    static bool Update(Context& context, const void* data, std::size_t length);
    static Digest Final(Context& context);

    // All zeros, after one log line, in the unlikely case the library fails.
    static Digest Hash(const void* data, std::size_t length);
    static Digest Hash(std::string_view bytes);

    // Whole file, streamed through a 1 MiB buffer. False (output untouched)
    // when the file does not open, a read fails or the digest fails.
    static bool HashFile(const std::string& path, Digest& out);
    // The whole file behind an open descriptor, from offset 0 (the descriptor's
    // own position is left alone), streamed the same way: what was written
    // through a descriptor is checked without opening its path again.
    static bool HashDescriptor(int fd, Digest& out);

    static std::string ToHex(const Digest& digest);
    // Exactly 64 hexadecimal digits of either case; `out` may be partly written on false.
    static bool ParseHex(std::string_view text, Digest& out);

private:
    static bool Finish(Context& context, Digest& out);
};

}  // namespace zorv::core
