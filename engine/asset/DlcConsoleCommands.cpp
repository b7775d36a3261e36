/*
 * Turns console words into calls on the mount manager and its results into reply text. A mount
 * goes through LoadDeltaPakFile first, so the manager receives only a delta that passed the trust
 * checks. Failures come back as ordinary reply strings, not as exceptions or codes.
 */
#include "asset/DlcConsoleCommands.h"

#include "asset/DeltaPakTrust.h"
#include "asset/DlcMountManager.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"

namespace zorv::asset {

std::string DlcMountCommand(DlcMountManager* manager, const std::vector<std::string>& args) {
    if (!manager) return "no DLC mount manager";
    // The arguments exclude the command's own name: args[0] is the label. Extra words are ignored.
    if (args.size() < 2) return "usage: dlc.mount <label> <file>";
    const std::string& label = args[0];
    const std::string& file = args[1];
    DeltaPakCheckReport report = LoadDeltaPakFile(file);
    if (!report.ok) return report.error + ": " + file;
    // Refers to the "ZDPS" seal, not the Ed25519 signature. A file without the seal still mounts,
    // with this warning.
    if (report.signature == PakSignatureStatus::Unsigned)
        core::Log<"App">(core::LogLevel::Warning, "dlc.mount: {} is not signed", file);
    const std::size_t entries = report.delta.entries.size();
    // Mount also returns false for an empty label or a manager with no overlay, hence the question
    // mark in the reply.
    if (!manager->Mount(label, report.delta)) return "mount failed (label already mounted?): " + label;
    return "mounted '" + label + "' (" + std::to_string(entries) + " entries)";
}

std::string DlcUnmountCommand(DlcMountManager* manager, const std::vector<std::string>& args) {
    if (!manager) return "no DLC mount manager";
    if (args.empty()) return "usage: dlc.unmount <label>";
    return manager->Unmount(args[0]) ? "unmounted '" + args[0] + "'" : "not mounted: " + args[0];
}

std::string DlcListCommand(DlcMountManager* manager, const std::vector<std::string>&) {
    if (!manager) return "no DLC mount manager";
    // A copy in mount order, so the reply does not depend on the manager's own storage.
    std::vector<std::string> labels = manager->GetMountedLabels();
    if (labels.empty()) return "no DLC mounted";
    std::string reply = "mounted DLC (" + std::to_string(labels.size()) + "):";
    for (const std::string& label : labels) reply += " " + label;
    return reply;
}

// Each command keeps its own copy of `manager`, so whatever the function captures must outlive the
// commands. It may return null but must not be an empty std::function, as calling one throws.
void RegisterDlcConsoleCommands(std::function<DlcMountManager*()> manager) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("dlc.mount", "Mount a DLC/patch delta pak. Usage: dlc.mount <label> <file>",
                            [manager](const std::vector<std::string>& a) { return DlcMountCommand(manager(), a); });
    console.RegisterCommand("dlc.unmount", "Unmount a DLC delta. Usage: dlc.unmount <label>",
                            [manager](const std::vector<std::string>& a) { return DlcUnmountCommand(manager(), a); });
    // Only this command passes an access level; mounting and unmounting take the default of
    // RegisterCommand.
    console.RegisterCommand("dlc.list", "List mounted DLC deltas.",
                            [manager](const std::vector<std::string>& a) { return DlcListCommand(manager(), a); },
                            core::ConsoleAccess::Content);
}

}  // namespace zorv::asset
