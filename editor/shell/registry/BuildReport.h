#pragma once
// Where the editor's one-step builds (navigation, reflection captures, Build
// All) report their progress: the build tools' progress window, installed by
// them at start-up. Main thread only.

#include <cstddef>
#include <string>

namespace zorv::editor {

class BuildReport {
public:
    virtual ~BuildReport() = default;

    virtual void Begin(const std::string& title) = 0;
    virtual void SetProgress(float fraction) = 0;
    virtual void AddLogLine(const std::string& text) = 0;
    virtual void AddDetail(const std::string& text) = 0;
    // A row of its own for one of several things the operation builds; rows go by order of adding.
    virtual void AddSubBuild(const std::string& name) = 0;
    virtual void FinishSubBuild(std::size_t index, bool success) = 0;
    virtual void Finish(bool success, const std::string& status) = 0;
    // A packaging build holds the window: a one-step build then reports nothing there.
    virtual bool Busy() const = 0;
};

}  // namespace zorv::editor
