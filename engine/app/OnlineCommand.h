#pragma once
// The "online" console command: drives sign-in and achievements of whatever
// provider the registry holds, asked afresh on every call.

namespace zorv::app {

void RegisterOnlineCommand();

}  // namespace zorv::app
