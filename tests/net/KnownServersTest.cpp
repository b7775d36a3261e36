/*
 * Covers how a client comes to trust a server key: from an explicit hex option, from the known
 * servers file, or by recording the key met on first contact. ConfigureClientPinning sets up a
 * transport from the option or from a loaded KnownServers, and the transport then accepts or
 * rejects the server's handshake. The tests read the results through the transport's state, the
 * captured log and the file on disk. The last test runs real UDP transports over loopback, which
 * make progress only while PumpUntil drives them.
 */
#include "net/KnownServers.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net/ServerIdentity.h"
#include "net/UdpTransport.h"
#include "platform/FileSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/platform/PlatformTestSupport.h"

namespace zorv::net {
namespace {

// Fills the whole seed with one byte, so different values of v give different, repeatable keys.
Key32 SeedOf(std::uint8_t v) {
    Key32 seed;
    seed.fill(v);
    return seed;
}

// Checks done before each pass and once more at the end, so a condition met in the last pass still
// counts. The five seconds are real time, while each transport is told that 0.01 s went by per
// pass, however long the pass took. The transports are only borrowed.
bool PumpUntil(std::vector<UdpTransport*> transports, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        for (UdpTransport* t : transports) {
            t->Update(0.01);
            t->Poll();
        }
        std::this_thread::yield();
    }
    return done();
}

TEST(KnownServersTest, ServerKeyOption) {
    test::CapturedLog log;
    UdpTransport transport;
    const std::string upper = "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789";
    // With an explicit key no known servers store is needed, hence the null pointer.
    EXPECT_TRUE(ConfigureClientPinning(transport, upper, "h:1", nullptr));
    EXPECT_TRUE(transport.HasPinnedServerKey());
    EXPECT_EQ(log.Count("Pinned server key " + upper), 1u);

    UdpTransport other;
    // Dropping two characters leaves 62 valid hex digits, so only the length is wrong.
    EXPECT_FALSE(ConfigureClientPinning(other, upper.substr(2), "h:1", nullptr));
    EXPECT_EQ(log.Count("--server-key must be 64 hex characters; got '" + upper.substr(2) + "'"), 1u);
    EXPECT_FALSE(other.HasPinnedServerKey());
}

TEST(KnownServersTest, FileKeepsEntriesAndLinesItDoesNotUnderstand) {
    test::CapturedLog log;
    test::TempFolder folder;
    const std::string path = folder / "Net/known_servers.txt";
    // Of the three lines only the garbage one counts as not understood: the comment is accepted,
    // and the entry must parse despite its carriage return.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "# servers\ngarbage line\nb:2 " + KeyToHex(SeedOf(2)) + "\r\n"));
    KnownServers known(path);
    ASSERT_TRUE(known.Load());
    EXPECT_EQ(known.Find("b:2"), SeedOf(2));
    EXPECT_FALSE(known.Find("a:1").has_value());
    EXPECT_EQ(log.Count("1 line(s) not understood"), 1u);
    ASSERT_TRUE(known.Record("a:1", SeedOf(1)));
    // A second object reads the file afresh, which shows that Record wrote the new key to disk and
    // not only to memory.
    KnownServers again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Find("a:1"), SeedOf(1));
    EXPECT_EQ(again.Find("b:2"), SeedOf(2));
    const std::string text = platform::ReadFileToString(path).value_or("");
    EXPECT_NE(text.find("garbage line\n"), std::string::npos);
    EXPECT_NE(text.find("# servers\n"), std::string::npos);
}

// A device, a pipe or a huge file in its place gives no keys, is never written
// over, and is said once.
TEST(KnownServersTest, ADeviceOrAPipeInPlaceOfTheFileIsRefused) {
    test::TempFolder folder;
    const std::string zero = folder / "zero.txt";
    const std::string fifo = folder / "fifo.txt";
    const std::string huge = folder / "huge.txt";
    // Reading /dev/zero never reaches an end, and opening a pipe for reading can block until a
    // writer comes, so Load must refuse both without trying to read them through.
    std::filesystem::create_symlink("/dev/zero", zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(platform::WriteFileAtomic(huge, "b:2 " + KeyToHex(SeedOf(2)) + "\n"));
    // Grows the file to 2 MiB, past the 1048576 byte limit, with its valid b:2 entry still in
    // front; Find must not return that key.
    std::filesystem::resize_file(huge, (2u << 20));  // sparse
    for (const auto& [path, cause] : std::vector<std::pair<std::string, std::string>>{
             {zero, "not a regular file"}, {fifo, "not a regular file"}, {huge, "larger than 1048576 bytes"}}) {
        SCOPED_TRACE(path);
        test::CapturedLog log;
        KnownServers known(path);
        EXPECT_FALSE(known.Load());
        EXPECT_FALSE(known.Find("b:2").has_value());
        EXPECT_EQ(log.Count("Known servers file " + path + " refused (" + cause + "); no keys from it this run"), 1u);
        EXPECT_FALSE(known.Record("a:1", SeedOf(1)));
    }
    // Replacing either path with a regular file would make these checks fail, so they show that
    // Record left both alone.
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// First use records the server's key; a later server with another key at the
// same address is refused, and the refusal names both keys.
TEST(KnownServersTest, TrustOnFirstUseThenRefuseAChangedKey) {
    test::CapturedLog log;
    test::TempFolder folder;
    const std::string path = folder / "known_servers.txt";
    ServerIdentity original = ServerIdentity::FromSeed(SeedOf(40)), impostor = ServerIdentity::FromSeed(SeedOf(41));

    // Both outlive the block below, since the second server must appear at the very same address.
    std::uint16_t port = 0;
    std::string address;
    {
        UdpTransport server;
        server.SetServerIdentity(original);
        ASSERT_TRUE(server.Listen(0));
        port = server.Port();
        address = "127.0.0.1:" + std::to_string(port);
        // Declared before the client that is given a pointer to it, so it is destroyed after that
        // client.
        KnownServers known(path);
        ASSERT_TRUE(known.Load());
        UdpTransport client;
        ASSERT_TRUE(ConfigureClientPinning(client, "", address, &known));
        EXPECT_EQ(log.Count("No --server-key"), 1u);
        ASSERT_TRUE(client.Connect("127.0.0.1", port));
        // The key is recorded while the handshake is pumped, not by Connect itself.
        ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return known.Find(address).has_value(); }));
        EXPECT_EQ(*known.Find(address), original.publicKey);
        EXPECT_TRUE(client.HasPinnedServerKey());
        EXPECT_EQ(log.Count("Recorded server key " + KeyToHex(original.publicKey)), 1u);
    }

    UdpTransport server;
    server.SetServerIdentity(impostor);
    ASSERT_TRUE(server.Listen(port));
    // Loaded again from disk, so the pin comes from what the first run saved.
    KnownServers known(path);
    ASSERT_TRUE(known.Load());
    UdpTransport client;
    ASSERT_TRUE(ConfigureClientPinning(client, "", address, &known));
    EXPECT_EQ(log.Count("Pinned server key " + KeyToHex(original.publicKey) + " for " + address), 1u);
    ASSERT_TRUE(client.Connect("127.0.0.1", port));
    // A rejected datagram shows that the server did answer; without waiting for it, the checks
    // below would pass before anything had arrived.
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.RejectedDatagrams() > 0; }));
    EXPECT_FALSE(client.HasServerKey());
    EXPECT_EQ(server.PeerCount(), 0u);
    EXPECT_EQ(log.Count("Server key " + KeyToHex(impostor.publicKey) + " does not match the pinned key " +
                        KeyToHex(original.publicKey)),
              1u);
    EXPECT_EQ(*known.Find(address), original.publicKey);  // the record is not replaced
}

}  // namespace
}  // namespace zorv::net
