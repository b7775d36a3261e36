/*
 * Checks the bytecode compiler by comparing exact listings, opcode names and diagnostic messages
 * for small programs. Generate parses a source string and hands the tree straight to
 * CompileProgram; Fn then picks one chunk by name and Messages reduces the errors to their text.
 * The last two tests go through CompileSource and BuildAndRun instead. The number before each
 * colon in a listing is a byte offset: an opcode takes one byte and most operands two, so a
 * PushConst at 0 puts the next instruction at 3, while CallNative and CallMethod fill four bytes
 * in total.
 */
#include "verse/VerseCompiler.h"

#include <gtest/gtest.h>

#include "verse/VerseCompileSource.h"
#include "verse/VerseParser.h"

namespace zorv::verse {
namespace {

struct Generated {
    ParseResult parsed;  // the tree outlives the compile
    CodegenResult result;
};

// Runs no separate type check between parsing and code generation, so a test can feed the compiler
// undeclared names and read the compiler's own diagnostics. Parse diagnostics fail the test but
// don't stop it, and compile errors are left in the result for the caller to examine.
Generated Generate(const std::string& source, const NativeRegistry* natives = nullptr) {
    Generated g;
    g.parsed = Parse(source);
    EXPECT_TRUE(g.parsed.diagnostics.empty()) << (g.parsed.diagnostics.empty() ? "" : g.parsed.diagnostics[0]);
    Compiler compiler(natives);
    g.result = compiler.CompileProgram(g.parsed.nodes);
    return g;
}

std::vector<std::string> Messages(const CodegenResult& r) {
    std::vector<std::string> out;
    for (const Diagnostic& d : r.errors) out.push_back(d.message);
    return out;
}

// Returns a reference into the program, which must therefore outlive the use of the chunk. A
// missing name records a failure without ending the test; the static empty chunk gives that path
// something valid to refer to.
const Chunk& Fn(const Program& p, const std::string& name) {
    for (const Chunk& c : p.functions) {
        if (c.name == name) return c;
    }
    static Chunk none;
    ADD_FAILURE() << "no chunk " << name;
    return none;
}

// Print is the second entry and takes one argument, which the listings below show as CallNative 1
// 1. Changing the entries here can change those listings.
NativeRegistry PrintRegistry() {
    NativeRegistry r;
    r.Register("Len", {"string"}, "int", {});
    r.Register("Print", {"string"}, "void", {});
    return r;
}

TEST(VerseCompiler, TopLevelProgramsAndConstants) {
    auto empty = Generate("");
    EXPECT_EQ(ListProgram(empty.result.program), "chunk '<main>' (locals=0, params=0)\n  0: Halt\n");
    EXPECT_TRUE(empty.result.program.globalNames.empty());

    auto binding = Generate("x := 1\n");
    EXPECT_EQ(binding.result.program.globalNames, std::vector<std::string>{"x"});
    EXPECT_EQ(ListChunk(binding.result.program.main),
              "chunk '<main>' (locals=0, params=0)\n  0: PushConst 0  ; 1\n  3: StoreGlobal 0\n  6: Halt\n");

    // Constants are interned per chunk; a twice-declared global stays one.
    auto arith = Generate("x := 1 + 2 * 3\nx := 1\n");
    EXPECT_EQ(arith.result.program.globalNames.size(), 1u);
    // The second binding pushes constant 0 again at offset 14, reusing the entry made for the
    // first 1, and stores to global 0 again.
    EXPECT_EQ(ListChunk(arith.result.program.main),
              "chunk '<main>' (locals=0, params=0)\n"
              "  0: PushConst 0  ; 1\n  3: PushConst 1  ; 2\n  6: PushConst 2  ; 3\n  9: Mul\n  10: Add\n"
              "  11: StoreGlobal 0\n  14: PushConst 0  ; 1\n  17: StoreGlobal 0\n  20: Halt\n");
    EXPECT_TRUE(arith.result.errors.empty());
}

TEST(VerseCompiler, ExpressionsLowerInOrder) {
    auto g = Generate(
        "f(x: int): string = \"a{x}b\"\n"
        "g(a: logic, b: logic): logic = a && b\n"
        "h(a: logic, b: logic): logic = a || b\n");
    const Program& p = g.result.program;
    // Interpolation becomes string addition from left to right: "a" plus the converted x, then
    // plus "b". ToStr follows the embedded expression only, not the literal parts.
    EXPECT_EQ(ListChunk(Fn(p, "f")),
              "chunk 'f' (locals=1, params=1)\n"
              "  0: PushConst 0  ; \"a\"\n  3: LoadLocal 0\n  6: ToStr\n  7: Add\n"
              "  8: PushConst 1  ; \"b\"\n  11: Add\n  12: Return\n");
    // The right operand is loaded only when the left one is true. A false left side jumps to
    // PushFalse, so each path reaches Return with one value on the stack.
    EXPECT_EQ(ListOpCodes(Fn(p, "g").code),
              (std::vector<std::string>{"LoadLocal", "JumpIfFalse", "LoadLocal", "Jump", "PushFalse", "Return"}));
    // Both targets are absolute: the PushFalse at 12 and the Return at 13.
    EXPECT_EQ(Fn(p, "g").ReadU16(4), 12u);
    // A jump's operand starts one byte after its opcode: the JumpIfFalse at 3 is read at 4, the
    // Jump at 9 is read at 10.
    EXPECT_EQ(Fn(p, "g").ReadU16(10), 13u);
    EXPECT_EQ(ListOpCodes(Fn(p, "h").code),
              (std::vector<std::string>{"LoadLocal", "JumpIfFalse", "PushTrue", "Jump", "LoadLocal", "Return"}));
    EXPECT_EQ(Fn(p, "h").ReadU16(4), 10u);
    // PushTrue takes only one byte, so here the Jump sits at 7 and its operand at 8.
    EXPECT_EQ(Fn(p, "h").ReadU16(8), 13u);
    EXPECT_TRUE(g.result.errors.empty());
}

TEST(VerseCompiler, NamesResolveLocalThenFieldThenGlobal) {
    auto g = Generate(
        "Unit := class {\n"
        "    hp: int = 3\n"
        "    hit(): int = hp\n"
        "    heal(hp: int): int = hp\n"
        "    twice(): int = hit() + hit()\n"
        "}\n"
        "free(): int = hp\n");
    const Program& p = g.result.program;
    // A method's slot 0 holds the object it was called on, which is why hit shows one parameter
    // although it declares none. A bare field name becomes a load of slot 0 followed by GetField,
    // and declared parameters start at slot 1.
    EXPECT_EQ(ListChunk(Fn(p, "Unit.hit")),
              "chunk 'Unit.hit' (locals=1, params=1)\n  0: LoadLocal 0\n  3: GetField 0  ; \"hp\"\n  6: Return\n");
    EXPECT_EQ(ListOpCodes(Fn(p, "Unit.heal").code), (std::vector<std::string>{"LoadLocal", "Return"}));
    EXPECT_EQ(Fn(p, "Unit.heal").ReadU16(1), 1u);  // the parameter hides the field
    EXPECT_EQ(ListChunk(Fn(p, "Unit.twice")),
              "chunk 'Unit.twice' (locals=1, params=1)\n"
              "  0: LoadLocal 0\n  3: CallMethod 0 0  ; \"hit\"\n  7: LoadLocal 0\n  10: CallMethod 0 0  ; \"hit\"\n"
              "  14: Add\n  15: Return\n");
    // The free function has no object to take hp from, so the field of Unit does not satisfy the
    // name there.
    EXPECT_EQ(Messages(g.result), std::vector<std::string>{"undeclared identifier 'hp' in codegen"});

    auto global = Generate("hp := 1\nfree(): int = hp\n");
    EXPECT_EQ(ListOpCodes(Fn(global.result.program, "free").code),
              (std::vector<std::string>{"LoadGlobal", "Return"}));
}

TEST(VerseCompiler, CallsPickFunctionsBeforeNatives) {
    NativeRegistry natives = PrintRegistry();
    auto native = Generate("Print(\"hi\")\n", &natives);
    // A call used as a statement leaves its result on the stack, and the Pop removes it.
    EXPECT_EQ(ListChunk(native.result.program.main),
              "chunk '<main>' (locals=0, params=0)\n"
              "  0: PushConst 0  ; \"hi\"\n  3: CallNative 1 1\n  7: Pop\n  8: Halt\n");

    auto shadow = Generate("Print(s: string): int = 1\nPrint(\"hi\")\n", &natives);
    // With the same registry, a script function named Print wins and the call becomes Call instead
    // of CallNative.
    EXPECT_EQ(ListOpCodes(shadow.result.program.main.code), (std::vector<std::string>{"PushConst", "Call", "Pop", "Halt"}));

    auto none = Generate("Print(\"hi\")\n");
    EXPECT_EQ(Messages(none.result), std::vector<std::string>{"call to unknown function 'Print' in codegen"});
    // The failed call still pushes a void value in place of its result, so the following Pop keeps
    // the stack balanced.
    EXPECT_EQ(ListOpCodes(none.result.program.main.code), (std::vector<std::string>{"PushVoid", "Pop", "Halt"}));
}

TEST(VerseCompiler, EnumCasesAreIntsWhateverShadowsTheName) {
    auto g = Generate(
        "Color := enum { Red, Green, Blue }\n"
        "f(Color: int): int = Color.Blue\n"
        "g(): int = Color.Purple\n");
    // Cases count from 0, so Blue is 2. The parameter named Color does not get in the way: no
    // local is loaded.
    EXPECT_EQ(ListChunk(Fn(g.result.program, "f")),
              "chunk 'f' (locals=1, params=1)\n  0: PushConst 0  ; 2\n  3: Return\n");
    EXPECT_EQ(Messages(g.result), std::vector<std::string>{"enum 'Color' has no case 'Purple'"});
}

TEST(VerseCompiler, ClassesLayOutInheritedFieldsAndMethodsFirst) {
    auto g = Generate(
        "Point := class { x: int = 1\n y: int = 2\n z: float }\n"
        "Animal := class { name: string\n speak(): string = \"...\"\n eat(): int = 1 }\n"
        "Dog := class(Animal) { tricks: int\n fetch(): int = 2\n speak(): string = \"woof\" }\n"
        "Lost := class(Nowhere) { a: int }\n"
        "f(): int = 0\n"
        "p := Point { x := 5 }\n");
    const Program& p = g.result.program;
    ASSERT_EQ(p.classes.size(), 4u);
    // Inherited fields keep their positions at the front and the subclass appends its own. The
    // unknown superclass Nowhere contributes nothing, leaving Lost with just its own field.
    EXPECT_EQ(p.classes[2].fieldNames, (std::vector<std::string>{"name", "tricks"}));
    EXPECT_EQ(p.classes[3].fieldNames, std::vector<std::string>{"a"});
    const auto& dog = p.classes[2].methods;
    // An override takes over the inherited slot instead of adding one: speak stays at 0 but points
    // to Dog.speak, eat still points to the chunk of Animal, and the new fetch goes last although
    // it is declared before speak.
    ASSERT_EQ(dog.size(), 3u);
    EXPECT_EQ(dog[0].name, "speak");
    EXPECT_EQ(p.functions[dog[0].functionIndex].name, "Dog.speak");
    EXPECT_EQ(dog[1].name, "eat");
    EXPECT_EQ(p.functions[dog[1].functionIndex].name, "Animal.eat");
    EXPECT_EQ(dog[2].name, "fetch");
    // Method chunks come first: four of them, then f.
    EXPECT_EQ(p.functionIndex.at("f"), 4u);
    // The given x replaces its default of 1, y falls back to its default 2, and z, a float without
    // a default, gets zero. Field names share the constant table with the values, so the indices
    // alternate between them. SetField leaves the object on the stack, which is why StoreGlobal
    // can follow without a reload.
    EXPECT_EQ(ListChunk(p.main),
              "chunk '<main>' (locals=0, params=0)\n"
              "  0: NewObject 0\n  3: PushConst 0  ; 5\n  6: SetField 1  ; \"x\"\n"
              "  9: PushConst 2  ; 2\n  12: SetField 3  ; \"y\"\n  15: PushConst 4  ; 0.000000\n"
              "  18: SetField 5  ; \"z\"\n  21: StoreGlobal 0\n  24: Halt\n");
}

TEST(VerseCompiler, CyclicSuperclassChainsEnd) {
    auto g = Generate("A := class(B) { a: int\n m(): int = 1 }\nB := class(A) { b: int\n n(): int = 2 }\n");
    ASSERT_EQ(g.result.program.classes.size(), 2u);
    // Each class names the other as its parent. The layout of A takes the fields of B first, then
    // its own, and does not go round again.
    EXPECT_EQ(g.result.program.classes[0].fieldNames, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(g.result.program.classes[0].methods.empty());
}

TEST(VerseCompiler, StatementsJumpToAbsoluteTargets) {
    auto g = Generate(
        "f(c: logic): int = {\n"
        "    if (c) { x := 1 } else { y := 2 }\n"
        "    while (c) { continue\n break }\n"
        "    return 0\n"
        "}\n"
        "g(): void = {\n"
        "    for (v : [1, 2]) { w := v }\n"
        "}\n"
        "h(x: int): void = {\n"
        "    match (x) { 1 => { Print(\"a\") } 2 => { Print(\"b\") } else => { Print(\"c\") } }\n"
        "}\n",
        nullptr);
    const Program& p = g.result.program;
    // The then branch skips the else code with Jump 21. In the loop, continue becomes Jump 21,
    // back to the condition, and break becomes Jump 36, just past the loop's closing jump at 33.
    // That closing jump and the final PushVoid and Return are emitted even though the statements
    // before them already leave. The bindings x and y get separate slots although their blocks
    // never run together.
    EXPECT_EQ(ListChunk(Fn(p, "f")),
              "chunk 'f' (locals=3, params=1)\n"
              "  0: LoadLocal 0\n  3: JumpIfFalse 15\n  6: PushConst 0  ; 1\n  9: StoreLocal 1\n  12: Jump 21\n"
              "  15: PushConst 1  ; 2\n  18: StoreLocal 2\n"
              "  21: LoadLocal 0\n  24: JumpIfFalse 36\n  27: Jump 21\n  30: Jump 36\n  33: Jump 21\n"
              "  36: PushConst 2  ; 0\n  39: Return\n  40: PushVoid\n  41: Return\n");
    const Chunk& loop = Fn(p, "g");
    EXPECT_EQ(loop.localCount, 4u);  // collection, index, v, w
    // Slots 0 and 1 hold the collection and the index. For [1, 2] the body runs with index 0 and
    // 1; at 2 the Lt test fails and control goes to 58. The step at 45 reuses constant 0, the
    // literal 1 from the array, and jumps back to the test at 18.
    EXPECT_EQ(ListChunk(loop),
              "chunk 'g' (locals=4, params=0)\n"
              "  0: PushConst 0  ; 1\n  3: PushConst 1  ; 2\n  6: NewArray 2\n  9: StoreLocal 0\n"
              "  12: PushConst 2  ; 0\n  15: StoreLocal 1\n"
              "  18: LoadLocal 1\n  21: LoadLocal 0\n  24: ArrayLen\n  25: Lt\n  26: JumpIfFalse 58\n"
              "  29: LoadLocal 0\n  32: LoadLocal 1\n  35: IterAt\n  36: StoreLocal 2\n"
              "  39: LoadLocal 2\n  42: StoreLocal 3\n"
              "  45: LoadLocal 1\n  48: PushConst 0  ; 1\n  51: Add\n  52: StoreLocal 1\n  55: Jump 18\n"
              "  58: PushVoid\n  59: Return\n");
    // Without natives each case body is an unknown call.
    EXPECT_EQ(g.result.errors.size(), 3u);

    // The subject is evaluated once; every case's exit lands after the else body.
    NativeRegistry natives = PrintRegistry();
    auto m = Generate("h(x: int): void = {\n    match (x) { 1 => { Print(\"a\") } 2 => { Print(\"b\") } else => { Print(\"c\") } }\n}\n",
                      &natives);
    // A failed comparison jumps to the next case. With x = 2 the Eq at 12 fails, control goes to
    // 27, the Eq at 33 holds, "b" is printed and Jump 56 leaves. The else body needs no jump,
    // since it runs straight into 56.
    EXPECT_EQ(ListChunk(Fn(m.result.program, "h")),
              "chunk 'h' (locals=2, params=1)\n"
              "  0: LoadLocal 0\n  3: StoreLocal 1\n"
              "  6: LoadLocal 1\n  9: PushConst 0  ; 1\n  12: Eq\n  13: JumpIfFalse 27\n"
              "  16: PushConst 1  ; \"a\"\n  19: CallNative 1 1\n  23: Pop\n  24: Jump 56\n"
              "  27: LoadLocal 1\n  30: PushConst 2  ; 2\n  33: Eq\n  34: JumpIfFalse 48\n"
              "  37: PushConst 3  ; \"b\"\n  40: CallNative 1 1\n  44: Pop\n  45: Jump 56\n"
              "  48: PushConst 4  ; \"c\"\n  51: CallNative 1 1\n  55: Pop\n"
              "  56: PushVoid\n  57: Return\n");
    EXPECT_TRUE(m.result.errors.empty());
}

TEST(VerseCompiler, BodyFaultsAreReportedAndTheRestCompiles) {
    auto g = Generate(
        "f(): int = {\n"
        "    break\n"
        "    inner(): int = 1\n"
        "    set nowhere = 2\n"
        "    continue\n"
        "    return 7\n"
        "}\n");
    // Messages come in source order, and a fault does not stop the statements after it from being
    // compiled.
    EXPECT_EQ(Messages(g.result),
              (std::vector<std::string>{"'break' outside of a loop", "nested functions are not supported in VE3 codegen",
                                        "assignment to undeclared binding 'nowhere' in codegen",
                                        "'continue' outside of a loop"}));
    // The four faulty statements leave no code behind: what remains is the return of 7 and the
    // closing void return.
    EXPECT_EQ(ListOpCodes(Fn(g.result.program, "f").code),
              (std::vector<std::string>{"PushConst", "Return", "PushVoid", "Return"}));
    EXPECT_EQ(g.result.errors[0].pos.line, 2);
}

// Programs past an operand's width are diagnosed and never load.
TEST(VerseCompiler, OperandOverflowIsADiagnostic) {
    struct Case {
        std::string source;
        std::string message;
    };
    std::string longIf = "f(): int = {\n    var x: int = 0\n    if (x == 0) {\n";
    // Load, push, add and store take 3 + 3 + 1 + 3 = 10 bytes, so the body fills about 110000
    // bytes and the jump over it cannot fit a 16-bit target.
    for (int i = 0; i < 11000; ++i) longIf += "        set x = x + 1\n";
    longIf += "    }\n    return x\n}\n";
    std::string slots = "f(): int = {\n";
    // Slots 0 to 65536 are needed, and the last is one more than a two-byte operand can hold.
    for (int i = 0; i < 65537; ++i) slots += "    x" + std::to_string(i) + " := 0\n";
    slots += "    return 0\n}\n";
    std::string params = "f(";
    std::string args = "f(";
    // Builds one function with 256 parameters and a matching call, one argument above the limit of
    // 255. The counts agree, so the limit is what gets reported.
    for (int i = 0; i < 256; ++i) {
        params += (i ? ", p" : "p") + std::to_string(i) + ": int";
        args += (i ? ", " : "") + std::to_string(i);
    }
    params += "): int = 0\nx := " + args + ")\n";
    const Case cases[] = {
        {longIf, "beyond code offset 65535"},
        {slots, "chunk 'f': operand 65536 of StoreLocal exceeds 65535"},
        {params, "call with 256 arguments exceeds the limit of 255"},
    };
    for (const Case& c : cases) {
        CompileResult r = CompileSource(c.source, nullptr);
        // The earlier stages must accept each program, which proves that the message comes from
        // code generation.
        EXPECT_TRUE(r.parseErrors.empty() && r.typeErrors.empty());
        ASSERT_FALSE(r.codegenErrors.empty());
        EXPECT_NE(r.codegenErrors[0].find(c.message), std::string::npos) << r.codegenErrors[0];
    }
}

TEST(VerseCompiler, MixedListsHoldFloats) {
    NativeRegistry natives = PrintRegistry();
    // One float in the list makes the integer elements floats too: 1 and 3 are read back as floats
    // and add up to 4.0. The second program, with integers only, keeps the Int kind.
    ExecResult r = BuildAndRun("xs := [1, 2.5, 3]\nMain(): float = xs[0] + xs[2]\n", "Main", {}, &natives);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value.kind, ValueKind::Float);
    EXPECT_DOUBLE_EQ(r.value.floatValue, 4.0);
    ExecResult ints = BuildAndRun("xs := [1, 3]\nMain(): int = xs[0] + xs[1]\n", "Main", {}, &natives);
    EXPECT_EQ(ints.value.kind, ValueKind::Int);
}

}  // namespace
}  // namespace zorv::verse
