#pragma once
// The verse pipeline over one source text: parse, check, generate code. Each
// stage runs only when the stages before it reported nothing.

#include <string>
#include <string_view>
#include <vector>

#include "verse/VerseChunk.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseVM.h"

namespace zorv::verse {

struct CompileResult {
    std::vector<std::string> parseErrors;    // "[line:column] message"
    std::vector<std::string> typeErrors;     // message texts only
    std::vector<std::string> codegenErrors;  // message texts only
    Program program;

    bool Ok() const { return parseErrors.empty() && typeErrors.empty() && codegenErrors.empty(); }
};

// `registry` may be null: then no native is declared or callable.
CompileResult CompileSource(std::string_view source, const NativeRegistry* registry);

// Compiles, runs the top level, then calls `entry` when the program has such a
// function; a build failure reads "build failed: message; message;".
ExecResult BuildAndRun(std::string_view source, const std::string& entry, const std::vector<Value>& args,
                       const NativeRegistry* registry);

}  // namespace zorv::verse
