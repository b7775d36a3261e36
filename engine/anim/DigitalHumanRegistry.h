#pragma once
// The process-wide table of loaded DigitalHumans by unique text key, and the
// developer-console commands that drive it. Main thread only.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "anim/DigitalHumanInstance.h"

namespace zorv::core {
class ConsoleSystem;
}

namespace zorv::anim {

class DigitalHumanRegistry {
public:
    static DigitalHumanRegistry& Instance();

    // The key is the descriptor name ("unnamed" when empty), else name_1, name_2...
    std::string Register(DigitalHumanInstance&& instance);
    DigitalHumanInstance* Find(const std::string& key);
    const DigitalHumanInstance* Find(const std::string& key) const;
    bool Remove(const std::string& key);
    std::vector<std::string> SortedKeys() const;

private:
    std::unordered_map<std::string, DigitalHumanInstance> m_instances;
};

// How "r.mh.spawn" loads the descriptor path it is given into a fresh instance.
using DigitalHumanLoader =
    std::function<bool(const std::string& descriptorPath, DigitalHumanInstance& instance, std::string& error)>;

// "r.mh.spawn", "r.mh.list", "r.mh.tick" and "r.mh.remove". Without a loader,
// paths are taken as given (LoadDigitalHumanInstance with no root).
void RegisterDigitalHumanConsoleCommands(core::ConsoleSystem& console, DigitalHumanLoader loader = {});
void UnregisterDigitalHumanConsoleCommands(core::ConsoleSystem& console);

// The step of "r.mh.tick": the whole text as a finite number, 1/60 s when it
// is not one.
float ParseDigitalHumanTickStep(const std::string& text);

}  // namespace zorv::anim
