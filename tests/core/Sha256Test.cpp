/*
 * Checks the SHA-256 code against published digests, in one call, in pieces, from a file and from
 * an open descriptor. The incremental path runs Init, then Update as often as needed, then Final;
 * after Final the context must be started again before it takes more data. Digests are mostly
 * compared as hex text, so ToHex is exercised throughout, with ParseHex as its inverse. Several
 * tests take their expected values from the table of known digests by position.
 */
#include "core/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "tests/core/CapturedLog.h"

namespace zorv::core {
namespace {

// The order of the table matters: other tests use entry 0 as the digest of no bytes and entry 1 as
// that of "abc". Padding needs one marker byte and eight length bytes, so 55 bytes still fit a
// 64-byte block (55 + 1 + 8 = 64) while 56 need a second one.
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
        // An empty update with a null pointer must leave the digest unchanged.
        Sha256::Update(context, nullptr, 0);
        EXPECT_EQ(Sha256::ToHex(Sha256::Final(context)), k.hex);
    }
}

// The FIPS million-'a' message fed in uneven pieces, so updates start and end
// anywhere inside a 64-byte block and some pieces span many blocks.
TEST(Sha256Test, MillionAsInUnevenPiecesAndContextReuse) {
    const std::string message(1000000, 'a');
    const char* expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(Sha256::ToHex(Sha256::Hash(message)), expected);

    // The fixed seed gives the same pieces on every run. Each is 1 to 5000 bytes long, cut to what
    // remains of the message.
    std::mt19937 rng(11);
    Sha256::Context context;
    for (int round = 0; round < 2; ++round) {  // the second round restarts the same context
        ASSERT_TRUE(Sha256::Init(context));
        std::size_t at = 0;
        while (at < message.size()) {
            std::size_t piece = std::min<std::size_t>(message.size() - at, 1 + rng() % 5000);
            ASSERT_TRUE(Sha256::Update(context, message.data() + at, piece));
            at += piece;
        }
        EXPECT_EQ(Sha256::ToHex(Sha256::Final(context)), expected) << "round " << round;
    }

    // A digest half done goes on in the context it was moved to.
    Sha256::Context first;
    ASSERT_TRUE(Sha256::Init(first));
    ASSERT_TRUE(Sha256::Update(first, "ab", 2));
    Sha256::Context moved(std::move(first));
    ASSERT_TRUE(Sha256::Update(moved, "c", 1));
    // "ab" went in before the move and "c" after it, so the result is the digest of "abc". The
    // source context is not used again.
    EXPECT_EQ(Sha256::ToHex(Sha256::Final(moved)), kKnown[1].hex);
}

// Without Init, Update returns false and Final gives a zeroed digest instead of hashing anything.
// The two refused updates, one before Init and one after Final, each log one line, hence the count
// of 2.
TEST(Sha256Test, ContextThatIsNotRunningRefusesUpdates) {
    test::CapturedLog log;
    Sha256::Context never;
    EXPECT_FALSE(Sha256::Update(never, "abc", 3));
    EXPECT_EQ(Sha256::Final(never), Sha256::Digest{});

    Sha256::Context finished;
    ASSERT_TRUE(Sha256::Init(finished));
    EXPECT_EQ(Sha256::ToHex(Sha256::Final(finished)), kKnown[0].hex);
    EXPECT_FALSE(Sha256::Update(finished, "abc", 3)) << "a finished digest needs Init again";
    EXPECT_EQ(log.Count("SHA-256: update on a context that was not started"), 2u) << log.Dump();
}

TEST(Sha256Test, HexRoundTripAndRejects) {
    Sha256::Digest d = Sha256::Hash("abc");
    std::string hex = Sha256::ToHex(d);
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Sha256::Digest parsed{};
    // ToHex writes small letters, but ParseHex must read capitals too.
    ASSERT_TRUE(Sha256::ParseHex(upper, parsed));
    EXPECT_EQ(parsed, d);

    // One digit short, one digit too many, a letter past "f" in the last place, and no text at
    // all.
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
    // A failed open must leave the caller's digest as it was.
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

    // Through an open descriptor: the whole file from its start, whatever its position.
    const int fd = ::open(bigPath.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Moving the position first shows that HashDescriptor neither starts from it nor changes it.
    ASSERT_EQ(::lseek(fd, 1000, SEEK_SET), 1000);
    Sha256::Digest viaFd{};
    ASSERT_TRUE(Sha256::HashDescriptor(fd, viaFd));
    EXPECT_EQ(viaFd, Sha256::Hash(big));
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1000) << "the position is left alone";
    ::close(fd);
    // A bad descriptor is reported by the return value.
    EXPECT_FALSE(Sha256::HashDescriptor(-1, viaFd));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorv::core
