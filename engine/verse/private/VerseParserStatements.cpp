// Parser statements and declarations, the recovering statement loops and the
// Parse entry.
#include "verse/VerseLexer.h"
#include "verse/VerseParser.h"

namespace zorv::verse {

// Lexes the whole source before parsing any of it. Lexer diagnostics don't stop the parse: they
// are put in front of the parser's own, so the list runs by phase and not by source position.
ParseResult Parse(std::string_view source) {
    Lexer lexer(source.data(), source.size());
    std::vector<Token> tokens = lexer.Tokenize();
    Parser parser(std::move(tokens));
    ParseResult result = parser.ParseProgram();
    result.diagnostics.insert(result.diagnostics.begin(), lexer.diagnostics.begin(), lexer.diagnostics.end());
    return result;
}

// Hands the collected diagnostics over to the result. A moved-from vector has an unspecified
// value, so it is cleared explicitly to leave the parser with an empty list.
ParseResult Parser::ParseProgram() {
    ParseResult result;
    result.nodes = StatementLoop(false);
    result.diagnostics = std::move(diagnostics);
    diagnostics.clear();
    return result;
}

// Collects statements until the end of input or, inside a block, up to a closing brace that is
// left for ParseBlock to consume. At top level a stray '}' doesn't end the loop; it goes to
// ParseStatement like any other token.
NodeList Parser::StatementLoop(bool inBlock) {
    NodeList statements;
    while (!IsAtEnd() && !(inBlock && Check(TokenKind::RBrace))) {
        // The position before the statement tells a failure that consumed tokens from one that
        // consumed none.
        const uint64_t start = pos;
        NodePtr statement = ParseStatement();
        if (statement) {
            statements.push_back(std::move(statement));
        } else if (pos == start) {
            // Nothing was consumed, so the next pass would meet the same token again. If
            // Synchronize doesn't move either, one token is skipped by force; this is what
            // guarantees that the loop ends.
            Synchronize();
            if (pos == start) Advance();
        } else {
            // The failed statement did consume input, so parsing resumes right here, without
            // skipping ahead, and only the panic flag is reset.
            panic = false;
        }
    }
    return statements;
}

NodePtr Parser::ParseBlock() {
    const SourcePos at = Peek().pos;
    Expect(TokenKind::LBrace, "to open a block");
    NodeList statements = StatementLoop(true);
    Expect(TokenKind::RBrace, "to close a block");
    return std::make_unique<BlockStmt>(std::move(statements), at);
}

// Picks the statement form from the current token, looking further ahead only for identifiers. A
// null result means no node was produced, and StatementLoop then decides how to recover.
NodePtr Parser::ParseStatement() {
    // Must stay a named local so that it lives until this call returns, covering everything parsed
    // below it; an unnamed temporary would be destroyed at once.
    const NestingScope scope(depth);
    if (!EnterNesting()) return nullptr;
    switch (Peek().kind) {
        case TokenKind::Var: return ParseVarBinding();
        case TokenKind::Set: return ParseSet();
        case TokenKind::If: return ParseIf();
        case TokenKind::For: return ParseFor();
        case TokenKind::While: return ParseWhile();
        case TokenKind::Loop: return ParseLoop();
        case TokenKind::Return: return ParseReturn();
        case TokenKind::Match: return ParseMatch();
        // Whether a loop encloses the statement isn't checked here, and the same holds for
        // 'continue'. The semicolon is optional, as after the other simple statements.
        case TokenKind::Break: {
            const SourcePos at = Advance().pos;
            Match(TokenKind::Semicolon);
            return std::make_unique<BreakStmt>(at);
        }
        case TokenKind::Continue: {
            const SourcePos at = Advance().pos;
            Match(TokenKind::Semicolon);
            return std::make_unique<ContinueStmt>(at);
        }
        case TokenKind::LBrace: return ParseBlock();
        case TokenKind::Identifier:
            // An identifier can open four forms: "x : T" is a typed binding, "x := v" an inferred
            // one, "f(...) =" or "f(...) : T =" a function, and the rest are expressions. The two
            // one-token checks come before the scan in LooksLikeFunction.
            if (Peek(1).kind == TokenKind::Colon) {
                // Consumes only the name. The colon stays for ParseTypedBinding, which
                // ParseVarBinding enters at the same point.
                const Token& name = Advance();
                return ParseTypedBinding(name.pos, name.text, false);
            }
            if (Peek(1).kind == TokenKind::ColonEqual) return ParseInferredBinding();
            if (LooksLikeFunction()) return ParseFunction();
            return ParseExpressionStatement();
        default:
            return ParseExpressionStatement();
    }
}

NodePtr Parser::ParseExpressionStatement() {
    const SourcePos at = Peek().pos;
    NodePtr expr = ParseExpression();
    if (!expr) return nullptr;
    Match(TokenKind::Semicolon);
    return std::make_unique<ExprStmt>(std::move(expr), at);
}

// Tells a definition from a call by what follows the matching ')', without consuming anything. In
// "f(g(1))" the depth goes 1, 2, 1, 0 and the token after the last ')' is neither ':' nor '=', so
// it is a call; "f(a:int):int = a" has ':' there and is a function.
bool Parser::LooksLikeFunction() const {
    if (Peek().kind != TokenKind::Identifier || Peek(1).kind != TokenKind::LParen) return false;
    int depth = 0;
    for (uint64_t offset = 1;; ++offset) {
        const TokenKind kind = Peek(offset).kind;
        // Ends the scan when the parenthesis is never closed; the loop has no other bound.
        if (kind == TokenKind::Eof) return false;
        if (kind == TokenKind::LParen) {
            ++depth;
        } else if (kind == TokenKind::RParen && --depth == 0) {
            const TokenKind after = Peek(offset + 1).kind;
            return after == TokenKind::Colon || after == TokenKind::Equal;
        }
    }
}

NodePtr Parser::ParseVarBinding() {
    const SourcePos at = Advance().pos;
    const std::string name = Expect(TokenKind::Identifier, "after 'var'").text;
    return ParseTypedBinding(at, name, true);
}

// Shared tail of "var x : T" and "x : T", entered with the colon as the next token. The
// initializer is optional and stays null when there is no '='.
NodePtr Parser::ParseTypedBinding(SourcePos at, std::string name, bool isVar) {
    Expect(TokenKind::Colon, "after binding name");
    std::string typeName = ParseType();
    NodePtr init;
    if (Match(TokenKind::Equal)) init = ParseExpression();
    Match(TokenKind::Semicolon);
    return std::make_unique<BindingDecl>(std::move(name), std::move(typeName), isVar, std::move(init), at);
}

// Handles "name := ...", which also introduces classes and enums, so those two keywords are tested
// before an expression is tried. A plain binding made here is not a var and carries an empty type
// name, since none was written.
NodePtr Parser::ParseInferredBinding() {
    const Token& nameToken = Advance();
    Advance();  // ":="
    if (Check(TokenKind::Class)) return ParseClass(nameToken.text, nameToken.pos);
    if (Check(TokenKind::Enum)) return ParseEnum(nameToken.text, nameToken.pos);
    NodePtr init = ParseExpression();
    Match(TokenKind::Semicolon);
    return std::make_unique<BindingDecl>(nameToken.text, std::string(), false, std::move(init), nameToken.pos);
}

// Entered with "class" as the current token; the name and its position come from
// ParseInferredBinding. An absent superclass stays an empty string. Fields and methods go to
// separate lists, so their order relative to each other is lost.
NodePtr Parser::ParseClass(std::string name, SourcePos at) {
    Advance();  // "class"
    std::string superclass;
    if (Match(TokenKind::LParen)) {
        superclass = Expect(TokenKind::Identifier, "as the superclass").text;
        Expect(TokenKind::RParen, "after the superclass");
    }
    std::vector<ClassField> fields;
    NodeList methods;
    Expect(TokenKind::LBrace, "to open the class body");
    if (!Check(TokenKind::RBrace)) {
        while (!IsAtEnd()) {
            const uint64_t start = pos;
            // A name followed by '(' is taken as a method without asking LooksLikeFunction,
            // because a class body holds no call statements it could be confused with.
            if (Check(TokenKind::Identifier) && Peek(1).kind == TokenKind::LParen) {
                if (NodePtr method = ParseFunction()) methods.push_back(std::move(method));
            } else if (Check(TokenKind::Identifier) && Peek(1).kind == TokenKind::Colon) {
                ClassField field;
                field.name = Advance().text;
                Expect(TokenKind::Colon, "after the field name");
                field.typeName = ParseType();
                if (Match(TokenKind::Equal)) field.init = ParseExpression();
                Match(TokenKind::Semicolon);
                fields.push_back(std::move(field));
            } else {
                Error(Peek().pos, std::string("expected a field or method in the class body, got '") +
                                      TokenKindName(Peek().kind) + "'");
            }
            // Same progress guarantee as in StatementLoop: a pass that consumed nothing
            // synchronizes, then skips one token if that didn't move either.
            if (pos == start) {
                Synchronize();
                if (pos == start) Advance();
            }
            // Tested after the recovery step, which may have stopped at the closing brace. The
            // brace itself is left for the Expect below.
            if (Check(TokenKind::RBrace)) break;
        }
    }
    Expect(TokenKind::RBrace, "to close the class body");
    return std::make_unique<ClassDecl>(std::move(name), std::move(superclass), std::move(fields), std::move(methods), at);
}

NodePtr Parser::ParseEnum(std::string name, SourcePos at) {
    Advance();  // "enum"
    std::vector<std::string> cases;
    Expect(TokenKind::LBrace, "to open the enum body");
    // The brace is tested again after each comma, so "enum { A, B, }" and an empty body are both
    // accepted. Repeated case names are kept as written.
    while (!Check(TokenKind::RBrace) && !IsAtEnd()) {
        cases.push_back(Expect(TokenKind::Identifier, "as an enum case").text);
        if (!Match(TokenKind::Comma)) break;
    }
    Expect(TokenKind::RBrace, "to close the enum body");
    return std::make_unique<EnumDecl>(std::move(name), std::move(cases), at);
}

// Reached from a statement once LooksLikeFunction has agreed, or straight from a class body, so
// the '(' is certain but the '=' before the body is not. An omitted return type is passed on as an
// empty string.
NodePtr Parser::ParseFunction() {
    const Token& nameToken = Advance();
    Expect(TokenKind::LParen, "after function name");
    std::vector<Param> params;
    if (!Check(TokenKind::RParen)) {
        while (!IsAtEnd()) {
            Param param;
            param.name = Expect(TokenKind::Identifier, "as a parameter name").text;
            Expect(TokenKind::Colon, "after parameter name");
            param.typeName = ParseType();
            params.push_back(std::move(param));
            if (!Match(TokenKind::Comma)) break;
            // Allows a trailing comma: in "f(a:int,)" the loop ends here instead of demanding
            // another parameter name.
            if (Check(TokenKind::RParen)) break;
        }
    }
    Expect(TokenKind::RParen, "after parameters");
    std::string returnType;
    if (Match(TokenKind::Colon)) returnType = ParseType();
    Expect(TokenKind::Equal, "before the function body");
    NodePtr body = ParseBlockOrExpression();
    return std::make_unique<FunctionDecl>(nameToken.text, std::move(params), std::move(returnType), std::move(body),
                                          nameToken.pos);
}

// A '{' is always read as a block here. An expression body, as in "f():int = 1;", takes its
// optional semicolon along, while a block has none to take.
NodePtr Parser::ParseBlockOrExpression() {
    if (Check(TokenKind::LBrace)) return ParseBlock();
    NodePtr expr = ParseExpression();
    Match(TokenKind::Semicolon);
    return expr;
}

// Parses the target as an ordinary postfix expression and then turns the outermost node into the
// matching assignment. For "set a.b[i] = 3" that node is the index, so the object of the
// IndexAssignStmt is the whole of "a.b".
NodePtr Parser::ParseSet() {
    const SourcePos at = Advance().pos;
    NodePtr target = ParsePostfix();
    Expect(TokenKind::Equal, "in assignment");
    NodePtr value = ParseExpression();
    Match(TokenKind::Semicolon);
    // The casts only look at the node that target still owns; its children are moved into the new
    // statement and the emptied shell is freed on return.
    if (auto* name = As<Identifier>(target.get())) {
        return std::make_unique<AssignStmt>(name->name, std::move(value), at);
    }
    if (auto* field = As<FieldExpr>(target.get())) {
        return std::make_unique<FieldAssignStmt>(std::move(field->object), field->field, std::move(value), at);
    }
    if (auto* index = As<IndexExpr>(target.get())) {
        return std::make_unique<IndexAssignStmt>(std::move(index->object), std::move(index->index), std::move(value), at);
    }
    // Reported only after the whole assignment has been read, so the null result leaves the
    // position past it and StatementLoop carries on with what follows.
    Error(at, "invalid assignment target (expected a name, 'obj.field', or 'arr[i]')");
    return nullptr;
}

NodePtr Parser::ParseIf() {
    const SourcePos at = Advance().pos;
    Expect(TokenKind::LParen, "after 'if'");
    NodePtr cond = ParseExpression();
    Expect(TokenKind::RParen, "after the condition");
    NodePtr thenBlock = ParseBlock();
    NodePtr elseBranch;
    // "else if" becomes an IfStmt nested in the else branch, so a chain of three conditions is
    // three levels deep. Any other else must be a block.
    if (Match(TokenKind::Else)) elseBranch = Check(TokenKind::If) ? ParseIf() : ParseBlock();
    return std::make_unique<IfStmt>(std::move(cond), std::move(thenBlock), std::move(elseBranch), at);
}

NodePtr Parser::ParseWhile() {
    const SourcePos at = Advance().pos;
    Expect(TokenKind::LParen, "after 'while'");
    NodePtr cond = ParseExpression();
    Expect(TokenKind::RParen, "after the condition");
    NodePtr body = ParseBlock();
    return std::make_unique<WhileStmt>(std::move(cond), std::move(body), at);
}

NodePtr Parser::ParseFor() {
    const SourcePos at = Advance().pos;
    Expect(TokenKind::LParen, "after 'for'");
    std::string varName = Expect(TokenKind::Identifier, "as the loop variable").text;
    Expect(TokenKind::Colon, "after the loop variable");
    NodePtr iterable = ParseExpression();
    Expect(TokenKind::RParen, "after the iterable");
    NodePtr body = ParseBlock();
    return std::make_unique<ForStmt>(std::move(varName), std::move(iterable), std::move(body), at);
}

NodePtr Parser::ParseLoop() {
    const SourcePos at = Advance().pos;
    NodePtr body = ParseBlock();
    return std::make_unique<LoopStmt>(std::move(body), at);
}

NodePtr Parser::ParseReturn() {
    const SourcePos at = Advance().pos;
    NodePtr value;
    // A bare return is recognised by what follows it: '}', ';' or the end of input. Any other
    // token is taken as the start of the value.
    if (!Check(TokenKind::RBrace) && !Check(TokenKind::Semicolon) && !IsAtEnd()) value = ParseExpression();
    Match(TokenKind::Semicolon);
    return std::make_unique<ReturnStmt>(std::move(value), at);
}

// Each arm is "value => block" with no separator between arms. The else arm may stand anywhere
// among them and is kept apart from the cases, whose source order is preserved.
NodePtr Parser::ParseMatch() {
    const SourcePos at = Advance().pos;
    Expect(TokenKind::LParen, "after 'match'");
    NodePtr subject = ParseExpression();
    Expect(TokenKind::RParen, "after the match subject");
    std::vector<MatchCase> cases;
    NodePtr elseBody;
    Expect(TokenKind::LBrace, "to open the match body");
    while (!Check(TokenKind::RBrace) && !IsAtEnd()) {
        if (Match(TokenKind::Else)) {
            Expect(TokenKind::FatArrow, "after 'else'");
            elseBody = ParseBlock();  // the last else arm wins
            continue;
        }
        NodePtr value = ParseExpression();
        Expect(TokenKind::FatArrow, "after a match case value");
        NodePtr body = ParseBlock();
        // Checked after the arm's body so that the arrow and block are read first. Leaving here
        // also keeps a value that consumed nothing from repeating the loop forever.
        if (!value) return nullptr;
        cases.push_back(MatchCase{std::move(value), std::move(body)});
    }
    Expect(TokenKind::RBrace, "to close the match body");
    return std::make_unique<MatchStmt>(std::move(subject), std::move(cases), std::move(elseBody), at);
}

}  // namespace zorv::verse
