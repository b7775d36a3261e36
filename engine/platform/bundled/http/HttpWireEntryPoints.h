#pragma once
// The extern "C" entry points of libzorv_http.so (HttpWireModule.cpp), as
// platform/HttpWire.cpp looks them up. Only plain pointers cross by value; the
// structs of platform/HttpWire.h cross by address.

#include "platform/HttpWire.h"

namespace zorv::platform::http_wire {

// kHttpWireInterface of the build the library comes from.
using InterfaceFn = int();
using ExchangeFn = void(const HttpWireRequest* request, HttpWireResponse* response);
// A new server with `workerThreads` request threads and the limits on what a
// client may hold (copied); null when it could not be made.
using ServerCreateFn = void*(int workerThreads, const HttpWireServerLimits* limits);
using ServerGetFn = void(void* server, const char* pattern, const HttpWireRouteHandler* handler);
// The bound port, or 0 when the bind failed. Port 0 binds any free port.
using ServerBindFn = int(void* server, const char* host, int port);
using ServerListenFn = bool(void* server);
using ServerIsRunningFn = bool(void* server);
using ServerStopFn = void(void* server);
using ServerDestroyFn = void(void* server);

inline constexpr const char* kInterfaceSymbol = "zorv_http_interface";
inline constexpr const char* kExchangeSymbol = "zorv_http_exchange";
inline constexpr const char* kServerCreateSymbol = "zorv_http_server_create";
inline constexpr const char* kServerGetSymbol = "zorv_http_server_get";
inline constexpr const char* kServerBindSymbol = "zorv_http_server_bind";
inline constexpr const char* kServerListenSymbol = "zorv_http_server_listen";
inline constexpr const char* kServerIsRunningSymbol = "zorv_http_server_is_running";
inline constexpr const char* kServerStopSymbol = "zorv_http_server_stop";
inline constexpr const char* kServerDestroySymbol = "zorv_http_server_destroy";

}  // namespace zorv::platform::http_wire
