/*
 * Computes SHA-256 digests through libcrypto, whose functions are looked up at run time and kept
 * in one table for the process. Streaming goes Init, Update as often as needed, then Finish or
 * Final; the two file functions run that same sequence over blocks of 1 MiB, and Hash does a
 * single buffer in one call. A context's m_running flag enforces the order and is cleared on
 * failure, so a broken run cannot yield a digest. Library failures are logged with the library's
 * own error text.
 */
#include "core/Sha256.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <openssl/err.h>
#include <openssl/evp.h>

#include "core/Log.h"
#include "platform/DynamicLibrary.h"

namespace zorv::core {
namespace {

// libcrypto is opened on the first digest: mapping it, and its own start,
// would cost every run, most of which hash nothing.
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

// The pointer types come from the OpenSSL headers through decltype, which names the functions
// without calling them, so they need no linking against the library. The members other than method
// and unavailable are usable only while unavailable is empty.
struct Sha256Crypto {
    decltype(&EVP_MD_fetch) mdFetch = nullptr;
    decltype(&EVP_MD_CTX_new) contextNew = nullptr;
    decltype(&EVP_MD_CTX_free) contextFree = nullptr;
    decltype(&EVP_DigestInit_ex2) digestInit = nullptr;
    decltype(&EVP_DigestUpdate) digestUpdate = nullptr;
    decltype(&EVP_DigestFinal_ex) digestFinal = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&ERR_get_error) errorGet = nullptr;
    decltype(&ERR_clear_error) errorClear = nullptr;
    decltype(&ERR_error_string_n) errorString = nullptr;
    // Fetched once: an implicit fetch on every Init would look the algorithm up
    // (under a lock) each time. Held until the process ends.
    const EVP_MD* method = nullptr;
    std::string unavailable;  // why there is none; empty when every entry point is here
};

template <class Fn>
bool FindSha256Entry(void* library, const char* name, Fn& out, std::string& reason) {
    out = reinterpret_cast<Fn>(platform::FindLibrarySymbol(library, name));
    if (!out) reason = "'" + std::string(kCryptoLibrary) + "' has no entry point '" + name + "'";
    return out != nullptr;
}

Sha256Crypto OpenSha256Crypto() {
    Sha256Crypto c;
    int error = 0;
    std::string reason;
    void* library = platform::LoadDynamicLibrary(kCryptoLibrary, error, reason);
    // Without the library no pointer is set, and the text kept here is what TakeCryptoError
    // reports instead of calling through them.
    if (!library) {
        c.unavailable = "'" + std::string(kCryptoLibrary) + "' could not be loaded: " + reason;
        return c;
    }
    // Never closed: the method and every context live in it.
    const bool found = FindSha256Entry(library, "EVP_MD_fetch", c.mdFetch, reason) &&
                       FindSha256Entry(library, "EVP_MD_CTX_new", c.contextNew, reason) &&
                       FindSha256Entry(library, "EVP_MD_CTX_free", c.contextFree, reason) &&
                       FindSha256Entry(library, "EVP_DigestInit_ex2", c.digestInit, reason) &&
                       FindSha256Entry(library, "EVP_DigestUpdate", c.digestUpdate, reason) &&
                       FindSha256Entry(library, "EVP_DigestFinal_ex", c.digestFinal, reason) &&
                       FindSha256Entry(library, "EVP_Digest", c.digest, reason) &&
                       FindSha256Entry(library, "ERR_get_error", c.errorGet, reason) &&
                       FindSha256Entry(library, "ERR_clear_error", c.errorClear, reason) &&
                       FindSha256Entry(library, "ERR_error_string_n", c.errorString, reason);
    // The && chain stops at the first missing name, so reason holds that one. The table is reset
    // so that no half-filled set of pointers remains.
    if (!found) {
        c = Sha256Crypto{};
        c.unavailable = reason;
        return c;
    }
    // A failed fetch leaves method null with unavailable empty. Init and Hash therefore test
    // method, which covers both a missing library and a missing algorithm.
    c.method = c.mdFetch(nullptr, "SHA2-256", nullptr);
    return c;
}

const Sha256Crypto& Crypto() {
    // The static is set up once, even with several threads calling. A failed load is kept as well
    // and not tried again.
    static const Sha256Crypto crypto = OpenSha256Crypto();
    return crypto;
}

// The oldest queued library error as text, and the queue emptied.
std::string TakeCryptoError() {
    const Sha256Crypto& crypto = Crypto();
    if (!crypto.unavailable.empty()) return crypto.unavailable;
    unsigned long code = crypto.errorGet();
    crypto.errorClear();
    if (code == 0) return "no error detail";
    char text[256];
    crypto.errorString(code, text, sizeof text);
    return text;
}

void LogFailure(const char* step) {
    Log<"Core">(LogLevel::Error, "SHA-256: {} failed: {}", step, TakeCryptoError());
}

// Returns 0 to 15, or -1 for a character that is no hex digit; both letter cases are accepted, so
// 'b' and 'B' give 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Sha256::Context::~Context() {
    // A non-null m_ctx was made by contextNew, so the library is loaded and contextFree is set.
    if (m_ctx) Crypto().contextFree(m_ctx);
}

// The source gives up its context and is left stopped: Update refuses it until Init allocates a
// new one.
Sha256::Context::Context(Context&& other) noexcept : m_ctx(other.m_ctx), m_running(other.m_running) {
    other.m_ctx = nullptr;
    other.m_running = false;
}

Sha256::Context& Sha256::Context::operator=(Context&& other) noexcept {
    if (this != &other) {
        if (m_ctx) Crypto().contextFree(m_ctx);
        m_ctx = other.m_ctx;
        m_running = other.m_running;
        other.m_ctx = nullptr;
        other.m_running = false;
    }
    return *this;
}

// May be called again on a used context: the allocation is kept and the digest starts afresh,
// dropping any unfinished run. m_running becomes true only after every step has worked.
bool Sha256::Init(Context& context) {
    context.m_running = false;
    const Sha256Crypto& crypto = Crypto();
    if (!crypto.method) {
        LogFailure("fetching the algorithm");
        return false;
    }
    if (!context.m_ctx) context.m_ctx = crypto.contextNew();
    if (!context.m_ctx) {
        LogFailure("allocating a context");
        return false;
    }
    if (crypto.digestInit(context.m_ctx, crypto.method, nullptr) != 1) {
        LogFailure("EVP_DigestInit_ex2");
        return false;
    }
    context.m_running = true;
    return true;
}

bool Sha256::Update(Context& context, const void* data, std::size_t length) {
    if (!context.m_running) {
        Log<"Core">(LogLevel::Error, "SHA-256: update on a context that was not started");
        return false;
    }
    // Returns before the library is called, so a null pointer with no bytes is fine, but only on a
    // started context.
    if (length == 0) return true;
    if (Crypto().digestUpdate(context.m_ctx, data, length) != 1) {
        // Bytes may be missing from the digest now, so the run ends here and Finish will refuse
        // it.
        context.m_running = false;
        LogFailure("EVP_DigestUpdate");
        return false;
    }
    return true;
}

// Ends the run whatever the outcome: a second Finish returns false, and the context needs Init
// before more data. On every failure out is left zero-filled, never half written.
bool Sha256::Finish(Context& context, Digest& out) {
    out.fill(0);
    if (!context.m_running) return false;
    context.m_running = false;
    unsigned int length = 0;
    if (Crypto().digestFinal(context.m_ctx, out.data(), &length) != 1 || length != out.size()) {
        LogFailure("EVP_DigestFinal_ex");
        out.fill(0);
        return false;
    }
    return true;
}

// Drops Finish's result, so a failure reaches the caller only as the zero-filled digest.
Sha256::Digest Sha256::Final(Context& context) {
    Digest digest;
    Finish(context, digest);
    return digest;
}

// Needs no Context. As with Final, a failure is logged and returned as a zero-filled digest, not
// as a separate result.
Sha256::Digest Sha256::Hash(const void* data, std::size_t length) {
    Digest digest{};
    const Sha256Crypto& crypto = Crypto();
    unsigned int written = 0;
    // EVP_Digest wants a readable pointer even for no bytes.
    static const unsigned char kNothing = 0;
    if (length == 0) data = &kNothing;
    if (!crypto.method || crypto.digest(data, length, digest.data(), &written, crypto.method, nullptr) != 1 ||
        written != digest.size()) {
        LogFailure("EVP_Digest");
        digest.fill(0);
    }
    return digest;
}

Sha256::Digest Sha256::Hash(std::string_view bytes) {
    return Hash(bytes.data(), bytes.size());
}

bool Sha256::HashFile(const std::string& path, Digest& out) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    constexpr std::size_t kBufferBytes = 1048576;
    std::vector<unsigned char> buffer(kBufferBytes, 0);
    Context context;
    if (!Init(context)) return false;
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (n > 0 && !Update(context, buffer.data(), n)) return false;
        // A short read means either the end of the file or an error, and ferror after the loop
        // tells them apart. Without that check a file cut off by a read error would get a digest.
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) return false;
    Digest digest;
    if (!Finish(context, digest)) return false;
    // Assigned only after every step has worked, so out keeps its old value on failure.
    out = digest;
    return true;
}

// pread with its own offset hashes from the start of the file and neither uses nor moves the
// descriptor's position. The descriptor must support that, so a pipe fails, and it stays open for
// the caller.
bool Sha256::HashDescriptor(int fd, Digest& out) {
    if (fd < 0) return false;
    constexpr std::size_t kBufferBytes = 1048576;
    std::vector<unsigned char> buffer(kBufferBytes, 0);
    Context context;
    if (!Init(context)) return false;
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        // A signal interrupted the read before any bytes came, so the same offset is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!Update(context, buffer.data(), static_cast<std::size_t>(n))) return false;
        // Advances by what was really read. A short read is not taken as the end here; only a read
        // of 0 bytes is.
        offset += n;
    }
    Digest digest;
    if (!Finish(context, digest)) return false;
    out = digest;
    return true;
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t byte : digest) {
        // High half first, in lower case: the byte 0xA7 becomes "a7", and 32 bytes give 64
        // characters.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

// The reverse of ToHex, taking upper case too but no prefix or blanks. For "a7", hi is 10 and lo
// is 7, so the byte is 10 * 16 + 7 = 167. out is meaningful only when the result is true.
bool Sha256::ParseHex(std::string_view text, Digest& out) {
    if (text.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        int hi = HexValue(text[2 * i]);
        int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<std::uint8_t>((hi << 4) | lo);
    }
    return true;
}

}  // namespace zorv::core
