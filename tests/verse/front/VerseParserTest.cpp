/*
 * Runs short Verse sources through Parse and compares the syntax tree, printed as text, and the
 * diagnostics with exact expected strings. Each row of one table becomes a test of its own, and
 * since Parse returns nodes and messages together, a row with an error also fixes which tree is
 * left after recovery. Two separate tests follow: one compares two spellings of the same
 * operators, the other parses a fixture program and inspects its nodes. A change in message
 * wording or in the printer's format therefore breaks rows here even when parsing itself is
 * unchanged.
 */
#include "verse/VerseParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VerseAstPrinter.h"

namespace zorv::verse {
namespace {

// Every message gets its own closing newline, the last one too, so two messages "a" and "b" give
// "a\nb\n" and an empty list gives "". Expected texts in the table must end the same way.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// One table row. The tree is compared as a whole string, so spacing and node order count, and an
// empty diagnostics text demands a parse without messages.
struct ParseCase {
    const char* name;
    std::string source;
    std::string tree;
    std::string diagnostics;
    // When true, the printed tree also carries marks such as "@1:14", line then column, both
    // counted from 1. Rows that leave it false stay valid when only positions move.
    bool positions = false;
};

// Builds the expected tree for n blocks, each inside the one before: the openings come first, then
// n closing parentheses. For n = 2 this gives "(block (block))"; only the first opening goes
// without a leading space.
std::string NestedBlocks(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += i ? " (block" : "(block";
    return out + std::string(n, ')');
}

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Without it a failing row would be shown as raw bytes instead of by its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserCases, TreeAndDiagnostics) {
    const ParseCase& c = GetParam();
    const ParseResult result = Parse(c.source);
    // Both comparisons are EXPECT, so a wrong tree does not hide the diagnostics of the same
    // parse, which often tell why the tree differs.
    EXPECT_EQ(test::PrintNodes(result.nodes, c.positions), c.tree);
    EXPECT_EQ(Join(result.diagnostics), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Verse, ParserCases,
    ::testing::Values(
        ParseCase{"Empty", "", "", ""},
        ParseCase{"InferredBinding", "x := 5", "(let x 5)", ""},
        ParseCase{"VarBinding", "var x: int = 5;", "(var@1:1 x:int 5@1:14)", "", true},
        ParseCase{"TypedBindingWithoutInit", "x: []float", "(let@1:1 x:[]float null)", "", true},
        ParseCase{"VarNeedsType", "var x := 5", "(var x::= null)",
                  "[1:7] expected ':' after binding name, got ':='\n"},
        ParseCase{"ExpressionBodiedFunction", "f(a: int): int = a + 1", "(fn f(a:int):int (+ a 1))", ""},
        ParseCase{"CallIsNoFunction", "f(a)\ng(b: int) = { return b }",
                  "(expr (call f a)) (fn g(b:int) (block (return b)))", ""},
        ParseCase{"FunctionTrailingComma", "f(a: int, b: [string]int,) = 0", "(fn f(a:int b:[string]int) 0)", ""},
        ParseCase{"Class", "Point := class(Shape) { x: float = 0.0; area(): float = 0.0 }",
                  "(class@1:1 Point(Shape) (field x:float 0f@1:36) (fn@1:41 area():float 0f@1:57))", "", true},
        ParseCase{"EmptyClass", "A := class {}", "(class A)", ""},
        ParseCase{"ClassBodyRejectsVar", "A := class { var x: int = 1 y: int }", "(class A (field x:int 1) (field y:int))",
                  "[1:14] expected a field or method in the class body, got 'var'\n"},
        ParseCase{"Enum", "Color := enum { Red, Green, }", "(enum Color Red Green)", ""},
        ParseCase{"EmptyEnum", "E := enum {}", "(enum E)", ""},
        ParseCase{"EnumNeedsNames", "E := enum { 1 }", "(enum E 1) (expr 1)", "[1:13] expected 'identifier' as an enum case, got 'integer'\n"},
        ParseCase{"SetTargets", "set x = 1 set a.b = 2 set a.b[i] = 3",
                  "(set@1:1 x 1@1:9) (set.@1:11 a@1:15 b 2@1:21) (set[]@1:23 (.@1:29 a@1:27 b) i@1:31 3@1:36)", "", true},
        ParseCase{"SetCallIsInvalid", "set f() = 1\nx := 2", "(let x 2)",
                  "[1:1] invalid assignment target (expected a name, 'obj.field', or 'arr[i]')\n"},
        ParseCase{"AssignWithoutSet", "x = 1\nvar y: int", "(expr x) (var y:int null)", "[1:3] expected an expression, got '='\n"},
        ParseCase{"IfChain", "if (a) { } else if (b) { } else { }", "(if a (block) (if b (block) (block)))", ""},
        ParseCase{"Loops", "while (a < 3) { break; continue } for (x : xs) { } loop { }",
                  "(while (< a 3) (block (break) (continue))) (for x xs (block)) (loop (block))", ""},
        ParseCase{"ReturnForms", "f() = { return }\ng() = { return 1; }", "(fn f() (block (return))) (fn g() (block (return 1)))", ""},
        ParseCase{"Match", "match (c) { 1 => { a() } 2 => { } else => { b() } }",
                  "(match c (case 1 (block (expr (call a)))) (case 2 (block)) (else (block (expr (call b)))))", ""},
        ParseCase{"MatchLastElseWins", "match (c) { else => { a } else => { b } }", "(match c (else (block (expr b))))", ""},
        ParseCase{"NestedBlocksAndDeclarations", "{ f() = 1 { x := 2 } }", "(block (fn f() 1) (block (let x 2)))", ""},
        ParseCase{"NameBeforeBlockIsObjectInit", "if (a) { b\n{ } }", "(if a (block (expr (new b))) null)", ""},
        ParseCase{"StrayParenSkipsToKeyword", ") x := 1\nvar y: int", "(var y:int null)", "[1:1] expected an expression, got ')'\n"},
        ParseCase{"StrayParenAfterSemicolon", "a; ) x := 1", "(expr a) (let x 1)", "[1:4] expected an expression, got ')'\n"},
        ParseCase{"PanicKeepsLaterErrorsQuiet", "if (a + 1 { } x := )\nvar y: int = )\nz := (",
                  "(if (+ a 1) (block) null) (let x null) (var y:int null)",
                  "[1:11] expected ')' after the condition, got '{'\n"
                  "[2:14] expected an expression, got ')'\n"},
        ParseCase{"LexerErrorsComeFirst", "x := a & b", "(let x a)",
                  "[1:8] unexpected character '&' (did you mean '&&'?)\n[1:8] expected an expression, got '<invalid>'\n"},
        ParseCase{"InvalidTokenReachesParser", "x := & b", "(let x null)",
                  "[1:6] unexpected character '&' (did you mean '&&'?)\n[1:6] expected an expression, got '<invalid>'\n"},
        ParseCase{"StrayCloseBraceAtTop", "} x := 1", "(let x 1)", "[1:1] expected an expression, got '}'\n"},
        ParseCase{"UnclosedBlock", "{ x := 1", "(block (let x 1))", "[1:9] expected '}' to close a block, got '<eof>'\n"},
        ParseCase{"MissingBlock", "loop x := 1", "(loop (block (let x 1)))", "[1:6] expected '{' to open a block, got 'identifier'\n"},
        ParseCase{"ForErrors", "for x : y) { }", "(for x y (block))", "[1:5] expected '(' after 'for', got 'identifier'\n"},
        ParseCase{"MatchCaseNeedsValue", "match (a) { => { } }\nx := 1", "(let x 1)",
                  "[1:13] expected an expression, got '=>'\n[1:20] expected an expression, got '}'\n"},
        ParseCase{"FunctionNeedsEquals", "f(a: int) { }", "(expr (call f a))",
                  "[1:4] expected ')' after call arguments, got ':'\n[1:13] expected an expression, got '}'\n"},
        ParseCase{"FunctionNeedsBodyMarker", "f(a: int): int { }", "(fn f(a:int):int (block))",
                  "[1:16] expected '=' before the function body, got '{'\n"},
        ParseCase{"StatementNestingLimit", std::string(300, '{'), NestedBlocks(200),
                  "[1:201] nesting too deep (more than 200 levels)\n[1:301] expected '}' to close a block, got '<eof>'\n"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The source mixes all three operators, so equal trees also mean that the word forms bind as
// tightly as the symbols: a spelling with another precedence would group the operands differently.
TEST(VerseParser, KeywordAndSymbolOperatorsGiveEqualTrees) {
    const ParseResult a = Parse("x := a and b or not c");
    const ParseResult b = Parse("x := a && b || !c");
    EXPECT_EQ(test::PrintNodes(a.nodes), test::PrintNodes(b.nodes));
    EXPECT_TRUE(a.diagnostics.empty());
}

TEST(VerseParser, FixtureProgramParsesClean) {
    std::ifstream file(std::string(ZORV_TEST_FIXTURES) + "/verse/shapes.verse");
    // Stops here when the file can't be opened. Otherwise the text would be empty, which parses
    // without diagnostics, and the test would fail only later with a misleading node count.
    ASSERT_TRUE(file) << "fixture missing";
    std::stringstream text;
    text << file.rdbuf();
    const ParseResult result = Parse(text.str());
    // Comparing the joined text with "" instead of testing for emptiness makes a failure print the
    // messages themselves.
    EXPECT_EQ(Join(result.diagnostics), "");
    // Has to be an ASSERT: the lines below index nodes 0 to 5, which would read past the end of a
    // shorter list.
    ASSERT_EQ(result.nodes.size(), 6u);
    EXPECT_EQ(result.nodes[0]->kind, NodeKind::EnumDecl);
    EXPECT_EQ(result.nodes[1]->kind, NodeKind::ClassDecl);
    EXPECT_EQ(result.nodes[2]->kind, NodeKind::ClassDecl);
    EXPECT_EQ(result.nodes[3]->kind, NodeKind::FunctionDecl);
    EXPECT_EQ(result.nodes[4]->kind, NodeKind::BindingDecl);
    EXPECT_EQ(result.nodes[5]->kind, NodeKind::ForStmt);
    // Borrowed pointer: the node stays owned by result, which must live as long as circle is used.
    const auto* circle = As<ClassDecl>(result.nodes[2].get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->superclass, "Shape");
    EXPECT_EQ(test::PrintNode(circle->methods[0].get()),
              "(fn area():float (* (* 3.14159f radius) radius))");
}

}  // namespace
}  // namespace zorv::verse
