#pragma once
// The bodies the health endpoint serves, built from one snapshot copy and one
// current time so that they agree with each other.

#include <string>

#include "net/HealthSnapshot.h"

namespace zorv::app {

// Compact JSON of the verdict: connections, draining, reason, role, status, uptimeSec.
std::string BuildHealthJson(const HealthSnapshot& snapshot, double now);
// The status document, indented by 2.
std::string BuildStatusDocument(const HealthSnapshot& snapshot, double now);
// Prometheus text exposition, format 0.0.4.
std::string BuildMetricsText(const HealthSnapshot& snapshot, double now);
// Label value escaping of the exposition format.
std::string EscapeMetricLabel(const std::string& value);

}  // namespace zorv::app
