/*
 * Turns source text into a list of tokens in one forward pass. Tokenize skips blanks and comments,
 * then picks a scanner by the next character, and the scanners consume input through Advance,
 * which keeps pos, line and column in step. Errors go to diagnostics while scanning carries on, so
 * a caller has to look there to learn whether the input was valid.
 */
#include "verse/VerseLexer.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace zorv::verse {
namespace {

// Only ASCII counts here and in IsLetter, so other bytes outside strings and comments end up in
// ScanOperator, which reports them one at a time.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

struct Keyword {
    const char* text;
    TokenKind kind;
};

// ScanName compares a whole name with these texts, case included: "for" is a keyword while "For"
// and "forest" are identifiers.
constexpr Keyword kKeywords[] = {
    {"var", TokenKind::Var},       {"set", TokenKind::Set},         {"if", TokenKind::If},
    {"else", TokenKind::Else},     {"for", TokenKind::For},         {"while", TokenKind::While},
    {"loop", TokenKind::Loop},     {"return", TokenKind::Return},   {"break", TokenKind::Break},
    {"continue", TokenKind::Continue}, {"true", TokenKind::True},   {"false", TokenKind::False},
    {"and", TokenKind::And},       {"or", TokenKind::Or},           {"not", TokenKind::Not},
    {"class", TokenKind::Class},   {"enum", TokenKind::Enum},       {"map", TokenKind::Map},
    {"match", TokenKind::Match},
};

Token Make(TokenKind kind, std::string text, SourcePos pos) {
    Token token;
    token.kind = kind;
    token.text = std::move(text);
    token.pos = pos;
    return token;
}

}  // namespace

// Inside the initializers both names mean the parameters. Null data gets length 0, so it is never
// read. The text is not copied and must outlive the scan.
Lexer::Lexer(const char* data, uint64_t length) : data(data), length(data ? length : 0) {}

// Past the end this gives '\0', which lets scanners look ahead without a bounds test. A NUL byte
// in the source looks the same, so loops that accept arbitrary characters test AtEnd as well.
char Lexer::Peek(uint64_t offset) const {
    return pos + offset < length ? data[pos + offset] : '\0';
}

// There is no bounds check: callers must know that a character is left, from AtEnd or from a Peek
// that matched. Columns count bytes, not displayed characters.
char Lexer::Advance() {
    const char c = data[pos++];
    if (c == '\n') {
        ++line;
        column = 1;
    } else {
        ++column;
    }
    return c;
}

bool Lexer::Match(char c) {
    if (AtEnd() || data[pos] != c) return false;
    Advance();
    return true;
}

void Lexer::Error(SourcePos at, const std::string& message) {
    diagnostics.push_back(FormatDiagnostic(at, message));
}

void Lexer::SkipBlanksAndComments() {
    while (!AtEnd()) {
        const char c = Peek();
        // Newlines are plain blanks and produce no token. A line comment stops before its newline,
        // which the next round consumes here.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            Advance();
        } else if (c == '#') {
            while (!AtEnd() && Peek() != '\n') Advance();
        } else if (c == '<' && Peek(1) == '#') {
            // Kept so that an unclosed comment is reported where it opens, not at the end of the
            // input.
            const SourcePos start = Here();
            // Both opening characters go first, so the '#' in "<#>" cannot also serve as the start
            // of "#>".
            Advance();
            Advance();
            bool closed = false;
            while (!AtEnd()) {
                // Block comments do not nest: in "<# a <# b #> c" the comment ends at the first
                // "#>" and c is scanned as code.
                if (Peek() == '#' && Peek(1) == '>') {
                    Advance();
                    Advance();
                    closed = true;
                    break;
                }
                Advance();
            }
            if (!closed) Error(start, "unterminated block comment");
        } else {
            return;
        }
    }
}

std::vector<Token> Lexer::Tokenize() {
    std::vector<Token> tokens;
    SkipBlanksAndComments();
    while (!AtEnd()) {
        const SourcePos start = Here();
        const char c = Peek();
        if (IsDigit(c)) {
            tokens.push_back(ScanNumber(start));
        } else if (c == '"') {
            tokens.push_back(ScanString(start));
        } else if (IsLetter(c)) {
            tokens.push_back(ScanName(start));
        } else {
            // Consuming the character here means each round moves forward even when it is invalid,
            // so the loop must end.
            Advance();
            tokens.push_back(ScanOperator(start, c));
        }
        SkipBlanksAndComments();
    }
    // The Eof token is added even for empty input; the parser uses it as its stop mark.
    tokens.push_back(Make(TokenKind::Eof, std::string(), Here()));
    return tokens;
}

// A sign is never part of the literal. The token keeps its source text, and a bad literal still
// gives a token so that parsing can go on.
Token Lexer::ScanNumber(SourcePos start) {
    const uint64_t begin = pos;
    bool isFloat = false;
    while (IsDigit(Peek())) Advance();
    // The dot belongs to the number only if a digit follows: "3.5" is one Float, but "3.x" is
    // Integer 3, Dot and a name.
    if (Peek() == '.' && IsDigit(Peek(1))) {
        isFloat = true;
        Advance();
        while (IsDigit(Peek())) Advance();
    }
    // The exponent needs a digit too, directly or after a sign. "2e-3" is a Float, while "2e"
    // gives Integer 2 and then the name "e".
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
        isFloat = true;
        Advance();
        if (Peek() == '+' || Peek() == '-') Advance();
        while (IsDigit(Peek())) Advance();
    }
    Token token = Make(isFloat ? TokenKind::Float : TokenKind::Integer,
                       std::string(data + begin, pos - begin), start);
    bool ok = true;
    if (isFloat) {
        // strtod reports overflow, as for 1e999, through errno and does not clear it on success,
        // so an old value would look like a failure.
        errno = 0;
        char* end = nullptr;
        // Reads the token's own copy, since strtod needs a terminating NUL that the source buffer
        // need not have.
        const double value = std::strtod(token.text.c_str(), &end);
        ok = errno == 0 && end == token.text.c_str() + token.text.size();
        if (ok) token.floatValue = value;
    } else {
        int64_t value = 0;
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        const auto result = std::from_chars(first, last, value, 10);
        ok = result.ec == std::errc() && result.ptr == last;
        if (ok) token.intValue = value;
    }
    if (!ok) {
        Error(start, "numeric literal out of range: " + token.text);
        token.intValue = 0;
        token.floatValue = 0.0;
    }
    return token;
}

// Without interpolation the result is a String token. Otherwise parts alternates text and
// expression and both begins and ends with text: "a{b}c" gives a, b, c, and "{x}" has empty text
// on either side.
Token Lexer::ScanString(SourcePos start) {
    Advance();  // opening quote
    std::string buffer;
    std::vector<StringPart> parts;
    bool interpolated = false;
    bool closed = false;
    while (!AtEnd()) {
        const char c = Advance();
        if (c == '"') {
            closed = true;
            break;
        }
        if (c == '\n') {
            Error(start, "unterminated string literal");
            // Setting this keeps the check after the loop from reporting the same string twice.
            closed = true;  // reported already
            break;
        }
        if (c == '\\') {
            if (AtEnd()) {
                Error(start, "invalid escape sequence \\?");
                break;
            }
            const char e = Advance();
            switch (e) {
                case 'n': buffer += '\n'; break;
                case 't': buffer += '\t'; break;
                case 'r': buffer += '\r'; break;
                case '"': buffer += '"'; break;
                case '\\': buffer += '\\'; break;
                case '0': buffer += '\0'; break;
                case '{': buffer += '{'; break;
                case '}': buffer += '}'; break;
                default:
                    Error(start, std::string("invalid escape sequence \\") + e);
                    // An unknown escape is reported, but its character stays in the text.
                    buffer += e;
                    break;
            }
            continue;
        }
        if (c == '{') {
            parts.push_back(StringPart{StringPart::kText, std::move(buffer)});
            // A moved-from string has an unspecified value, so it is cleared before the following
            // text is collected.
            buffer.clear();
            std::string source;
            // Counts braces so that inner pairs stay in the expression: "{P{x := 1}}" yields the
            // source P{x := 1}. The source is stored unparsed, and the parser lexes it later.
            int depth = 1;
            while (!AtEnd()) {
                const char d = Advance();
                if (d == '\n' || d == '"') {
                    Error(start, "unterminated '{' interpolation in string");
                    break;
                }
                if (d == '{') {
                    ++depth;
                } else if (d == '}') {
                    if (--depth == 0) break;
                }
                source += d;
            }
            parts.push_back(StringPart{StringPart::kExpression, std::move(source)});
            interpolated = true;
            continue;
        }
        buffer += c;
    }
    if (!closed) Error(start, "unterminated string literal");
    if (!interpolated) return Make(TokenKind::String, std::move(buffer), start);
    parts.push_back(StringPart{StringPart::kText, std::move(buffer)});
    Token token = Make(TokenKind::InterpolatedString, std::string(), start);
    token.parts = std::move(parts);
    return token;
}

Token Lexer::ScanName(SourcePos start) {
    const uint64_t begin = pos;
    while (IsLetter(Peek()) || IsDigit(Peek())) Advance();
    std::string text(data + begin, pos - begin);
    for (const Keyword& keyword : kKeywords) {
        if (text == keyword.text) return Make(keyword.kind, std::move(text), start);
    }
    return Make(TokenKind::Identifier, std::move(text), start);
}

// Tokenize has already consumed c, so Match tests the second character. Two-character forms are
// tried first; otherwise "<=" would become Less and Equal.
Token Lexer::ScanOperator(SourcePos start, char c) {
    auto one = [&](TokenKind kind) { return Make(kind, std::string(1, c), start); };
    auto two = [&](TokenKind kind, char second) { return Make(kind, std::string{c, second}, start); };
    switch (c) {
        case '(': return one(TokenKind::LParen);
        case ')': return one(TokenKind::RParen);
        case '{': return one(TokenKind::LBrace);
        case '}': return one(TokenKind::RBrace);
        case '[': return one(TokenKind::LBracket);
        case ']': return one(TokenKind::RBracket);
        case ',': return one(TokenKind::Comma);
        case '.': return one(TokenKind::Dot);
        case ';': return one(TokenKind::Semicolon);
        case '+': return one(TokenKind::Plus);
        case '-': return one(TokenKind::Minus);
        case '*': return one(TokenKind::Star);
        case '/': return one(TokenKind::Slash);
        case '!': return Match('=') ? two(TokenKind::BangEqual, '=') : one(TokenKind::Bang);
        case ':': return Match('=') ? two(TokenKind::ColonEqual, '=') : one(TokenKind::Colon);
        case '=':
            if (Match('=')) return two(TokenKind::EqualEqual, '=');
            if (Match('>')) return two(TokenKind::FatArrow, '>');
            return one(TokenKind::Equal);
        case '<':
            if (Match('=')) return two(TokenKind::LessEqual, '=');
            // "<>" is a second spelling of "!=": same kind, but the token text stays "<>".
            if (Match('>')) return two(TokenKind::BangEqual, '>');
            return one(TokenKind::Less);
        case '>': return Match('=') ? two(TokenKind::GreaterEqual, '=') : one(TokenKind::Greater);
        case '&':
            if (Match('&')) return two(TokenKind::AmpAmp, '&');
            Error(start, "unexpected character '&' (did you mean '&&'?)");
            return one(TokenKind::Invalid);
        case '|':
            if (Match('|')) return two(TokenKind::PipePipe, '|');
            Error(start, "unexpected character '|' (did you mean '||'?)");
            return one(TokenKind::Invalid);
        default:
            Error(start, std::string("unexpected character '") + c + "'");
            return one(TokenKind::Invalid);
    }
}

}  // namespace zorv::verse
