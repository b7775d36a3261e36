#include "verse/VerseDiagnostic.h"

namespace zorv::verse {

std::string FormatDiagnostic(SourcePos pos, const std::string& message) {
    return "[" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + "] " + message;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
    return FormatDiagnostic(diagnostic.pos, diagnostic.message);
}

}  // namespace zorv::verse
