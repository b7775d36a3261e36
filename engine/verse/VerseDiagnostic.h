#pragma once
// Where something is in a verse source text and what went wrong there.
// Every diagnostic is an error; its text form is "[line:column] message".

#include <cstdint>
#include <string>

namespace zorv::verse {

struct SourcePos {
    int32_t line = 1;    // 1-based; only 0x0A ends a line
    int32_t column = 1;  // 1-based, in bytes
};

struct Diagnostic {
    SourcePos pos;
    std::string message;
};

std::string FormatDiagnostic(SourcePos pos, const std::string& message);
std::string FormatDiagnostic(const Diagnostic& diagnostic);

}  // namespace zorv::verse
