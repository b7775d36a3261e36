/*
 * Funnels three signals into atomics that ordinary code polls; the handler does nothing more,
 * since little else is permitted in signal context.
 */
#include "platform/ShutdownSignal.h"

#include <atomic>
#include <csignal>

namespace zorv::platform {
namespace {

std::atomic<bool> g_shutdownSignalled{false};
std::atomic<bool> g_shutdownComplete{false};
std::atomic<bool> g_handlersInstalled{false};
std::atomic<int> g_firstSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnShutdownSignal(int signal) {
    int none = 0;
    // Only a change from 0 succeeds, so SIGTERM (15) after SIGINT (2) leaves 2. Storing it before
    // the flag means that whoever sees the flag also finds a number.
    g_firstSignal.compare_exchange_strong(none, signal);
    g_shutdownSignalled.exchange(true);
}

}  // namespace

void InstallShutdownSignalHandlers() {
    if (g_handlersInstalled.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = &OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted system calls: the loop sees the flag at its next frame.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool IsShutdownSignalled() { return g_shutdownSignalled.load(); }
// The signal number stays, so the watchdog, which tests the number and not this flag, keeps
// running.
void ClearShutdownSignal() { g_shutdownSignalled.store(false); }
int ShutdownSignalNumber() { return g_firstSignal.load(); }

void SetShutdownComplete() { g_shutdownComplete.exchange(true); }
bool IsShutdownComplete() { return g_shutdownComplete.load(); }

}  // namespace zorv::platform
