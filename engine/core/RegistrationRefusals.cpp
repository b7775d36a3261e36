#include "core/RegistrationRefusals.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"

namespace zorv::core {
namespace {

// A registry refused at run time over and over must not grow this without end.
constexpr size_t kMaxKeptRefusals = 256;

struct Kept {
    std::mutex mutex;
    std::vector<RegistrationRefusal> refusals;
    size_t dropped = 0;
};

// Never destroyed: static registrations run, and may be refused, before and after any other static.
Kept& KeptRefusals() {
    static Kept* kept = new Kept();
    return *kept;
}

}  // namespace

std::string RegisteredAt(std::string_view file, uint32_t line) {
    if (file.empty()) return "registered at run time";
    // The build names sources relative to its folder ("../../engine/...") or whole.
    while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file.front() == '.' && file[1] == '.' ? 3 : 2);
    if (file.starts_with('/')) {
        size_t from = std::string_view::npos;
        for (const std::string_view top : {"/engine/", "/editor/", "/game/", "/tests/", "/tools/", "/bench/"})
            from = std::min(from, file.find(top));
        if (from != std::string_view::npos) file.remove_prefix(from + 1);
    }
    return fmt::format("{}:{}", file, line);
}

void RefuseRegistration(std::string line) {
    const bool logged = Logger::Instance() != nullptr;
    if (logged) Log<"Core">(LogLevel::Error, "{}", line);
    Kept& kept = KeptRefusals();
    std::lock_guard lock(kept.mutex);
    // The same registration refused again (a list registered twice) is one refusal.
    for (const RegistrationRefusal& known : kept.refusals)
        if (known.line == line) return;
    if (kept.refusals.size() >= kMaxKeptRefusals) {
        ++kept.dropped;
        return;
    }
    kept.refusals.push_back({std::move(line), logged});
}

std::vector<RegistrationRefusal> TakeRegistrationRefusals(size_t* dropped) {
    Kept& kept = KeptRefusals();
    std::lock_guard lock(kept.mutex);
    if (dropped) *dropped = kept.dropped;
    kept.dropped = 0;
    return std::exchange(kept.refusals, {});
}

bool ReportRegistrationRefusals() {
    size_t dropped = 0;
    const std::vector<RegistrationRefusal> refusals = TakeRegistrationRefusals(&dropped);
    if (refusals.empty() && dropped == 0) return true;
    for (const RegistrationRefusal& refusal : refusals)
        if (!refusal.logged) Log<"Core">(LogLevel::Error, "{}", refusal.line);
    Log<"Core">(LogLevel::Error, "Start-up stopped: {} registration(s) refused{}", refusals.size() + dropped,
                dropped ? fmt::format(" ({} not listed)", dropped) : std::string());
    return false;
}

}  // namespace zorv::core
