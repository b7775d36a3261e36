#pragma once
// Recursive-descent parser for verse: tokens in, syntax tree and diagnostics
// (text form) out. Errors enter panic mode and recover at statement boundaries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "verse/VerseAst.h"
#include "verse/VerseToken.h"

namespace zorv::verse {

struct ParseResult {
    NodeList nodes;                        // top-level statements and declarations
    std::vector<std::string> diagnostics;  // the lexer's, then the parser's
};

// Lexes and parses one source text; never stops early.
ParseResult Parse(std::string_view source);

// Parses one expression from its own text (the fragments of interpolated
// strings); appends the lexer's and the parser's diagnostics to `diagnostics`.
NodePtr ParseExpressionSource(std::string_view source, std::vector<std::string>& diagnostics);

class Parser {
public:
    explicit Parser(std::vector<Token> tokens);

    // The top-level statement loop; moves the diagnostics out.
    ParseResult ParseProgram();
    NodePtr ParseStatement();
    NodePtr ParseBlock();  // never null
    NodePtr ParseExpression();
    NodePtr ParsePostfix();
    std::string ParseType();

    std::vector<std::string> diagnostics;

private:
    const Token& Peek(uint64_t offset = 0) const;
    bool IsAtEnd() const { return Peek().kind == TokenKind::Eof; }
    const Token& Advance();
    bool Check(TokenKind kind) const { return Peek().kind == kind; }
    bool Match(TokenKind kind);
    const Token& Expect(TokenKind kind, const char* context);
    void Error(SourcePos pos, const std::string& message);
    void Synchronize();

    // Runs statements until "<eof>" (or "}" when `inBlock`), recovering from errors.
    NodeList StatementLoop(bool inBlock);

    NodePtr ParseOr();
    NodePtr ParseAnd();
    NodePtr ParseEquality();
    NodePtr ParseComparison();
    NodePtr ParseAdditive();
    NodePtr ParseMultiplicative();
    NodePtr ParseUnary();
    NodePtr ParsePrimary();
    NodePtr ParseObjectInit();
    NodePtr ParseMapLiteral();
    NodePtr ParseArrayLiteral();
    NodePtr ParseInterpolatedString();

    bool LooksLikeFunction() const;
    NodePtr ParseVarBinding();
    NodePtr ParseTypedBinding(SourcePos pos, std::string name, bool isVar);
    NodePtr ParseInferredBinding();
    NodePtr ParseClass(std::string name, SourcePos pos);
    NodePtr ParseEnum(std::string name, SourcePos pos);
    NodePtr ParseFunction();
    NodePtr ParseBlockOrExpression();
    NodePtr ParseSet();
    NodePtr ParseIf();
    NodePtr ParseWhile();
    NodePtr ParseFor();
    NodePtr ParseLoop();
    NodePtr ParseReturn();
    NodePtr ParseMatch();
    NodePtr ParseExpressionStatement();

    // Past this depth of nested expressions, statements or types the parser
    // reports instead of recursing, so hostile input cannot exhaust the stack.
    static constexpr int kMaxNesting = 200;
    bool EnterNesting();
    static constexpr int kMaxOperators = 2000;
    bool CountOperator(SourcePos at);
    struct NestingScope {  // restores the depth when a parse function returns
        explicit NestingScope(int& depth) : depth(depth), saved(depth) {}
        ~NestingScope() { depth = saved; }
        int& depth;
        int saved;
    };

    std::vector<Token> tokens;
    uint64_t pos = 0;
    bool panic = false;
    int depth = 0;
    int expressionDepth = 0;
    int operatorCount = 0;
};

}  // namespace zorv::verse
