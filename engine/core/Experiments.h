#pragma once
// A/B experiments: named experiments with weighted variants and a stateless,
// deterministic assignment of one variant per user id. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv::core {

struct ExperimentVariant {
    std::string name;
    std::uint32_t weight = 0;
};

struct Experiment {
    std::string name;
    std::vector<ExperimentVariant> variants;  // order is part of the assignment
};

// Where exposures go: event name, category and the properties as JSON text;
// true when the event was accepted. Telemetry fills it when it starts.
using ExposureSink = std::function<bool(std::string_view, std::string_view, const std::string&)>;

class Experiments {
public:
    static Experiments& Instance();

    // Ignored for an empty name or no variants; replaces one of the same name.
    void Register(Experiment experiment);
    std::optional<Experiment> Get(std::string_view name) const;
    // Sorted by byte order.
    std::vector<std::string> ListExperiments() const;

    void SetUserId(std::string id) { m_userId = std::move(id); }
    const std::string& GetUserId() const { return m_userId; }

    // FNV-1a of "<user>::<experiment>" modulo the total weight picks the
    // variant; nothing for an empty user, an unknown experiment or zero weight.
    std::optional<std::string> AssignVariant(std::string_view experiment, std::string_view userId) const;
    std::optional<std::string> VariantFor(std::string_view experiment) const;

    // "experiment.exposure" in category "engine"; false when no sink takes it.
    bool RecordExposure(std::string_view experiment, std::string_view variant);
    void SetExposureSink(ExposureSink sink) { m_sink = std::move(sink); }

private:
    std::unordered_map<std::string, Experiment> m_experiments;
    std::string m_userId;
    ExposureSink m_sink;
};

// 64-bit FNV-1a of the user id, "::" and the experiment name.
std::uint64_t ExperimentBucketHash(std::string_view userId, std::string_view experiment);

// Start-up: sets the user id, registers the built-in experiments, assigns
// each, records its exposure and logs it; returns the number assigned.
std::uint32_t StartExperiments(Experiments& experiments, const std::string& userId);

}  // namespace zorv::core
