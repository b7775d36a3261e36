#pragma once
// What callers need of the embedded Python interpreter to run code, as an
// interface: the editor, which the dedicated server links too, reaches the
// engine program's interpreter through it and so links nothing of Python.

#include <string>

namespace zorv::scripting {

// A run stops with a TimeoutError once it has run this long (Python code
// only: a single long call into C is not interrupted).
inline constexpr double kPythonRunSeconds = 2.0;

struct PythonExecResult {
    bool ok = true;
    std::string out;
    std::string err;
    std::string error;
};

class PythonInterpreter {
public:
    virtual bool IsInitialized() const = 0;
    // Runs statements in __main__ with sys.stdout and sys.stderr captured and
    // no standard input, within kPythonRunSeconds.
    virtual PythonExecResult ExecString(const std::string& code) = 0;

protected:
    ~PythonInterpreter() = default;
};

}  // namespace zorv::scripting
