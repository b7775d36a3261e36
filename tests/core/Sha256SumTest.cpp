// The file digest agrees with coreutils' sha256sum on a file of many buffers.
#include "core/Sha256.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "TempFolder.h"
#include "platform/ChildProcess.h"

namespace zorv::core {
namespace {

// Comparing with a separate program catches mistakes that hashing the same bytes twice with our
// own code would repeat.
TEST(Sha256Test, HashFileMatchesSha256sumOnALargeFile) {
    test::TempFolder dir("sha256sum");
    const std::string path = dir / "large.bin";
    {
        std::ofstream out(path, std::ios::binary);
        std::vector<char> block(1 << 20);
        std::uint32_t x = 7;
        for (int i = 0; i < 40; ++i) {
            // A fixed seed makes the bytes the same on every run; the top byte of each 32-bit
            // state is used. Forty blocks of 1 MiB plus 12345 bytes make 41955385.
            for (char& c : block) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        out.write(block.data(), 12345);  // not a whole number of buffers
    }
    Sha256::Digest digest{};
    ASSERT_TRUE(Sha256::HashFile(path, digest));

    std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::Create();
    ASSERT_TRUE(child && child->Start({"sha256sum", path}));
    std::string line;
    ASSERT_TRUE(child->ReadLine(line));
    // Reading to the end lets the child finish its output before Wait.
    for (std::string rest; child->ReadLine(rest);) {}
    EXPECT_EQ(child->Wait(), 0u);
    // The line starts with 64 hex digits, followed by the file name.
    EXPECT_EQ(line.substr(0, 64), Sha256::ToHex(digest));
}

}  // namespace
}  // namespace zorv::core
