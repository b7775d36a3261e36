#include "core/Sha256.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <sodium/crypto_hash_sha256.h>

namespace zorv::core {
namespace {

static_assert(sizeof(crypto_hash_sha256_state) <= sizeof(Sha256::Context::state));
static_assert(alignof(crypto_hash_sha256_state) <= 8);

crypto_hash_sha256_state* State(Sha256::Context& context) {
    return reinterpret_cast<crypto_hash_sha256_state*>(context.state);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void Sha256::Init(Context& context) {
    crypto_hash_sha256_init(State(context));
}

void Sha256::Update(Context& context, const void* data, std::size_t length) {
    if (length == 0) return;
    crypto_hash_sha256_update(State(context), static_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(length));
}

Sha256::Digest Sha256::Final(Context& context) {
    Digest digest{};
    crypto_hash_sha256_final(State(context), digest.data());
    return digest;
}

Sha256::Digest Sha256::Hash(const void* data, std::size_t length) {
    Context context;
    Init(context);
    Update(context, data, length);
    return Final(context);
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
    Init(context);
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (n > 0) Update(context, buffer.data(), n);
        if (n < buffer.size()) break;
    }
    if (std::ferror(file.get())) return false;
    out = Final(context);
    return true;
}

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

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
