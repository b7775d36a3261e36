#pragma once
// The Network Profiler's readout for the other debug windows and the console:
// the summary it shows and its Reset Stats. Served by the Network Profiler
// window; without one there is none. Main thread only.

#include <functional>
#include <optional>
#include <string>

namespace zorv::editor {

class NetworkProfileReadout {
public:
    struct Source {
        std::function<std::string()> summary;
        // Resets the counters; the summary after it.
        std::function<std::string()> resetStats;
    };

    void Serve(Source source) { m_source = std::move(source); }
    // Nullopt without a Network Profiler.
    std::optional<std::string> Summary() const {
        if (!m_source.summary) return std::nullopt;
        return m_source.summary();
    }
    std::optional<std::string> ResetStats() const {
        if (!m_source.resetStats) return std::nullopt;
        return m_source.resetStats();
    }

private:
    Source m_source;
};

}  // namespace zorv::editor
