#pragma once
// The console's DLC commands over the engine's mount manager: "dlc.mount",
// "dlc.unmount" and "dlc.list". Each takes the argument words and returns the
// reply; a null manager answers "no DLC mount manager".

#include <functional>
#include <string>
#include <vector>

namespace zorv::asset {

class DlcMountManager;

std::string DlcMountCommand(DlcMountManager* manager, const std::vector<std::string>& args);
std::string DlcUnmountCommand(DlcMountManager* manager, const std::vector<std::string>& args);
std::string DlcListCommand(DlcMountManager* manager, const std::vector<std::string>& args);

// Registers the three commands with the engine's own, which live as long as
// the console; `manager` is asked on every call, so the commands stay safe
// after the manager is gone.
void RegisterDlcConsoleCommands(std::function<DlcMountManager*()> manager);

}  // namespace zorv::asset
