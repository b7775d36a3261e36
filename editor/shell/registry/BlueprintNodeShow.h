#pragma once
// A request to show one node of a blueprint file in its editor: asked by the
// Blueprint Debugger, served by the blueprint editor. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace zorv::editor {

class BlueprintNodeShow {
public:
    using Handler = std::function<void(const std::string& file, uint32_t node)>;

    // The editor that opens a blueprint at a node; empty stops serving.
    void Serve(Handler handler) { m_handler = std::move(handler); }
    bool Served() const { return static_cast<bool>(m_handler); }
    // False when no editor serves the request.
    bool Request(const std::string& file, uint32_t node) const {
        if (!m_handler) return false;
        m_handler(file, node);
        return true;
    }

private:
    Handler m_handler;
};

}  // namespace zorv::editor
