#include "verse/VerseLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::verse {
namespace {

// kind name, text in quotes, position; parts of interpolated strings in braces.
std::string Dump(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty()) out += ' ';
        out += std::string(TokenKindName(t.kind)) + "'" + t.text + "'@" + std::to_string(t.pos.line) +
               ":" + std::to_string(t.pos.column);
        if (!t.parts.empty()) {
            out += "{";
            for (size_t i = 0; i < t.parts.size(); ++i) {
                if (i) out += "|";
                out += (t.parts[i].kind == StringPart::kText ? "t:" : "e:") + t.parts[i].text;
            }
            out += "}";
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

struct LexCase {
    const char* name;
    std::string source;
    std::string tokens;
    std::string diagnostics;
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, TokensAndDiagnostics) {
    const LexCase& c = GetParam();
    Lexer lexer(c.source.data(), c.source.size());
    const std::vector<Token> tokens = lexer.Tokenize();
    EXPECT_EQ(Dump(tokens), c.tokens);
    EXPECT_EQ(Join(lexer.diagnostics), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(
    Verse, LexerCases,
    ::testing::Values(
        LexCase{"Empty", "", "<eof>''@1:1", ""},
        LexCase{"Lines", "a\nb", "identifier'a'@1:1 identifier'b'@2:1 <eof>''@2:2", ""},
        LexCase{"TabIsOneColumn", "\tx", "identifier'x'@1:2 <eof>''@1:3", ""},
        LexCase{"Keywords", "var set if else for while loop return break continue true false and or not class enum map match Var",
                "var'var'@1:1 set'set'@1:5 if'if'@1:9 else'else'@1:12 for'for'@1:17 while'while'@1:21 "
                "loop'loop'@1:27 return'return'@1:32 break'break'@1:39 continue'continue'@1:45 "
                "true'true'@1:54 false'false'@1:59 and'and'@1:65 or'or'@1:69 not'not'@1:72 "
                "class'class'@1:76 enum'enum'@1:82 map'map'@1:87 match'match'@1:91 identifier'Var'@1:97 <eof>''@1:100",
                ""},
        LexCase{"Operators", "( ) { } [ ] : := , . ; = => + - * / == != < > <= >= && || !",
                "('('@1:1 )')'@1:3 {'{'@1:5 }'}'@1:7 ['['@1:9 ]']'@1:11 :':'@1:13 :=':='@1:15 ,','@1:18 "
                ".'.'@1:20 ;';'@1:22 ='='@1:24 =>'=>'@1:26 +'+'@1:29 -'-'@1:31 *'*'@1:33 /'/'@1:35 "
                "=='=='@1:37 !='!='@1:40 <'<'@1:43 >'>'@1:45 <='<='@1:47 >='>='@1:50 &&'&&'@1:53 "
                "||'||'@1:56 !'!'@1:59 <eof>''@1:60",
                ""},
        LexCase{"AngleNotEqualKeepsText", "x <> y", "identifier'x'@1:1 !='<>'@1:3 identifier'y'@1:6 <eof>''@1:7", ""},
        LexCase{"SingleAmpersand", "a & b", "identifier'a'@1:1 <invalid>'&'@1:3 identifier'b'@1:5 <eof>''@1:6",
                "[1:3] unexpected character '&' (did you mean '&&'?)\n"},
        LexCase{"SingleBar", "a|b", "identifier'a'@1:1 <invalid>'|'@1:2 identifier'b'@1:3 <eof>''@1:4",
                "[1:2] unexpected character '|' (did you mean '||'?)\n"},
        LexCase{"StrayCharacter", "x @", "identifier'x'@1:1 <invalid>'@'@1:3 <eof>''@1:4",
                "[1:3] unexpected character '@'\n"},
        LexCase{"HighByte", "\xC3", "<invalid>'\xC3'@1:1 <eof>''@1:2", "[1:1] unexpected character '\xC3'\n"},
        LexCase{"Numbers", "12 3.5 1e5 1E+5 2.5e-3", "integer'12'@1:1 float'3.5'@1:4 float'1e5'@1:8 float'1E+5'@1:12 "
                "float'2.5e-3'@1:17 <eof>''@1:23", ""},
        LexCase{"NumberEdges", "1e+ 2e 0x10 12abc 3. .5 -4",
                "integer'1'@1:1 identifier'e'@1:2 +'+'@1:3 integer'2'@1:5 identifier'e'@1:6 integer'0'@1:8 "
                "identifier'x10'@1:9 integer'12'@1:13 identifier'abc'@1:15 integer'3'@1:19 .'.'@1:20 "
                ".'.'@1:22 integer'5'@1:23 -'-'@1:25 integer'4'@1:26 <eof>''@1:27",
                ""},
        LexCase{"LargestInteger", "9223372036854775807", "integer'9223372036854775807'@1:1 <eof>''@1:20", ""},
        LexCase{"IntegerOutOfRange", " 9223372036854775808", "integer'9223372036854775808'@1:2 <eof>''@1:21",
                "[1:2] numeric literal out of range: 9223372036854775808\n"},
        LexCase{"FloatOutOfRange", "1e999", "float'1e999'@1:1 <eof>''@1:6", "[1:1] numeric literal out of range: 1e999\n"},
        LexCase{"LineComment", "a # b c\nd", "identifier'a'@1:1 identifier'd'@2:1 <eof>''@2:2", ""},
        LexCase{"BlockComment", "a <# x\ny #> b", "identifier'a'@1:1 identifier'b'@2:6 <eof>''@2:7", ""},
        LexCase{"EmptyBlockComment", "<##>x", "identifier'x'@1:5 <eof>''@1:6", ""},
        LexCase{"BlockCommentsDoNotNest", "<# a <# b #> c #>", "identifier'c'@1:14 <eof>''@1:18", ""},
        LexCase{"HalfClosedBlockComment", "x <#>", "identifier'x'@1:1 <eof>''@1:6", "[1:3] unterminated block comment\n"},
        LexCase{"StringEscapes", R"("a\tb\n\"\\\0\{x\}\r")", std::string("string'a\tb\n\"\\") + '\0' + "{x}\r'@1:1 <eof>''@1:22", ""},
        LexCase{"InvalidEscape", R"("a\qb")", "string'aqb'@1:1 <eof>''@1:7", "[1:1] invalid escape sequence \\q\n"},
        LexCase{"BackslashAtEnd", "\"a\\", "string'a'@1:1 <eof>''@1:4",
                "[1:1] invalid escape sequence \\?\n[1:1] unterminated string literal\n"},
        LexCase{"UnterminatedAtEnd", "\"abc", "string'abc'@1:1 <eof>''@1:5", "[1:1] unterminated string literal\n"},
        LexCase{"UnterminatedAtLineFeed", "x \"ab\ny", "identifier'x'@1:1 string'ab'@1:3 identifier'y'@2:1 <eof>''@2:2",
                "[1:3] unterminated string literal\n"},
        LexCase{"Interpolation", "\"a {b} c\"", "interpolated string''@1:1{t:a |e:b|t: c} <eof>''@1:10", ""},
        LexCase{"InterpolationBackToBack", "\"{a}{b}\"", "interpolated string''@1:1{t:|e:a|t:|e:b|t:} <eof>''@1:9", ""},
        LexCase{"InterpolationKeepsInnerBraces", "\"{f({x})}\"", "interpolated string''@1:1{t:|e:f({x})|t:} <eof>''@1:11", ""},
        LexCase{"InterpolationHasNoEscapes", R"("{a\n}")", "interpolated string''@1:1{t:|e:a\\n|t:} <eof>''@1:8", ""},
        LexCase{"InterpolationCutByQuote", "\"x{a\" b\"", "interpolated string''@1:1{t:x|e:a|t: b} <eof>''@1:9",
                "[1:1] unterminated '{' interpolation in string\n"},
        LexCase{"InterpolationCutByEnd", "\"x{a", "interpolated string''@1:1{t:x|e:a|t:} <eof>''@1:5",
                "[1:1] unterminated string literal\n"},
        LexCase{"PositionsAfterMultiByte", "\"\xC3\xA9\" z", "string'\xC3\xA9'@1:1 identifier'z'@1:6 <eof>''@1:7", ""}),
    [](const ::testing::TestParamInfo<LexCase>& info) { return std::string(info.param.name); });

TEST(VerseLexer, TokenValues) {
    const std::string source = "42 2.5 \"s\"";
    Lexer lexer(source.data(), source.size());
    const std::vector<Token> tokens = lexer.Tokenize();
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].intValue, 42);
    EXPECT_EQ(tokens[0].floatValue, 0.0);
    EXPECT_EQ(tokens[1].floatValue, 2.5);
    EXPECT_EQ(tokens[1].intValue, 0);
    EXPECT_EQ(tokens[2].intValue, 0);
}

TEST(VerseLexer, KindNamesPastTheTableAreInvalid) {
    EXPECT_STREQ(TokenKindName(TokenKind::Eof), "<eof>");
    EXPECT_STREQ(TokenKindName(TokenKind::PipePipe), "||");
    EXPECT_STREQ(TokenKindName(TokenKind::Invalid), "<invalid>");
    EXPECT_STREQ(TokenKindName(static_cast<TokenKind>(200)), "<invalid>");
    Token token;
    EXPECT_EQ(token.kind, TokenKind::Invalid);
    EXPECT_EQ(token.pos.line, 1);
    EXPECT_EQ(token.pos.column, 1);
}

}  // namespace
}  // namespace zorv::verse
