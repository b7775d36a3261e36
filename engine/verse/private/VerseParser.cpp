// Parser core: the token cursor, error reporting and recovery, expressions,
// interpolated strings and written types.
#include "verse/VerseParser.h"

#include "verse/VerseLexer.h"

namespace zorv::verse {

// Ensures at least one token, because Peek falls back on tokens.back(). No method here changes the
// list afterwards, so references to tokens stay valid while the cursor moves.
Parser::Parser(std::vector<Token> list) : tokens(std::move(list)) {
    if (tokens.empty()) {
        Token eof;
        eof.kind = TokenKind::Eof;
        tokens.push_back(std::move(eof));
    }
}

// Looking beyond the end yields the last token, which is Eof for a list from the lexer, so
// lookahead needs no bounds test.
const Token& Parser::Peek(uint64_t offset) const {
    const uint64_t index = pos + offset;
    return index < tokens.size() ? tokens[index] : tokens.back();
}

// Returns the token that was current before the move. Eof is never passed, so repeated calls at
// the end keep returning it.
const Token& Parser::Advance() {
    const Token& current = Peek();
    if (current.kind != TokenKind::Eof && pos < tokens.size()) ++pos;
    return current;
}

bool Parser::Match(TokenKind kind) {
    if (!Check(kind)) return false;
    Advance();
    return true;
}

// On a mismatch nothing is consumed and the unexpected token is returned. Callers go on with it,
// and the failure shows only in diagnostics.
const Token& Parser::Expect(TokenKind kind, const char* context) {
    if (Check(kind)) return Advance();
    const Token& current = Peek();
    Error(current.pos, std::string("expected '") + TokenKindName(kind) + "' " + context + ", got '" +
                           TokenKindName(current.kind) + "'");
    return current;
}

// After the first error the parser is in panic mode and drops further messages, which would mostly
// be consequences of the first, until Synchronize clears the flag.
void Parser::Error(SourcePos at, const std::string& message) {
    if (panic) return;
    diagnostics.push_back(FormatDiagnostic(at, message));
    panic = true;
}

// Skips ahead to a likely statement boundary: just after a semicolon, or in front of a statement
// keyword or '}', which is left for the caller. After an error at ')' in ") ; x" it stops at x.
void Parser::Synchronize() {
    panic = false;
    while (!IsAtEnd()) {
        // At position 0 there is no previous token, so the first one stands in and the index
        // cannot wrap around.
        const Token& before = pos == 0 ? tokens[0] : tokens[pos - 1];
        if (before.kind == TokenKind::Semicolon) return;
        switch (Peek().kind) {
            case TokenKind::Var: case TokenKind::Set: case TokenKind::If: case TokenKind::For:
            case TokenKind::While: case TokenKind::Loop: case TokenKind::Return: case TokenKind::Break:
            case TokenKind::Continue: case TokenKind::Match: case TokenKind::RBrace:
                return;
            default:
                Advance();
        }
    }
}

// Bounds the recursion, and with it the stack that deeply nested input can use. It only raises
// depth; callers create a NestingScope on depth before calling it.
bool Parser::EnterNesting() {
    ++depth;
    if (depth <= kMaxNesting) return true;
    Error(Peek().pos, "nesting too deep (more than " + std::to_string(kMaxNesting) + " levels)");
    return false;
}

// Nested calls share the outermost count: in "f(a + b) + c" the argument's plus makes it 1 and the
// outer plus 2.
NodePtr Parser::ParseExpression() {
    // Operator chains are built in a loop but grow the tree's depth, which
    // every later walk recurses over; the count is kept per outermost expression.
    if (expressionDepth++ == 0) operatorCount = 0;
    NodePtr expr = ParseOr();
    // Runs on failure too, since ParseOr reports errors by returning null; a skipped decrement
    // would stop later expressions from resetting the count.
    --expressionDepth;
    return expr;
}

// Exactly kMaxOperators operators pass and the next one fails. Only binary operators are counted
// here; unary chains recurse and are bounded by EnterNesting.
bool Parser::CountOperator(SourcePos at) {
    if (++operatorCount <= kMaxOperators) return true;
    Error(at, "expression too long (more than " + std::to_string(kMaxOperators) + " operators)");
    return false;
}

namespace {

// One left-associative binary level: `next` parses the operands, `opOf` maps
// the current token to the stored operator (or nothing).
template <class Next, class OpOf, class Count>
NodePtr BinaryLevel(Next next, OpOf opOf, Count count) {
    // The tree grows to the left: for "a - b - c" left is a, then (a - b), then ((a - b) - c).
    NodePtr left = next();
    if (!left) return nullptr;
    TokenKind op;
    SourcePos at;
    // opOf sets op and at and consumes the operator only when it returns true, so neither is read
    // uninitialized.
    while (opOf(op, at)) {
        if (!count(at)) return nullptr;
        NodePtr right = next();
        if (!right) return nullptr;
        left = std::make_unique<BinaryExpr>(op, std::move(left), std::move(right), at);
    }
    return left;
}

}  // namespace

// Defines one precedence level as a method. Next parses the operands and so binds tighter; MAP is
// a run of ZORV_VERSE_OP tests that ends in "return false" when the token belongs to another
// level.
#define ZORV_VERSE_LEVEL(Name, Next, MAP)                                      \
    NodePtr Parser::Name() {                                                   \
        return BinaryLevel([this] { return Next(); },                          \
                           [this](TokenKind& op, SourcePos& at) {              \
                               const TokenKind k = Peek().kind;                \
                               MAP                                             \
                               return false;                                   \
                           },                                                  \
                           [this](SourcePos at) { return CountOperator(at); }); \
    }
// Relies on k, op and at from the lambda around it. "from" is the token read and "to" the operator
// stored in the tree.
#define ZORV_VERSE_OP(from, to)      \
    if (k == TokenKind::from) {      \
        op = TokenKind::to;          \
        at = Advance().pos;          \
        return true;                 \
    }

// Levels run from loosest to tightest. In "1 + 2 * 3" ParseAdditive reads 1 and the plus, then
// ParseMultiplicative takes all of "2 * 3", giving 1 + (2 * 3). The words "or" and "and" are
// stored as PipePipe and AmpAmp, so the tree has one form for both spellings.
ZORV_VERSE_LEVEL(ParseOr, ParseAnd, ZORV_VERSE_OP(PipePipe, PipePipe) ZORV_VERSE_OP(Or, PipePipe))
ZORV_VERSE_LEVEL(ParseAnd, ParseEquality, ZORV_VERSE_OP(AmpAmp, AmpAmp) ZORV_VERSE_OP(And, AmpAmp))
ZORV_VERSE_LEVEL(ParseEquality, ParseComparison,
                 ZORV_VERSE_OP(EqualEqual, EqualEqual) ZORV_VERSE_OP(BangEqual, BangEqual))
ZORV_VERSE_LEVEL(ParseComparison, ParseAdditive,
                 ZORV_VERSE_OP(Less, Less) ZORV_VERSE_OP(Greater, Greater) ZORV_VERSE_OP(LessEqual, LessEqual)
                     ZORV_VERSE_OP(GreaterEqual, GreaterEqual))
ZORV_VERSE_LEVEL(ParseAdditive, ParseMultiplicative, ZORV_VERSE_OP(Plus, Plus) ZORV_VERSE_OP(Minus, Minus))
ZORV_VERSE_LEVEL(ParseMultiplicative, ParseUnary, ZORV_VERSE_OP(Star, Star) ZORV_VERSE_OP(Slash, Slash))

#undef ZORV_VERSE_OP
#undef ZORV_VERSE_LEVEL

NodePtr Parser::ParseUnary() {
    // Every operand passes through here, so parentheses, call arguments and array elements each
    // add a level as well as prefix operators.
    const NestingScope scope(depth);
    if (!EnterNesting()) return nullptr;
    const TokenKind k = Peek().kind;
    if (k == TokenKind::Minus || k == TokenKind::Bang || k == TokenKind::Not) {
        const SourcePos at = Advance().pos;
        NodePtr operand = ParseUnary();
        if (!operand) return nullptr;
        // "not x" and "!x" give the same node. Prefix operators bind tighter than any binary one,
        // so "not a == b" is (not a) == b, yet looser than postfix: "-a.b" is -(a.b).
        return std::make_unique<UnaryExpr>(k == TokenKind::Minus ? TokenKind::Minus : TokenKind::Bang,
                                           std::move(operand), at);
    }
    return ParsePostfix();
}

// Suffixes wrap the expression from left to right: "a.b[0](x)" is a call on an index on a field.
// The loop keeps such chains from using stack.
NodePtr Parser::ParsePostfix() {
    NodePtr expr = ParsePrimary();
    if (!expr) return nullptr;
    for (;;) {
        if (Check(TokenKind::Dot)) {
            Advance();
            // Taken before Expect moves on, so a field access is located at its name, while calls
            // and indexing are located at their opening bracket.
            const SourcePos at = Peek().pos;
            const Token& name = Expect(TokenKind::Identifier, "after '.'");
            expr = std::make_unique<FieldExpr>(std::move(expr), name.text, at);
        } else if (Check(TokenKind::LParen)) {
            const SourcePos at = Advance().pos;
            NodeList args;
            while (!Check(TokenKind::RParen) && !IsAtEnd()) {
                NodePtr arg = ParseExpression();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
                // After a comma the loop condition sees ')' again, so a trailing comma as in
                // "f(a,)" is accepted.
                if (!Match(TokenKind::Comma)) break;
            }
            Expect(TokenKind::RParen, "after call arguments");
            expr = std::make_unique<CallExpr>(std::move(expr), std::move(args), at);
        } else if (Check(TokenKind::LBracket)) {
            const SourcePos at = Advance().pos;
            NodePtr index = ParseExpression();
            Expect(TokenKind::RBracket, "after an index expression");
            expr = std::make_unique<IndexExpr>(std::move(expr), std::move(index), at);
        } else {
            return expr;
        }
    }
}

NodePtr Parser::ParsePrimary() {
    // A reference into tokens, so its value and position can still be read after Advance.
    const Token& token = Peek();
    switch (token.kind) {
        case TokenKind::Integer: Advance(); return std::make_unique<IntLiteral>(token.intValue, token.pos);
        case TokenKind::Float: Advance(); return std::make_unique<FloatLiteral>(token.floatValue, token.pos);
        case TokenKind::String: Advance(); return std::make_unique<StringLiteral>(token.text, token.pos);
        case TokenKind::InterpolatedString: return ParseInterpolatedString();
        case TokenKind::Identifier:
            // One token of lookahead decides: a name directly followed by '{' is an object
            // initializer, any other name a plain identifier.
            if (Peek(1).kind == TokenKind::LBrace) return ParseObjectInit();
            Advance();
            return std::make_unique<Identifier>(token.text, token.pos);
        case TokenKind::True: Advance(); return std::make_unique<LogicLiteral>(true, token.pos);
        case TokenKind::False: Advance(); return std::make_unique<LogicLiteral>(false, token.pos);
        case TokenKind::Map: return ParseMapLiteral();
        case TokenKind::LParen: {
            Advance();
            NodePtr inner = ParseExpression();
            Expect(TokenKind::RParen, "after a parenthesized expression");
            // Parentheses get no node of their own; they only shape the tree.
            return inner;
        }
        case TokenKind::LBracket: return ParseArrayLiteral();
        default:
            // The token is not consumed. The null result is passed up, and recovery is left to
            // Synchronize.
            Error(token.pos, std::string("expected an expression, got '") + TokenKindName(token.kind) + "'");
            return nullptr;
    }
}

NodePtr Parser::ParseArrayLiteral() {
    const SourcePos at = Advance().pos;
    NodeList elements;
    while (!Check(TokenKind::RBracket) && !IsAtEnd()) {
        NodePtr element = ParseExpression();
        if (!element) return nullptr;
        elements.push_back(std::move(element));
        if (!Match(TokenKind::Comma)) break;
    }
    Expect(TokenKind::RBracket, "to close an array literal");
    return std::make_unique<ArrayLiteral>(std::move(elements), at);
}

NodePtr Parser::ParseObjectInit() {
    const Token& nameToken = Advance();
    std::vector<FieldInit> fields;
    Expect(TokenKind::LBrace, "to open the object initializer");
    if (!Check(TokenKind::RBrace)) {
        while (!IsAtEnd()) {
            FieldInit field;
            field.name = Expect(TokenKind::Identifier, "as a field name").text;
            // Both "x := 1" and "x = 1" are accepted. Expect is reached only when ":=" is absent,
            // so its message names '='.
            if (!Match(TokenKind::ColonEqual)) Expect(TokenKind::Equal, "after the field name");
            field.value = ParseExpression();
            fields.push_back(std::move(field));
            if (!Match(TokenKind::Comma)) break;
            // Allows a trailing comma before the closing brace, where the next round would demand
            // a field name.
            if (Check(TokenKind::RBrace)) break;
        }
    }
    Expect(TokenKind::RBrace, "to close the object initializer");
    return std::make_unique<ObjectInit>(nameToken.text, std::move(fields), nameToken.pos);
}

NodePtr Parser::ParseMapLiteral() {
    const SourcePos at = Advance().pos;
    std::vector<MapEntry> entries;
    Expect(TokenKind::LBrace, "to open a map literal");
    while (!Check(TokenKind::RBrace) && !IsAtEnd()) {
        NodePtr key = ParseExpression();
        Expect(TokenKind::FatArrow, "between a map key and value");
        NodePtr value = ParseExpression();
        // Checked once both sides are parsed; panic mode keeps a bad key from causing more
        // messages.
        if (!key || !value) return nullptr;
        entries.push_back(MapEntry{std::move(key), std::move(value)});
        if (!Match(TokenKind::Comma)) break;
    }
    Expect(TokenKind::RBrace, "to close a map literal");
    return std::make_unique<MapLiteral>(std::move(entries), at);
}

// Turns each part of the token into a segment in the same order, parsing expression parts from
// their stored source.
NodePtr Parser::ParseInterpolatedString() {
    const Token& token = Peek();
    std::vector<InterpolationSegment> segments;
    for (const StringPart& part : token.parts) {
        InterpolationSegment segment;
        if (part.kind == StringPart::kText) {
            segment.kind = InterpolationSegment::kText;
            segment.text = part.text;
        } else {
            segment.kind = InterpolationSegment::kExpression;
            std::vector<std::string> inner;
            segment.expr = ParseExpressionSource(part.text, inner);
            // Fragment errors are never suppressed by panic mode.
            for (const std::string& message : inner) {
                // The fragment had its own lexer, so positions inside the message count from the
                // fragment's start; the string token's position is added to locate it in the
                // script.
                diagnostics.push_back(FormatDiagnostic(token.pos, "in interpolation: " + message));
            }
        }
        segments.push_back(std::move(segment));
    }
    Advance();
    return std::make_unique<InterpolatedString>(std::move(segments), token.pos);
}

// Builds the type as text without blanks, so equal types compare equal as strings: "[ string ] [ ]
// int" becomes "[string][]int". Too deep nesting reports an error and gives an empty string.
std::string Parser::ParseType() {
    const NestingScope scope(depth);
    if (!EnterNesting()) return std::string();
    if (Check(TokenKind::LBracket)) {
        // An empty pair of brackets means an array; anything between them is the key type of a
        // map.
        if (Peek(1).kind == TokenKind::RBracket) {
            Advance();
            Advance();
            return "[]" + ParseType();
        }
        Advance();
        const std::string key = ParseType();
        Expect(TokenKind::RBracket, "in a map type '[K]V'");
        const std::string value = ParseType();
        return "[" + key + "]" + value;
    }
    return Expect(TokenKind::Identifier, "as a type name").text;
}

// Runs a separate lexer and parser, so the fragment has its own cursor, panic flag and limits.
// Messages are appended to the caller's list, lexer first, and the result is null when no
// expression could be parsed.
NodePtr ParseExpressionSource(std::string_view source, std::vector<std::string>& diagnostics) {
    Lexer lexer(source.data(), source.size());
    // The tokens own their text, so source has to stay alive only until this call returns.
    std::vector<Token> tokens = lexer.Tokenize();
    diagnostics.insert(diagnostics.end(), lexer.diagnostics.begin(), lexer.diagnostics.end());
    Parser parser(std::move(tokens));
    NodePtr expr = parser.ParseExpression();
    diagnostics.insert(diagnostics.end(), parser.diagnostics.begin(), parser.diagnostics.end());
    return expr;
}

}  // namespace zorv::verse
