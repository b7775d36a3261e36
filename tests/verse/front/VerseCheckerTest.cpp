#include "verse/VerseChecker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zorv::verse {
namespace {

std::string Texts(const std::vector<Diagnostic>& diagnostics) {
    std::string out;
    for (const Diagnostic& d : diagnostics) out += FormatDiagnostic(d) + "\n";
    return out;
}

// A small stand-in for the runtime's registry.
const NativeSignatures kNatives = {
    {"Print", {""}, ""},
    {"Abs", {"int"}, "int"},
    {"Sqrt", {"float"}, "float"},
    {"Len", {"string"}, "int"},
};

struct CheckCase {
    const char* name;
    std::string source;
    std::string diagnostics;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckerCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckerCases, Diagnostics) {
    const CheckCase& c = GetParam();
    const TypeCheckResult result = CheckSource(c.source, &kNatives);
    EXPECT_TRUE(result.parseMessages.empty()) << result.parseMessages.front();
    EXPECT_EQ(Texts(result.diagnostics), c.diagnostics);
}

// Declarations, scopes and passes.
INSTANTIATE_TEST_SUITE_P(
    Declarations, CheckerCases,
    ::testing::Values(
        CheckCase{"CallBeforeDeclaration", "x := twice(2)\ntwice(n: int): int = n * 2", ""},
        CheckCase{"SuperclassDeclaredLater", "A := class(B) { }\nB := class { x: int }\nf(a: A): int = a.x", ""},
        CheckCase{"SuperclassIsEnum", "E := enum { P }\nA := class(E) { }", "[2:1] unknown superclass 'E'\n"},
        CheckCase{"SuperclassMissing", "A := class(B) { }", "[1:1] unknown superclass 'B'\n"},
        CheckCase{"CyclicSuperclasses", "A := class(B) { }\nB := class(A) { }\nC := class(C) { }\nf(a: A): int = a.missing",
                  "[1:1] class 'A' has a cyclic superclass chain\n"
                  "[3:1] class 'C' has a cyclic superclass chain\n"
                  "[4:18] type A has no member 'missing'\n"},
        CheckCase{"DuplicateFunction", "f(a: int): int = a\nf(a: string): string = a\nx: string = f(\"s\")",
                  "[2:1] function 'f' is already declared\n"},
        CheckCase{"FunctionReplacesNative", "x: string = Abs(\"s\")\nAbs(s: string): string = s", ""},
        CheckCase{"UnknownParamTypeTwice", "f(a: Foo) = { }", "[1:1] unknown type 'Foo'\n[1:1] unknown type 'Foo'\n"},
        CheckCase{"UnknownMethodParamTypeTwice", "A := class { m(a: Foo) = { } }",
                  "[1:14] unknown type 'Foo'\n[1:14] unknown type 'Foo'\n"},
        CheckCase{"UnknownFieldTypeOnce", "A := class { x: Foo }", "[1:1] unknown type 'Foo'\n"},
        CheckCase{"UnknownFieldTypeWithInitTwice", "A := class { x: Foo = 1 }",
                  "[1:1] unknown type 'Foo'\n[1:1] unknown type 'Foo'\n"},
        CheckCase{"FieldInitMismatch", "A := class { x: int = 1.5 }",
                  "[1:1] field 'x' of type int cannot be initialized with float\n"},
        CheckCase{"OwnFieldsArePlainNamesInMethods",
                  "A := class { n: int = 0\n bump(): int = { set n = n + 1; return n } }", ""},
        CheckCase{"InheritedFieldsAreNot", "B := class { n: int }\nA := class(B) { get(): int = n }",
                  "[2:30] undeclared identifier 'n'\n"},
        CheckCase{"ExpressionBodyMismatch", "f(): int = 1.5\ng(): float = 1",
                  "[1:1] function 'f' body has type float but is declared to return int\n"},
        CheckCase{"NativesAreChecked", "Print(1)\nx: int = Abs(2.5)\ny := Sqrt(1)\nAbs()",
                  "[2:13] argument 1 expects int but got float\n[4:4] call expects 1 argument(s) but got 0\n"},
        CheckCase{"ClassInsideBlockHasNoType", "{ A := class { } \n x := A { } }", "[2:7] 'A' is not a class type\n"},
        CheckCase{"OrderOfReports",
                  "z := nothing\nf(a: Q) = { }\nA := class { x: R }\nB := class(S) { }",
                  "[3:1] unknown type 'R'\n[4:1] unknown superclass 'S'\n[2:1] unknown type 'Q'\n"
                  "[1:6] undeclared identifier 'nothing'\n[2:1] unknown type 'Q'\n"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Expression typing: the type of `expr` after `prelude`, and the messages
// (without positions) reported on the way. An empty type means ? or <error>.
struct TypeOfCase {
    const char* name;
    std::string prelude;
    std::string expr;
    std::string type;
    std::string messages;
};

void PrintTo(const TypeOfCase& c, std::ostream* os) { *os << c.name; }

class ExpressionTypes : public ::testing::TestWithParam<TypeOfCase> {};

TEST_P(ExpressionTypes, TypeAndMessages) {
    const TypeOfCase& c = GetParam();
    const std::string source = c.prelude + "\np: Probe = " + c.expr + "\nProbe := class { }";
    const TypeCheckResult result = CheckSource(source, &kNatives);
    ASSERT_TRUE(result.parseMessages.empty()) << result.parseMessages.front();
    const std::string probe = "cannot initialize 'p' of type Probe with ";
    std::string type;
    std::string messages;
    for (const Diagnostic& d : result.diagnostics) {
        if (d.message.rfind(probe, 0) == 0) {
            type = d.message.substr(probe.size());
        } else {
            messages += d.message + "\n";
        }
    }
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(messages, c.messages);
}

const char* const kPrelude =
    "Color := enum { Red, Green }\n"
    "Shape := class { name: string }\n"
    "Point := class(Shape) { x: int = 0; y: float = 0.0; len(): float = y }\n"
    "xs := [1, 2]\n"
    "m := map { \"a\" => 1 }\n"
    "f(a: int): string = \"s\"\n"
    "n := 5\n";

INSTANTIATE_TEST_SUITE_P(
    Verse, ExpressionTypes,
    ::testing::Values(
        TypeOfCase{"IntPlusFloat", "", "1 + 2.5", "float", ""},
        TypeOfCase{"IntDivision", "", "7 / 2", "int", ""},
        TypeOfCase{"StringConcat", "", "\"a\" + \"b\"", "string", ""},
        TypeOfCase{"StringPlusInt", "", "\"a\" + 1", "", "operator '+' cannot combine string and int\n"},
        TypeOfCase{"IntEqualsFloat", "", "1 == 1.0", "logic", ""},
        TypeOfCase{"FloatEqualsInt", "", "1.0 == 1", "logic", ""},
        TypeOfCase{"StringEqualsInt", "", "\"a\" == 1", "", "cannot compare string with int\n"},
        TypeOfCase{"StringsAreNotOrdered", "", "\"a\" < \"b\"", "", "operator '<' expects numbers, got string and string\n"},
        TypeOfCase{"KeywordAnd", "", "1 and true", "", "operator '&&' expects logic operands, got int and logic\n"},
        TypeOfCase{"Minus", "", "2.5 * 2 - 1", "float", ""},
        TypeOfCase{"MinusString", "", "\"a\" - 1", "", "operator '-' expects numbers, got string and int\n"},
        TypeOfCase{"NegateLogic", "", "-true", "", "operator '-' expects a number, got logic\n"},
        TypeOfCase{"NegateIntStaysInt", "", "-3", "int", ""},
        TypeOfCase{"NotInt", "", "not 1", "", "operator '!' expects logic, got int\n"},
        TypeOfCase{"Or", "", "true or false", "logic", ""},
        TypeOfCase{"OneFaultOneReport", "", "nothing + 1", "", "undeclared identifier 'nothing'\n"},
        TypeOfCase{"CallOfInt", kPrelude, "n(1)", "", "called value is not a function (it is int)\n"},
        TypeOfCase{"CallArity", kPrelude, "f(1, 2)", "string", "call expects 1 argument(s) but got 2\n"},
        TypeOfCase{"CallArgument", kPrelude, "f(1.5)", "string", "argument 1 expects int but got float\n"},
        TypeOfCase{"IntToFloatParameter", "", "Sqrt(1)", "float", ""},
        TypeOfCase{"UntypedNativeParameter", kPrelude, "Print(Color.Red)", "void", ""},
        TypeOfCase{"MixedNumbersMakeFloatList", "", "[1, 2.5]", "[]float", ""},
        TypeOfCase{"FloatFirstList", "", "[2.5, 1]", "[]float", ""},
        TypeOfCase{"DifferingElements", "", "[1, \"s\", true]", "[]int",
                   "array elements have differing types (int vs string)\n"
                   "array elements have differing types (int vs logic)\n"},
        TypeOfCase{"EmptyList", "", "[]", "[]?", ""},
        TypeOfCase{"ArrayLength", kPrelude, "xs.Length", "int", ""},
        TypeOfCase{"MapLength", kPrelude, "m.Length", "int", ""},
        TypeOfCase{"ArrayCount", kPrelude, "xs.Count", "", "[]int has no member 'Count' (did you mean 'Length'?)\n"},
        TypeOfCase{"StringLength", "", "\"s\".Length", "", "type string has no members (cannot access '.Length')\n"},
        TypeOfCase{"EnumCase", kPrelude, "Color.Red", "Color", ""},
        TypeOfCase{"EnumWinsOverBinding", kPrelude + std::string("Color := 5\n"), "Color.Green", "Color", ""},
        TypeOfCase{"EnumMissingCase", kPrelude, "Color.Blue", "", "enum 'Color' has no case 'Blue'\n"},
        TypeOfCase{"InheritedField", kPrelude, "Point { x := 1 }.name", "string", ""},
        TypeOfCase{"MethodIsFunction", kPrelude, "Point { }.len()", "float", ""},
        TypeOfCase{"MissingMember", kPrelude, "Point { }.z", "", "type Point has no member 'z'\n"},
        TypeOfCase{"ObjectInit", kPrelude, "Point { x := 1, y = 2, name = \"p\" }", "Point", ""},
        TypeOfCase{"ObjectInitUnknownField", kPrelude, "Point { z := 1 }", "Point", "class 'Point' has no field 'z'\n"},
        TypeOfCase{"ObjectInitWrongType", kPrelude, "Point { x := 1.5 }", "Point", "field 'x' expects int but got float\n"},
        TypeOfCase{"ObjectInitNotAClass", kPrelude, "Nothing { x := missing }", "",
                   "'Nothing' is not a class type\nundeclared identifier 'missing'\n"},
        TypeOfCase{"MapLiteral", "", "map { \"a\" => 1, \"b\" => 2.5 }", "[string]int", ""},
        TypeOfCase{"MapDiffering", "", "map { \"a\" => 1, 2 => \"b\" }", "[string]int",
                   "map keys have differing types\nmap values have differing types\n"},
        TypeOfCase{"EmptyMap", "", "map { }", "[?]?", ""},
        TypeOfCase{"MapIndex", kPrelude, "m[\"a\"]", "int", ""},
        TypeOfCase{"MapIndexWrongKey", kPrelude, "m[1]", "int", "map key must be string, got int\n"},
        TypeOfCase{"ArrayIndexFloat", kPrelude, "xs[1.5]", "int", "array index must be int, got float\n"},
        TypeOfCase{"IndexString", "", "\"s\"[0]", "", "cannot index a value of type string\n"},
        TypeOfCase{"Interpolation", "", "\"a {missing} b\"", "string", "undeclared identifier 'missing'\n"}),
    [](const ::testing::TestParamInfo<TypeOfCase>& info) { return std::string(info.param.name); });

// Statements, with positions.
INSTANTIATE_TEST_SUITE_P(
    Statements, CheckerCases,
    ::testing::Values(
        CheckCase{"IntIntoFloatBinding", "x: float = 1", ""},
        CheckCase{"FloatIntoIntBinding", "x: int = 1.5\ny: string = x",
                  "[1:1] cannot initialize 'x' of type int with float\n[2:1] cannot initialize 'y' of type string with int\n"},
        CheckCase{"UnknownBindingTypeIsSilentLater", "x: Foo = 1\ny: string = x", "[1:1] unknown type 'Foo'\n"},
        CheckCase{"InitializerSeesOuterBinding", "x := \"s\"\n{ x: int = Len(x) }", ""},
        CheckCase{"AssignImmutable", "x := 1\nset x = 2",
                  "[2:1] cannot assign to immutable binding 'x' (declare it with 'var')\n"},
        CheckCase{"AssignParameterOrLoopVariable", "f(a: int) = { set a = 1 }\nfor (i : [1]) { set i = 2 }",
                  "[1:15] cannot assign to immutable binding 'a' (declare it with 'var')\n"
                  "[2:17] cannot assign to immutable binding 'i' (declare it with 'var')\n"},
        CheckCase{"AssignFloatToInt", "var x: int = 1\nset x = 1.5\nvar y: float = 1.0\nset y = 2",
                  "[2:1] cannot assign float to 'x' of type int\n"},
        CheckCase{"AssignUndeclared", "set q = missing",
                  "[1:9] undeclared identifier 'missing'\n[1:1] assignment to undeclared binding 'q'\n"},
        CheckCase{"IfCondition", "if (1) { } else if (\"s\") { } else { x := 1 }\nif (missing) { }",
                  "[1:1] 'if' condition must be logic, got int\n[1:17] 'if' condition must be logic, got string\n"
                  "[2:5] undeclared identifier 'missing'\n"},
        CheckCase{"WhileCondition", "while (2.5) { break }\nloop { continue }", "[1:1] 'while' condition must be logic, got float\n"},
        CheckCase{"ForOverMapGivesKeys", "for (k : map { \"a\" => 1 }) { n: int = Len(k) }", ""},
        CheckCase{"ForOverArrayGivesElements", "for (v : [1.5]) { n: int = v }",
                  "[1:19] cannot initialize 'n' of type int with float\n"},
        CheckCase{"ForOverInt", "for (v : 3) { x: string = v }", "[1:1] 'for' expects an array or map, got int\n"},
        CheckCase{"LoopVariableScope", "for (v : [1]) { }\nx := v", "[2:6] undeclared identifier 'v'\n"},
        CheckCase{"BlockScope", "{ a := 1 }\nb := a", "[2:6] undeclared identifier 'a'\n"},
        CheckCase{"Returns", "f(): int = { return }\ng(): float = { return 1 }\nreturn \"top\"\nh() = { return 1 }",
                  "[1:14] returning void from a function declared to return int\n"
                  "[4:9] returning int from a function declared to return void\n"},
        CheckCase{"NestedFunctionRestoresResult", "f(): int = { g(): string = { return \"s\" }\n return 1 }", ""},
        CheckCase{"FieldAssign",
                  "Point := class { x: int }\np := Point { }\nset p.z = 1\nset p.x = 1.5\nn := 1\nset n.z = 1\nset p.x = 2",
                  "[3:1] type Point has no field 'z'\n[4:1] cannot assign float to field 'x' of type int\n"
                  "[6:1] cannot set field 'z' on non-class type int\n"},
        CheckCase{"IndexAssign",
                  "xs := [1]\nset xs[0] = \"s\"\nset xs[1.5] = \"s\"\nm := map { \"a\" => 1 }\nset m[1] = 2.5\nn := 1\nset n[0] = 1",
                  "[2:1] cannot assign string to an element of []int\n[3:1] array index must be int, got float\n"
                  "[3:1] cannot assign string to an element of []int\n[5:1] map key must be string, got int\n"
                  "[5:1] cannot assign float to a value of [string]int\n[7:1] cannot index-assign a value of type int\n"},
        CheckCase{"Match", "n := 1\nmatch (n) { \"s\" => { x := missing } 2 => { } else => { y := gone } }",
                  "[2:1] match case of type string is not comparable with subject of type int\n"
                  "[2:27] undeclared identifier 'missing'\n[2:61] undeclared identifier 'gone'\n"},
        CheckCase{"BreakOutsideLoop", "break\ncontinue", ""},
        CheckCase{"EnumMatch", "C := enum { A, B }\nc := C.A\nmatch (c) { C.B => { } }\nD := enum { X }\nmatch (c) { D.X => { } }",
                  "[5:1] match case of type D is not comparable with subject of type C\n"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(VerseChecker, LongestAcceptedChainChecks) {
    std::string source = "x: string = 0";
    for (int i = 0; i < 2000; ++i) source += " + 1";
    const TypeCheckResult result = CheckSource(source, nullptr);
    EXPECT_TRUE(result.parseMessages.empty());
    EXPECT_EQ(Texts(result.diagnostics), "[1:1] cannot initialize 'x' of type string with int\n");
}

TEST(VerseChecker, WithoutNativesCallsAreUndeclared) {
    const TypeCheckResult result = CheckSource("Print(1)", nullptr);
    EXPECT_EQ(Texts(result.diagnostics), "[1:1] undeclared identifier 'Print'\n");
}

TEST(VerseChecker, NativeSignatureTypesResolveAtTheOrigin) {
    const NativeSignatures natives = {{"Spawn", {"Entity"}, "[]Thing"}};
    const TypeCheckResult result = CheckSource("", &natives);
    EXPECT_EQ(Texts(result.diagnostics), "[1:1] unknown type 'Entity'\n[1:1] unknown type 'Thing'\n");
}

TEST(VerseChecker, SourceWithSyntaxErrorStillGetsTypeDiagnostics) {
    const TypeCheckResult result = CheckSource("x := )\nvar y: int = \"s\"", &kNatives);
    ASSERT_EQ(result.parseMessages.size(), 1u);
    EXPECT_EQ(result.parseMessages[0], "[1:6] expected an expression, got ')'");
    EXPECT_EQ(Texts(result.diagnostics), "[2:1] cannot initialize 'y' of type int with string\n");
}

TEST(VerseChecker, FixtureProgramChecksClean) {
    std::ifstream file(std::string(ZORV_TEST_FIXTURES) + "/verse/shapes.verse");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const TypeCheckResult result = CheckSource(text.str(), &kNatives);
    EXPECT_TRUE(result.parseMessages.empty());
    EXPECT_EQ(Texts(result.diagnostics), "");
}

TEST(VerseChecker, FixtureProgramDiagnosticsInOrder) {
    std::ifstream file(std::string(ZORV_TEST_FIXTURES) + "/verse/type_errors.verse");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    const TypeCheckResult result = CheckSource(text.str(), &kNatives);
    EXPECT_TRUE(result.parseMessages.empty());
    std::ifstream expected(std::string(ZORV_TEST_FIXTURES) + "/verse/type_errors.expected");
    ASSERT_TRUE(expected);
    std::stringstream want;
    want << expected.rdbuf();
    EXPECT_EQ(Texts(result.diagnostics), want.str());
}

}  // namespace
}  // namespace zorv::verse

namespace zorv::verse {
namespace {

// Token soup from a fixed seed: every source must parse and check to the end
// without hanging or crashing, whatever the recovery paths do.
TEST(VerseChecker, ArbitraryTokenSoupTerminates) {
    const char* const pieces[] = {
        "x", "Point", "f", "(", ")", "{", "}", "[", "]", ":", ":=", ",", ".", ";", "=", "=>", "+", "-", "*",
        "/", "==", "<>", "<", ">=", "and", "or", "not", "!", "&", "|", "1", "2.5", "\"s{x}\"", "\"{\"", "var",
        "set", "if", "else", "for", "while", "loop", "return", "break", "continue", "class", "enum", "map",
        "match", "true", "int", "[]int", "<#", "#>", "\n",
    };
    const size_t count = sizeof(pieces) / sizeof(pieces[0]);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string source;
        const int length = static_cast<int>(next() % 60);
        for (int i = 0; i < length; ++i) {
            source += pieces[next() % count];
            source += ' ';
        }
        const TypeCheckResult result = CheckSource(source, &kNatives);
        (void)result;
    }
    SUCCEED();
}

}  // namespace
}  // namespace zorv::verse
