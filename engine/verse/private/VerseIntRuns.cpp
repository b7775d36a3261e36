#include "verse/private/VerseDispatchPlan.h"

#include "verse/VerseValue.h"

namespace zorv::verse::detail {

namespace {

// The Int a run's load reads, a local of the frame or a constant of the pool
// (bases[0] and bases[1]); its kind joins `kinds`.
[[gnu::always_inline]] inline int64_t Operand(const RunLoad& load, const char* const* bases, uint8_t& kinds) {
    const Value& v = *reinterpret_cast<const Value*>(bases[load.isConstant] + load.offset);
    kinds |= static_cast<uint8_t>(v.kind);
    return v.intValue;
}

// The value of a planned Int run; false when a local it reads is not an Int
// (Int is kind 0, so the kinds or to 0). Only the last load can compare.
static_assert(static_cast<uint8_t>(ValueKind::Int) == 0, "runs test every kind at once");
[[gnu::always_inline]] inline bool EvalIntRun(const IntRun& run, const char* const* bases, int64_t& out) {
    uint8_t kinds = 0;
    int64_t acc = Operand(run.loads[0], bases, kinds);
    if (run.loadCount == 2) {
        // Most runs are one operation on two loads: no loop for them.
        const RunLoad& load = run.loads[1];
        const int64_t b = Operand(load, bases, kinds);
        switch (load.operation) {
            case kRunAdd: out = WrapAdd(acc, b); break;
            case kRunSub: out = WrapSub(acc, b); break;
            case kRunSubFrom: out = WrapSub(b, acc); break;
            case kRunMul: out = WrapMul(acc, b); break;
            case kRunLt: out = acc < b; break;
            case kRunGt: out = acc > b; break;
            case kRunLe: out = acc <= b; break;
            default: out = acc >= b; break;
        }
        return kinds == 0;
    }
    for (size_t i = 1; i < run.loadCount; ++i) {
        const RunLoad& load = run.loads[i];
        const int64_t b = Operand(load, bases, kinds);
        switch (load.operation) {
            case kRunAdd: acc = WrapAdd(acc, b); break;
            case kRunSub: acc = WrapSub(acc, b); break;
            case kRunSubFrom: acc = WrapSub(b, acc); break;
            case kRunMul: acc = WrapMul(acc, b); break;
            case kRunLt: acc = acc < b; break;
            case kRunGt: acc = acc > b; break;
            case kRunLe: acc = acc <= b; break;
            default: acc = acc >= b; break;
        }
    }
    out = acc;
    return kinds == 0;
}

}  // namespace

RunChainStop RunIntRuns(const DispatchPlan& plan, const uint32_t* ops, Value* locals, const Value* constants,
                        uint64_t budget, uint32_t& entry, size_t& pc, uint64_t& steps, int64_t& value) {
    const IntRun* const runs = plan.runs.data();
    const char* const bases[2] = {reinterpret_cast<const char*>(locals), reinterpret_cast<const char*>(constants)};
    uint32_t e = entry;
    size_t p = pc;
    uint64_t s = steps;
    RunChainStop stop = RunChainStop::kNext;
    for (;;) {
        const IntRun& run = runs[e >> kEntryIndexShift];
        int64_t v = 0;
        if (budget - s < run.instructions - 1u || !EvalIntRun(run, bases, v)) {
            stop = RunChainStop::kPlain;
            break;
        }
        s += run.instructions - 1u;
        if (run.ending == IntRun::kBranch) {
            p = v ? run.endPc : run.operand;
        } else {
            p = run.endPc;
            if (run.ending == IntRun::kPush) {
                value = v;
                stop = RunChainStop::kPush;
                break;
            }
            Value& dst = locals[run.operand];
            if (dst.kind == ValueKind::Int && !dst.items && dst.stringValue.empty()) {
                dst.intValue = v;  // an Int's other scalar members are already clear
            } else {
                dst = Value::MakeInt(v);
            }
        }
        const uint32_t next = ops[p];
        if (!IsRunHandler(static_cast<uint8_t>(next))) break;
        e = next;
        ++p;
        if (++s > budget) {
            stop = RunChainStop::kBudget;
            break;
        }
    }
    entry = e;
    pc = p;
    steps = s;
    return stop;
}

}  // namespace zorv::verse::detail
