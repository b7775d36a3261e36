#include "app/experiments/ExperimentCommand.h"

#include <optional>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/Experiments.h"

namespace zorv::app {
namespace {

std::string Experiment(const std::vector<std::string>& args) {
    const core::Experiments& experiments = core::Experiments::Instance();
    const std::string sub = args.empty() ? "status" : args[0];
    if (sub == "variant") {
        if (args.size() < 2) return "usage: experiment variant <name>";
        const std::optional<std::string> variant = experiments.VariantFor(args[1]);
        return variant ? args[1] + " -> " + *variant : "unassigned (unknown experiment or no uid)";
    }
    if (sub == "assign") {
        if (args.size() < 3) return "usage: experiment assign <name> <uid>";
        const std::optional<std::string> variant = experiments.AssignVariant(args[1], args[2]);
        return variant ? args[1] + "[" + args[2] + "] -> " + *variant : "unassigned (unknown experiment or empty uid)";
    }
    const std::vector<std::string> names = experiments.ListExperiments();
    if (names.empty()) return "no experiments registered";
    std::string reply = "uid: " + experiments.GetUserId() + "\nexperiments:\n";
    for (const std::string& name : names) {
        const std::optional<std::string> variant = experiments.VariantFor(name);
        reply += "  " + name + " -> " + variant.value_or("(unassigned)") + "\n";
    }
    return reply;
}

}  // namespace

void RegisterExperimentCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "experiment", "A/B experiments. Usage: experiment | variant <name> | assign <name> <uid>", Experiment);
}

}  // namespace zorv::app
