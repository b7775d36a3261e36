#include "online/OnlineSubsystemRegistry.h"

namespace zorv::online {
namespace {

// Written and read on the main thread only.
IOnlineProvider* g_provider = nullptr;

}  // namespace

IOnlineProvider* OnlineSubsystemRegistry::Get() { return g_provider; }

void OnlineSubsystemRegistry::Set(IOnlineProvider* provider) { g_provider = provider; }

}  // namespace zorv::online
