// Networking figures, each measured next to its baseline in the same iteration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sodium.h>

#include "net/DatagramProtocol.h"
#include "net/SecureSession.h"
#include "net/ServerIdentity.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Fn>
double ElapsedNs(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Per-datagram cost of sealing and opening one channel packet: the session's
// Seal/Open (framing, nonce, replay window) against libsodium's AEAD called
// directly with the same key, nonce source and additional data.
void BM_SealOpenVsRawAead(benchmark::State& state) {
    using namespace zorv::net;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    IsEncryptionAvailable();
    ServerIdentity identity = ServerIdentity::Generate();
    SecureSession client, server;
    std::uint8_t packet[kHandshakePacketSize];
    ClientHandshake(client, identity.publicKey.data(), packet);
    ServerHandshake(server, identity, packet);

    std::vector<std::uint8_t> plain(size, 0x5A), opened;
    std::vector<std::uint8_t> cipher(size), raw(size);
    std::uint8_t tag[16], nonce[24], ad[16] = {'Z', 'o', 'r', 'v', 'S', 'e', 'a', 'l'};
    std::uint64_t rawCounter = 0;
    constexpr int kBatch = 256;

    double oursNs = 0, rawNs = 0;
    for (auto _ : state) {
        oursNs += ElapsedNs([&] {
            for (int i = 0; i < kBatch; ++i) {
                std::vector<std::uint8_t> sealed = client.Seal(plain.data(), plain.size());
                benchmark::DoNotOptimize(server.Open(sealed.data(), sealed.size(), opened));
            }
        });
        rawNs += ElapsedNs([&] {
            for (int i = 0; i < kBatch; ++i) {
                randombytes_buf(nonce, 20);
                ++rawCounter;
                std::memcpy(ad + 8, &rawCounter, 8);
                crypto_aead_xchacha20poly1305_ietf_encrypt_detached(cipher.data(), tag, nullptr, plain.data(), size,
                                                                    ad, sizeof ad, nullptr, nonce,
                                                                    client.txKey.data());
                benchmark::DoNotOptimize(crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
                    raw.data(), nullptr, cipher.data(), size, tag, ad, sizeof ad, nonce, server.rxKey.data()));
            }
        });
    }
    const double total = static_cast<double>(state.iterations()) * kBatch;
    state.counters["ours_ns"] = oursNs / total;
    state.counters["libsodium_ns"] = rawNs / total;
    state.counters["ours_vs_libsodium"] = oursNs / rawNs;
    state.SetBytesProcessed(static_cast<std::int64_t>(total * static_cast<double>(size)));
}
BENCHMARK(BM_SealOpenVsRawAead)->Arg(64)->Arg(512)->Arg(1350)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
