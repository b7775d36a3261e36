/*
 * Keeps experiments in a map by name and derives a user's variant from a hash, so nothing about an
 * assignment is stored. StartExperiments drives the rest: it sets the user id, registers, then
 * assigns, reports and logs each experiment in name order. An exposure reaches the sink only if
 * one was set beforehand; nothing is held back for a later one.
 */
#include "core/Experiments.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace zorv::core {

Experiments& Experiments::Instance() {
    static Experiments instance;
    return instance;
}

void Experiments::Register(Experiment experiment) {
    if (experiment.name.empty() || experiment.variants.empty()) return;
    // Copied because the experiment, name included, is moved into the map in the same call.
    std::string key = experiment.name;
    m_experiments.insert_or_assign(std::move(key), std::move(experiment));
}

std::optional<Experiment> Experiments::Get(std::string_view name) const {
    auto it = m_experiments.find(std::string(name));
    if (it == m_experiments.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Experiments::ListExperiments() const {
    std::vector<std::string> names;
    names.reserve(m_experiments.size());
    for (const auto& [name, _] : m_experiments) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t ExperimentBucketHash(std::string_view userId, std::string_view experiment) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto feed = [&](std::string_view bytes) {
        // Unsigned, so a byte above 0x7f is not sign-extended into the hash's upper bits.
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 0x100000001b3ull;
        }
    };
    feed(userId);
    // The separator keeps "ab" with "c" apart from "a" with "bc".
    feed("::");
    feed(experiment);
    return hash;
}

std::optional<std::string> Experiments::AssignVariant(std::string_view experiment, std::string_view userId) const {
    if (userId.empty()) return std::nullopt;
    auto it = m_experiments.find(std::string(experiment));
    if (it == m_experiments.end()) return std::nullopt;
    const std::vector<ExperimentVariant>& variants = it->second.variants;
    // 64 bits wide, so summing 32-bit weights does not wrap.
    std::uint64_t total = 0;
    for (const ExperimentVariant& v : variants) total += v.weight;
    if (total == 0) return std::nullopt;
    const std::uint64_t bucket = ExperimentBucketHash(userId, experiment) % total;
    std::uint64_t running = 0;
    // Each variant owns a slice as wide as its weight. With weights 1 and 1 the total is 2: bucket
    // 0 gives the first, bucket 1 the second. A zero weight is never picked, and reordering or
    // reweighting variants can move users.
    for (const ExperimentVariant& v : variants) {
        running += v.weight;
        if (bucket < running) return v.name;
    }
    return variants.back().name;
}

std::optional<std::string> Experiments::VariantFor(std::string_view experiment) const {
    return AssignVariant(experiment, m_userId);
}

bool Experiments::RecordExposure(std::string_view experiment, std::string_view variant) {
    if (!m_sink) return false;
    const nlohmann::json properties = {{"experiment", std::string(experiment)}, {"variant", std::string(variant)}};
    return m_sink("experiment.exposure", "engine", properties.dump());
}

std::uint32_t StartExperiments(Experiments& experiments, const std::string& userId) {
    experiments.SetUserId(userId);
    experiments.Register(Experiment{"ui.menu_layout", {{"classic", 1}, {"compact", 1}}});
    std::uint32_t assigned = 0;
    for (const std::string& name : experiments.ListExperiments()) {
        std::optional<std::string> variant = experiments.AssignVariant(name, userId);
        // An empty user id skips every experiment, so the result is 0.
        if (!variant) continue;
        (void)experiments.RecordExposure(name, *variant);
        Log<"App">(LogLevel::Info, "Experiment '{}' -> '{}'", name, *variant);
        // Counts assignments, whether or not the sink accepted the exposure.
        ++assigned;
    }
    Log<"App">(LogLevel::Info, "Experiments live: {} assigned for uid {}", assigned, userId);
    return assigned;
}

}  // namespace zorv::core
