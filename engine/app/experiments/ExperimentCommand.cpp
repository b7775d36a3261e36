/*
 * Registers the "experiment" console command, which lists the experiments, looks up this run's
 * variant of one, or assigns a variant for a given uid. The verbs sit in a table handed to the
 * shared verb dispatcher. Handlers ask the Experiments singleton when they run, so replies follow
 * its state at that moment.
 */
#include "app/experiments/ExperimentCommand.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/Experiments.h"

namespace zorv::app {
namespace {

// What the experiments are and which variant each gave this run's uid.
std::string ExperimentList() {
    const core::Experiments& experiments = core::Experiments::Instance();
    const std::vector<std::string> names = experiments.ListExperiments();
    if (names.empty()) return "no experiments registered";
    std::string reply = "uid: " + experiments.GetUserId() + "\nexperiments:\n";
    for (const std::string& name : names) {
        const std::optional<std::string> variant = experiments.VariantFor(name);
        // An experiment without a variant still gets its line, marked as unassigned.
        reply += "  " + name + " -> " + variant.value_or("(unassigned)") + "\n";
    }
    return reply;
}

}  // namespace

void RegisterExperimentCommand() {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "experiment";
    // A bare line, and a word it does not know, list the experiments.
    table.bare = [](const Call&) { return ExperimentList(); };
    // Copies the handler assigned just above, so the order of the two matters.
    table.unknownReply = table.bare;
    table.verbs = {
        {"variant", "<name>",
         [](const Call& call) -> std::string {
             // The verb itself is args[0], so a name needs at least two entries.
             if (call.args.size() < 2) return "usage: experiment variant <name>";
             const std::optional<std::string> variant = core::Experiments::Instance().VariantFor(call.args[1]);
             return variant ? call.args[1] + " -> " + *variant : "unassigned (unknown experiment or no uid)";
         }},
        {"assign", "<name> <uid>",
         [](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() < 3) return "usage: experiment assign <name> <uid>";
             const std::optional<std::string> variant = core::Experiments::Instance().AssignVariant(args[1], args[2]);
             // For "assign color u1" with variant B the reply is "color[u1] -> B".
             return variant ? args[1] + "[" + args[2] + "] -> " + *variant : "unassigned (unknown experiment or empty uid)";
         }},
    };
    // The table is moved away here, so it must be complete by now.
    core::RegisterConsoleVerbs(core::ConsoleSystem::Instance(), std::move(table), "A/B experiments, listed by a bare line");
}

}  // namespace zorv::app
