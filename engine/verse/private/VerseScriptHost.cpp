#include "verse/VerseScriptHost.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verse/VerseCompileSource.h"

namespace zorv::verse {

namespace {

// Whether a kept value still means the same under the new program: objects
// carry class indices, which must name the same class with the same fields.
// Walked with a list rather than recursion: values can nest a million deep.
bool Transferable(const Value& root, const Program& from, const Program& to) {
    std::unordered_set<const std::vector<Value>*> seen;
    std::vector<const Value*> pending{&root};
    while (!pending.empty()) {
        const Value& value = *pending.back();
        pending.pop_back();
        if (value.kind == ValueKind::Object) {
            if (value.classIndex >= from.classes.size() || value.classIndex >= to.classes.size()) return false;
            const ClassInfo& before = from.classes[value.classIndex];
            const ClassInfo& after = to.classes[value.classIndex];
            if (before.name != after.name || before.fieldNames != after.fieldNames) return false;
        }
        if (!value.items || !seen.insert(value.items.get()).second) continue;
        for (const Value& item : *value.items) pending.push_back(&item);
    }
    return true;
}

}  // namespace

ScriptHost::~ScriptHost() {
    vm.reset();
    program.reset();
}

LoadResult ScriptHost::Load(std::string_view source) { return LoadModule(source, false); }

LoadResult ScriptHost::Reload(std::string_view source) { return LoadModule(source, vm != nullptr); }

LoadResult ScriptHost::LoadModule(std::string_view source, bool keepGlobals) {
    LoadResult result;
    CompileResult compiled = CompileSource(source, registry);
    if (!compiled.Ok()) {
        for (const auto* list : {&compiled.parseErrors, &compiled.typeErrors, &compiled.codegenErrors}) {
            result.errors.insert(result.errors.end(), list->begin(), list->end());
        }
        return result;
    }

    std::unordered_map<std::string, Value> snapshot;
    const bool keep = keepGlobals && vm && program;
    if (keep) {
        for (size_t i = 0; i < program->globalNames.size() && i < vm->globals.size(); ++i) {
            snapshot.emplace(program->globalNames[i], vm->globals[i]);
        }
    }

    auto newProgram = std::make_unique<Program>(std::move(compiled.program));
    auto newVm = std::make_unique<VM>(newProgram.get(), registry, VM::kDefaultStepBudget);
    ExecResult run = newVm->RunMain();
    if (!run.ok) {
        result.errors.push_back(run.error);
        newVm.reset();
        return result;
    }

    // A kept value replaces the new one only when both have the same kind, so a
    // global redeclared with another type starts from its new initial value.
    for (size_t i = 0; i < newProgram->globalNames.size() && i < newVm->globals.size(); ++i) {
        auto old = snapshot.find(newProgram->globalNames[i]);
        if (old == snapshot.end() || old->second.kind != newVm->globals[i].kind) continue;
        if (!Transferable(old->second, *program, *newProgram)) continue;
        newVm->globals[i] = old->second;
    }

    vm = std::move(newVm);
    program = std::move(newProgram);
    if (keep) ++reloadCount;
    result.ok = true;
    return result;
}

ExecResult ScriptHost::Call(const std::string& name, const std::vector<Value>& args) {
    if (!vm) {
        ExecResult failed;
        failed.ok = false;
        failed.error = "no module loaded";
        return failed;
    }
    return vm->Call(name, args);
}

bool ScriptHost::GetGlobal(const std::string& name, Value& out) const {
    if (!vm || !program) return false;
    for (size_t i = 0; i < program->globalNames.size() && i < vm->globals.size(); ++i) {
        if (program->globalNames[i] == name) {
            out = vm->globals[i];
            return true;
        }
    }
    return false;
}

}  // namespace zorv::verse
