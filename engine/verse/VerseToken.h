#pragma once
// Verse tokens. The kind numbering is shared with the syntax tree, which keeps
// binary and unary operators as token kinds.

#include <cstdint>
#include <string>
#include <vector>

#include "verse/VerseDiagnostic.h"

namespace zorv::verse {

enum class TokenKind : uint8_t {
    Integer, Float, String, InterpolatedString, Identifier,
    Var, Set, If, Else, For, While, Loop, Return, Break, Continue, True, False,
    And, Or, Not, Class, Enum, Map, Match,
    LParen, RParen, LBrace, RBrace, LBracket, RBracket,
    Colon, ColonEqual, Comma, Dot, Semicolon, Equal, FatArrow,
    Plus, Minus, Star, Slash,
    EqualEqual, BangEqual, Less, Greater, LessEqual, GreaterEqual,
    AmpAmp, PipePipe, Bang,
    Eof, Invalid,
};

// One piece of an interpolated string: literal text or expression source.
struct StringPart {
    static constexpr uint8_t kText = 0;
    static constexpr uint8_t kExpression = 1;
    uint8_t kind = kText;
    std::string text;
};

struct Token {
    TokenKind kind = TokenKind::Invalid;
    std::string text;
    SourcePos pos;
    int64_t intValue = 0;
    double floatValue = 0.0;
    std::vector<StringPart> parts;
};

// The printed name of a kind; "<invalid>" for values past the end token.
const char* TokenKindName(TokenKind kind);

}  // namespace zorv::verse
