/*
 * Takes source text through parsing, type checking and code generation, and can run the result.
 * Each stage starts only if the one before reported no errors, so later stages can rely on a tree
 * that passed. BuildAndRun folds the messages of a failed build into one ExecResult error.
 */
#include "verse/VerseCompileSource.h"

#include "verse/VerseChecker.h"
#include "verse/VerseCompiler.h"
#include "verse/VerseParser.h"
#include "verse/VerseTypes.h"

namespace zorv::verse {

CompileResult CompileSource(std::string_view source, const NativeRegistry* registry) {
    CompileResult result;
    ParseResult parsed = Parse(source);
    result.parseErrors = std::move(parsed.diagnostics);
    if (!result.parseErrors.empty()) return result;

    // The checker reads the natives in registry order, as the compiler indexes them.
    NativeSignatures signatures;
    if (registry) {
        for (const NativeFunction& fn : registry->entries) signatures.push_back({fn.name, fn.paramTypes, fn.returnType});
    }
    TypeTable types;
    TypeChecker checker(types, registry ? &signatures : nullptr);
    for (const Diagnostic& diagnostic : checker.Check(parsed.nodes)) result.typeErrors.push_back(diagnostic.message);
    if (!result.typeErrors.empty()) return result;

    // The widening set is borrowed from the checker and keyed by node address, so checker and
    // parsed must both outlive CompileProgram.
    Compiler compiler(registry, &checker.widenToFloat);
    CodegenResult generated = compiler.CompileProgram(parsed.nodes);
    for (const Diagnostic& diagnostic : generated.errors) result.codegenErrors.push_back(diagnostic.message);
    // The program is handed over even when codegen reported errors; callers must test Ok() before
    // running it.
    result.program = std::move(generated.program);
    return result;
}

ExecResult BuildAndRun(std::string_view source, const std::string& entry, const std::vector<Value>& args,
                       const NativeRegistry* registry) {
    CompileResult compiled = CompileSource(source, registry);
    if (!compiled.Ok()) {
        ExecResult failed;
        failed.ok = false;
        failed.error = "build failed:";
        for (const auto* list : {&compiled.parseErrors, &compiled.typeErrors, &compiled.codegenErrors}) {
            for (const std::string& message : *list) failed.error += " " + message + ";";
        }
        return failed;
    }
    VM vm(&compiled.program, registry, VM::kDefaultStepBudget);
    // Main runs first because top-level bindings store their globals there, and the entry function
    // may read them. An entry name that is not a function yields main's own result.
    ExecResult main = vm.RunMain();
    if (!main.ok) return main;
    if (compiled.program.functionIndex.count(entry)) return vm.Call(entry, args);
    return main;
}

}  // namespace zorv::verse
