// Type checker: scopes, bindings, conditions, loops, assignments, returns and
// match for every statement kind.
#include "verse/VerseChecker.h"

namespace zorv::verse {

// Walks the statement tree, types the expressions in it through CheckExpr and compares the results
// with the binding, member or function result they must fit. Blocks and for loops push a scope and
// pop it again, so a name ends with the block that declared it. The loop in CheckStmt goes round
// only for else branches, so a long else-if chain needs no deeper recursion; every other kind
// returns. Function and class declarations go to their own checks, which come back here for block
// bodies. A null node is ignored, and a kind without a case of its own is typed as an expression.
void TypeChecker::CheckStmt(const Node* node) {
    while (node) {
        switch (node->kind) {
            case NodeKind::BlockStmt:
                PushScope();
                for (const NodePtr& statement : As<BlockStmt>(node)->statements) CheckStmt(statement.get());
                PopScope();
                return;
            case NodeKind::BindingDecl: {
                const auto* binding = As<BindingDecl>(node);
                Type* declared = binding->typeName.empty() ? nullptr : ResolveType(binding->typeName, node->pos);
                // The initializer is typed before the name is declared, so a binding that mentions
                // its own name in it refers to an outer one, or is reported as undeclared.
                Type* init = binding->init ? CheckExpr(binding->init.get()) : nullptr;
                // A written type wins over the initializer, even one that does not fit, so later
                // uses are judged by what was declared. Without a written type the binding takes
                // the initializer's type, or unknown if there is none.
                Type* type = declared;
                if (!declared) {
                    type = init ? init : types->Unknown();
                } else if (init && !IsAssignable(init, declared)) {
                    Report(node->pos, "cannot initialize '" + binding->name + "' of type " + TypeName(declared) +
                                          " with " + TypeName(init));
                }
                Declare(binding->name, type, binding->isVar);
                return;
            }
            case NodeKind::AssignStmt: {
                const auto* assign = As<AssignStmt>(node);
                // This pointer is kept while the value is typed. Expression checks declare no
                // names and open no scopes, so it stays valid; adding either to them would break
                // this.
                Binding* binding = Lookup(assign->name);
                Type* value = CheckExpr(assign->value.get());
                // Only the first fault that applies is reported: undeclared, then immutable, then
                // a type that does not fit.
                if (!binding) {
                    Report(node->pos, "assignment to undeclared binding '" + assign->name + "'");
                } else if (!binding->isMutable) {
                    Report(node->pos, "cannot assign to immutable binding '" + assign->name + "' (declare it with 'var')");
                } else if (!IsAssignable(value, binding->type)) {
                    Report(node->pos, "cannot assign " + TypeName(value) + " to '" + assign->name + "' of type " +
                                          TypeName(binding->type));
                }
                return;
            }
            case NodeKind::ExprStmt: CheckExpr(As<ExprStmt>(node)->expr.get()); return;
            case NodeKind::IfStmt: {
                const auto* branch = As<IfStmt>(node);
                CheckCondition(branch->cond.get(), node->pos, "'if'");
                CheckStmt(branch->thenBlock.get());
                node = branch->elseBranch.get();  // an else-if chain, one link after the other
                continue;
            }
            case NodeKind::WhileStmt: {
                const auto* loop = As<WhileStmt>(node);
                CheckCondition(loop->cond.get(), node->pos, "'while'");
                CheckStmt(loop->body.get());
                return;
            }
            case NodeKind::LoopStmt: CheckStmt(As<LoopStmt>(node)->body.get()); return;
            case NodeKind::ForStmt: CheckFor(*As<ForStmt>(node)); return;
            case NodeKind::ReturnStmt: {
                const auto* ret = As<ReturnStmt>(node);
                // A bare return counts as returning void and goes through the same comparison as a
                // value.
                Type* value = ret->value ? CheckExpr(ret->value.get()) : types->Void();
                if (currentResult && !IsAssignable(value, currentResult)) {
                    Report(node->pos, "returning " + TypeName(value) + " from a function declared to return " +
                                          TypeName(currentResult));
                }
                return;
            }
            // Break and continue have nothing to type, and enum cases were already entered in the
            // type table by DeclareTypes.
            case NodeKind::BreakStmt:
            case NodeKind::ContinueStmt:
            case NodeKind::EnumDecl: return;
            case NodeKind::FunctionDecl: CheckFunctionDecl(*As<FunctionDecl>(node)); return;
            case NodeKind::ClassDecl: CheckClassDecl(*As<ClassDecl>(node)); return;
            case NodeKind::FieldAssignStmt: CheckFieldAssign(*As<FieldAssignStmt>(node)); return;
            case NodeKind::IndexAssignStmt: CheckIndexAssign(*As<IndexAssignStmt>(node)); return;
            case NodeKind::MatchStmt: CheckMatch(*As<MatchStmt>(node)); return;
            default: CheckExpr(node); return;
        }
    }
}

// Only logic is accepted and numbers are not turned into conditions, so an int after if gives
// "'if' condition must be logic, got int". An unknown or error type passes, as its cause lies
// elsewhere.
void TypeChecker::CheckCondition(const Node* cond, SourcePos pos, const char* what) {
    Type* type = CheckExpr(cond);
    if (!IsUnknownOrError(type) && type->kind != TypeKind::Logic) {
        Report(pos, std::string(what) + " condition must be logic, got " + TypeName(type));
    }
}

void TypeChecker::CheckFor(const ForStmt& node) {
    // The iterable is typed outside the loop's scope, so it cannot see the loop variable.
    Type* iterable = CheckExpr(node.iterable.get());
    Type* variable = types->Unknown();
    if (iterable->kind == TypeKind::Array) {
        if (iterable->element) variable = iterable->element;
    } else if (iterable->kind == TypeKind::Map) {
        // Looping over a map gives its keys, not its values: for a map from string to int the
        // variable is a string.
        if (iterable->key) variable = iterable->key;
    } else if (!IsUnknownOrError(iterable)) {
        // After this report the variable stays unknown and the body is still checked, so its own
        // faults show up in the same run.
        Report(node.pos, "'for' expects an array or map, got " + TypeName(iterable));
    }
    PushScope();
    // The variable is immutable, so the body cannot assign to it, though a binding in the body's
    // own block may hide it.
    Declare(node.varName, variable, false);
    CheckStmt(node.body.get());
    PopScope();
}

// Object and value are both typed before anything is judged, so faults inside either are reported.
// Only types are compared: whether the name that holds the object was declared with var plays no
// part.
void TypeChecker::CheckFieldAssign(const FieldAssignStmt& node) {
    Type* object = CheckExpr(node.object.get());
    Type* value = CheckExpr(node.value.get());
    if (IsUnknownOrError(object)) return;
    if (object->kind != TypeKind::Class) {
        Report(node.pos, "cannot set field '" + node.field + "' on non-class type " + TypeName(object));
        return;
    }
    const TypeMember* member = FindField(object, node.field);
    if (!member) {
        Report(node.pos, "type " + TypeName(object) + " has no field '" + node.field + "'");
    } else if (!IsAssignable(value, member->type)) {
        Report(node.pos, "cannot assign " + TypeName(value) + " to field '" + node.field + "' of type " +
                             TypeName(member->type));
    }
}

// Object, index and value are typed in that order, whatever the object turns out to be. Index and
// value are then judged separately, so one statement can give two messages, for instance for a
// string index and a value of the wrong type on an array of int.
void TypeChecker::CheckIndexAssign(const IndexAssignStmt& node) {
    Type* object = CheckExpr(node.object.get());
    Type* index = CheckExpr(node.index.get());
    Type* value = CheckExpr(node.value.get());
    if (IsUnknownOrError(object)) return;
    if (object->kind == TypeKind::Array) {
        if (!IsUnknownOrError(index) && index->kind != TypeKind::Int) {
            Report(node.pos, "array index must be int, got " + TypeName(index));
        }
        // A container without an element type accepts any value.
        if (object->element && !IsAssignable(value, object->element)) {
            Report(node.pos, "cannot assign " + TypeName(value) + " to an element of " + TypeName(object));
        }
        return;
    }
    if (object->kind == TypeKind::Map) {
        if (!IsAssignable(index, object->key)) {
            Report(node.pos, "map key must be " + TypeName(object->key) + ", got " + TypeName(index));
        }
        if (object->element && !IsAssignable(value, object->element)) {
            Report(node.pos, "cannot assign " + TypeName(value) + " to a value of " + TypeName(object));
        }
        return;
    }
    // Reached by every type other than array and map, strings among them.
    Report(node.pos, "cannot index-assign a value of type " + TypeName(object));
}

void TypeChecker::CheckMatch(const MatchStmt& node) {
    Type* subject = CheckExpr(node.subject.get());
    for (const MatchCase& c : node.cases) {
        Type* value = CheckExpr(c.value.get());
        // Either direction of assignment will do, as the case value is compared with the subject
        // and not stored in it.
        if (!IsAssignable(value, subject) && !IsAssignable(subject, value)) {
            Report(node.pos, "match case of type " + TypeName(value) + " is not comparable with subject of type " +
                                 TypeName(subject));
        }
        // The body is checked even when its case value does not fit, so one bad case does not hide
        // faults inside it or in later cases.
        CheckStmt(c.body.get());
    }
    if (node.elseBody) CheckStmt(node.elseBody.get());
}

}  // namespace zorv::verse
