#pragma once
// The "online" console command: drives sign-in, achievements and the other
// services of whatever provider the registry holds, asked afresh on every
// call; "online help" lists its words.

namespace zorv::app {

void RegisterOnlineCommand();

}  // namespace zorv::app
