#include "verse/VerseLexer.h"
#include "verse/VerseParser.h"

#include <gtest/gtest.h>

#include "VerseAstPrinter.h"

namespace zorv::verse {
namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

struct ExprCase {
    const char* name;
    std::string source;
    std::string tree;
    std::string diagnostics;
    bool positions = false;
};

void PrintTo(const ExprCase& c, std::ostream* os) { *os << c.name; }

class ExpressionCases : public ::testing::TestWithParam<ExprCase> {};

TEST_P(ExpressionCases, TreeAndDiagnostics) {
    const ExprCase& c = GetParam();
    std::vector<std::string> diagnostics;
    NodePtr expr = ParseExpressionSource(c.source, diagnostics);
    EXPECT_EQ(test::PrintNode(expr.get(), c.positions), c.tree);
    EXPECT_EQ(Join(diagnostics), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Verse, ExpressionCases,
    ::testing::Values(
        ExprCase{"MulBindsTighter", "1 + 2 * 3", "(+ 1 (* 2 3))", ""},
        ExprCase{"LeftAssociative", "1 - 2 - 3", "(- (- 1 2) 3)", ""},
        ExprCase{"OrBelowAnd", "a or b and c", "(|| a (&& b c))", ""},
        ExprCase{"KeywordAndSymbolFormsAgree", "a || b && c", "(|| a (&& b c))", ""},
        ExprCase{"FullLadder", "a == b < c + d * -e.f", "(== a (< b (+ c (* d (- (. e f))))))", ""},
        ExprCase{"ComparisonsChain", "a < b < c", "(< (< a b) c)", ""},
        ExprCase{"NotEqualForms", "a <> b != c", "(!= (!= a b) c)", ""},
        ExprCase{"NotNot", "not not x", "(! (! x))", ""},
        ExprCase{"BangAndNotAgree", "!x", "(! x)", ""},
        ExprCase{"DoubleMinus", "- -x", "(- (- x))", ""},
        ExprCase{"MinusOfField", "-x.y", "(- (. x y))", ""},
        ExprCase{"PostfixChain", "a.b(1)[2].c", "(. (index (call (. a b) 1) 2) c)", ""},
        ExprCase{"TrailingCommaInCall", "f(1, 2,)", "(call f 1 2)", ""},
        ExprCase{"EmptyCall", "f()", "(call f)", ""},
        ExprCase{"TrailingCommaInArray", "[1, 2,]", "(array 1 2)", ""},
        ExprCase{"EmptyArray", "[]", "(array)", ""},
        ExprCase{"ParenthesesLeaveNoNode", "(1 + 2)", "(+@1:4 1@1:2 2@1:6)", "", true},
        ExprCase{"Literals", "[1, 2.5, \"s\", true, false]", "(array 1 2.5f \"s\" true false)", ""},
        ExprCase{"ObjectInit", "Point { x := 1, y = 2 }", "(new Point x=1 y=2)", ""},
        ExprCase{"ObjectInitTrailingComma", "Point { x = 1, }", "(new Point x=1)", ""},
        ExprCase{"EmptyObjectInit", "Point {}", "(new Point)", ""},
        ExprCase{"Map", "map { \"a\" => 1, \"b\" => 2 }", "(map \"a\"=>1 \"b\"=>2)", ""},
        ExprCase{"EmptyMap", "map {}", "(map)", ""},
        ExprCase{"Positions", "f(a, b.c)", "(call@1:2 f@1:1 a@1:3 (.@1:8 b@1:6 c))", "", true},
        ExprCase{"Interpolation", "\"a {b + 1} c\"", "(interp \"a \" {(+ b 1)} \" c\")", ""},
        ExprCase{"InterpolationAtBothEnds", "\"{a}\"", "(interp \"\" {a} \"\")", ""},
        ExprCase{"InterpolationTakesFirstExpression", "\"{a b}\"", "(interp \"\" {a} \"\")", ""},
        ExprCase{"EmptyInterpolation", "\"x{}\"", "(interp \"x\" {null} \"\")",
                 "[1:1] in interpolation: [1:1] expected an expression, got '<eof>'\n"},
        ExprCase{"InterpolationErrorPositionsInFragment", "  \"{1 +}\"", "(interp \"\" {null} \"\")",
                 "[1:3] in interpolation: [1:4] expected an expression, got '<eof>'\n"},
        ExprCase{"InterpolationLexError", "\"{a & b}\"", "(interp \"\" {a} \"\")",
                 "[1:1] in interpolation: [1:3] unexpected character '&' (did you mean '&&'?)\n"},
        ExprCase{"MissingOperand", "1 + )", "null", "[1:5] expected an expression, got ')'\n"},
        ExprCase{"UnclosedIndex", "a[1)", "(index a 1)", "[1:4] expected ']' after an index expression, got ')'\n"},
        ExprCase{"UnclosedCall", "f(1 2", "(call f 1)", "[1:5] expected ')' after call arguments, got 'integer'\n"},
        ExprCase{"UnclosedParen", "(1", "1", "[1:3] expected ')' after a parenthesized expression, got '<eof>'\n"},
        ExprCase{"UnclosedArray", "[1 2]", "(array 1)", "[1:4] expected ']' to close an array literal, got 'integer'\n"},
        ExprCase{"FieldNeedsName", "a.1", "(. a 1)", "[1:3] expected 'identifier' after '.', got 'integer'\n"},
        ExprCase{"MapNeedsBrace", "map 1", "null", "[1:5] expected '{' to open a map literal, got 'integer'\n"},
        ExprCase{"MapNeedsArrow", "map { 1 2 }", "(map 1=>2)", "[1:9] expected '=>' between a map key and value, got 'integer'\n"},
        ExprCase{"MapNeedsClose", "map { 1 => 2 3", "(map 1=>2)", "[1:14] expected '}' to close a map literal, got 'integer'\n"},
        ExprCase{"ObjectInitNeedsFieldName", "P { 1 = 2 }", "(new P 1=1)",
                 "[1:5] expected 'identifier' as a field name, got 'integer'\n"},
        ExprCase{"ObjectInitNeedsEquals", "P { x 2 }", "(new P x=2)", "[1:7] expected '=' after the field name, got 'integer'\n"},
        ExprCase{"ObjectInitNeedsClose", "P { x = 2 y", "(new P x=2)",
                 "[1:11] expected '}' to close the object initializer, got 'identifier'\n"},
        ExprCase{"OnlyFirstErrorUntilRecovery", "P { x 2, y 3 }", "(new P x=2 y=3)",
                 "[1:7] expected '=' after the field name, got 'integer'\n"},
        ExprCase{"InvalidToken", "a & b", "a", "[1:3] unexpected character '&' (did you mean '&&'?)\n"}),
    [](const ::testing::TestParamInfo<ExprCase>& info) { return std::string(info.param.name); });

TEST(VerseExpressionParser, InterpolationErrorsIgnorePanicMode) {
    // The missing field name sets panic mode; the fragment's error is still reported.
    const std::string source = "P { = \"{)}\" }";
    Lexer lexer(source.data(), source.size());
    Parser parser(lexer.Tokenize());
    NodePtr array = parser.ParseExpression();
    EXPECT_EQ(Join(parser.diagnostics),
              "[1:5] expected 'identifier' as a field name, got '='\n"
              "[1:7] in interpolation: [1:1] expected an expression, got ')'\n");
    EXPECT_EQ(test::PrintNode(array.get()), "(new P ==(interp \"\" {null} \"\"))");
}

struct TypeCase {
    std::string source;
    std::string text;
    std::string diagnostics;
};

TEST(VerseExpressionParser, WrittenTypes) {
    const TypeCase cases[] = {
        {"int", "int", ""},
        {"[]int", "[]int", ""},
        {"[int][]string", "[int][]string", ""},
        {"[][string][]int", "[][string][]int", ""},
        {"[[]int]Point", "[[]int]Point", ""},
        {"[int string", "[int]string", "[1:6] expected ']' in a map type '[K]V', got 'identifier'\n"},
        {"= 1", "=", "[1:1] expected 'identifier' as a type name, got '='\n"},
    };
    for (const TypeCase& c : cases) {
        Lexer lexer(c.source.data(), c.source.size());
        Parser parser(lexer.Tokenize());
        EXPECT_EQ(parser.ParseType(), c.text) << c.source;
        EXPECT_EQ(Join(parser.diagnostics), c.diagnostics) << c.source;
    }
}

TEST(VerseExpressionParser, EmptyTokenListGetsAnEndToken) {
    Parser parser(std::vector<Token>{});
    EXPECT_EQ(parser.ParseExpression(), nullptr);
    EXPECT_EQ(Join(parser.diagnostics), "[1:1] expected an expression, got '<eof>'\n");
}

TEST(VerseExpressionParser, DeepNestingIsReportedNotRecursed) {
    const std::string source = std::string(100000, '(') + "1" + std::string(100000, ')');
    std::vector<std::string> diagnostics;
    EXPECT_EQ(ParseExpressionSource(source, diagnostics), nullptr);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0], "[1:201] nesting too deep (more than 200 levels)");
}

TEST(VerseExpressionParser, LongOperatorChainsAreCapped) {
    std::string source = "0";
    for (int i = 0; i < 2000; ++i) source += i % 2 ? " * 1" : " + 1";
    std::vector<std::string> diagnostics;
    NodePtr expr = ParseExpressionSource(source, diagnostics);
    ASSERT_NE(expr, nullptr);
    EXPECT_TRUE(diagnostics.empty());
    // One more operator anywhere in the same expression, here inside a call.
    source = "f(" + source + ") - 1";
    diagnostics.clear();
    EXPECT_EQ(ParseExpressionSource(source, diagnostics), nullptr);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0], "[1:" + std::to_string(source.size() - 2) + "] expression too long (more than 2000 operators)");
}

}  // namespace
}  // namespace zorv::verse
