#pragma once
// Turns one verse source text into tokens ending in "<eof>". Never stops early:
// lexical errors become diagnostics (text form) and scanning goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "verse/VerseToken.h"

namespace zorv::verse {

class Lexer {
public:
    // A view of the source; it must outlive the lexer.
    Lexer(const char* data, uint64_t length);

    // Call once; afterwards `diagnostics` holds every lexical error.
    std::vector<Token> Tokenize();

    std::vector<std::string> diagnostics;

private:
    char Peek(uint64_t offset = 0) const;
    char Advance();
    bool Match(char c);
    void Error(SourcePos pos, const std::string& message);
    SourcePos Here() const { return SourcePos{line, column}; }
    bool AtEnd() const { return pos >= length; }

    void SkipBlanksAndComments();
    Token ScanNumber(SourcePos start);
    Token ScanString(SourcePos start);
    Token ScanName(SourcePos start);
    Token ScanOperator(SourcePos start, char c);

    const char* data;
    uint64_t length;
    uint64_t pos = 0;
    int32_t line = 1;
    int32_t column = 1;
};

}  // namespace zorv::verse
