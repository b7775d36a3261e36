#include "core/Sha256.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace zorv::core {
namespace {

struct KnownDigest {
    std::string input;
    const char* hex;
};

// FIPS 180-4 example messages plus the padding boundaries around 56 and 64 bytes.
const KnownDigest kKnown[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
};

TEST(Sha256Test, KnownDigestsOneShotAndByteByByte) {
    for (const KnownDigest& k : kKnown) {
        SCOPED_TRACE(k.input.size());
        EXPECT_EQ(Sha256::ToHex(Sha256::Hash(k.input)), k.hex);

        Sha256::Context context;
        Sha256::Init(context);
        for (char c : k.input) Sha256::Update(context, &c, 1);
        Sha256::Update(context, nullptr, 0);
        EXPECT_EQ(Sha256::ToHex(Sha256::Final(context)), k.hex);
    }
}

TEST(Sha256Test, HexRoundTripAndRejects) {
    Sha256::Digest d = Sha256::Hash("abc");
    std::string hex = Sha256::ToHex(d);
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Sha256::Digest parsed{};
    ASSERT_TRUE(Sha256::ParseHex(upper, parsed));
    EXPECT_EQ(parsed, d);

    const std::string bad[] = {hex.substr(0, 63), hex + "0", std::string(63, '0') + "g", ""};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Sha256::ParseHex(text, parsed));
    }
}

TEST(Sha256Test, HashFile) {
    auto dir = std::filesystem::temp_directory_path() / "zorv_sha256_test";
    std::filesystem::create_directories(dir);
    Sha256::Digest out{};
    Sha256::Digest untouched = out;
    EXPECT_FALSE(Sha256::HashFile((dir / "missing.bin").string(), out));
    EXPECT_EQ(out, untouched);

    auto empty = dir / "empty.bin";
    { std::ofstream(empty, std::ios::binary); }
    ASSERT_TRUE(Sha256::HashFile(empty.string(), out));
    EXPECT_EQ(Sha256::ToHex(out), kKnown[0].hex);

    // Larger than the read buffer, so the loop runs more than once.
    std::string big(3 * 1048576 + 17, '\x5a');
    auto bigPath = dir / "big.bin";
    { std::ofstream(bigPath, std::ios::binary).write(big.data(), static_cast<std::streamsize>(big.size())); }
    ASSERT_TRUE(Sha256::HashFile(bigPath.string(), out));
    EXPECT_EQ(out, Sha256::Hash(big));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorv::core
