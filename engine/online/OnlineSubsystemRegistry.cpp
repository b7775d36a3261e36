#include "online/OnlineSubsystemRegistry.h"

#include <mutex>

namespace zorv::online {
namespace {

// Recursive: what a visit calls may ask for the provider again.
std::recursive_mutex g_mutex;
IOnlineProvider* g_provider = nullptr;

}  // namespace

IOnlineProvider* OnlineSubsystemRegistry::Get() {
    std::lock_guard lock(g_mutex);
    return g_provider;
}

void OnlineSubsystemRegistry::Set(IOnlineProvider* provider) {
    std::lock_guard lock(g_mutex);
    g_provider = provider;
}

void OnlineSubsystemRegistry::Visit(const std::function<void(IOnlineProvider*)>& visit) {
    std::lock_guard lock(g_mutex);
    visit(g_provider);
}

}  // namespace zorv::online
