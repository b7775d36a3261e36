// Type checker: the static type of every expression kind, each fault reported
// once at the node being typed.
#include <algorithm>

#include "verse/VerseChecker.h"

namespace zorv::verse {
namespace {

// Works out the static type of an expression by recursion: CheckExpr types literals and names
// itself and passes compound nodes to helpers, which type their children through CheckExpr before
// judging them. A misfit is reported at the node being typed. Where an operand, callee or object
// is already unknown or in error, the enclosing node mostly answers unknown without a message, so
// one mistake does not set off a row of others. EitherWay accepts two types when either can be
// assigned to the other, which is the test for equality and for the members of array and map
// literals. Scopes are only read here, but array literals also leave notes in widenToFloat for the
// compiler.
bool EitherWay(const Type* a, const Type* b) { return IsAssignable(a, b) || IsAssignable(b, a); }

}  // namespace

// One float operand makes the result float: 7 / 2 is typed int, 7 / 2.0 float. Callers must have
// checked that both sides are numeric, since whatever is not float comes out as int.
Type* TypeChecker::NumericResult(const Type* left, const Type* right) const {
    return left->kind == TypeKind::Float || right->kind == TypeKind::Float ? types->Float() : types->Int();
}

Type* TypeChecker::CheckExpr(const Node* node) {
    // A missing node is typed unknown and not reported.
    if (!node) return types->Unknown();
    switch (node->kind) {
        case NodeKind::IntLiteral: return types->Int();
        case NodeKind::FloatLiteral: return types->Float();
        case NodeKind::StringLiteral: return types->String();
        case NodeKind::LogicLiteral: return types->Logic();
        case NodeKind::InterpolatedString: {
            const SourcePos* saved = fragmentPos;
            // Only the outermost string sets the position. A string nested inside a fragment keeps
            // the outer one, and the saved value is restored on the way out.
            if (!fragmentPos) fragmentPos = &node->pos;
            for (const InterpolationSegment& segment : As<InterpolatedString>(node)->segments) {
                // The fragment's type is dropped, so a value of any type may stand in a string;
                // only faults inside the fragment matter.
                if (segment.kind == InterpolationSegment::kExpression) CheckExpr(segment.expr.get());
            }
            fragmentPos = saved;
            return types->String();
        }
        case NodeKind::Identifier: {
            const auto* id = As<Identifier>(node);
            if (Binding* binding = Lookup(id->name)) return binding->type;
            Report(node->pos, "undeclared identifier '" + id->name + "'");
            return types->Error();
        }
        case NodeKind::UnaryExpr: {
            const auto* unary = As<UnaryExpr>(node);
            Type* operand = CheckExpr(unary->operand.get());
            if (IsUnknownOrError(operand)) return types->Unknown();
            if (unary->op == TokenKind::Bang) {
                if (operand->kind == TypeKind::Logic) return types->Logic();
                Report(node->pos, "operator '!' expects logic, got " + TypeName(operand));
                return types->Error();
            }
            // Negation keeps the operand's type, so -3 stays int and -2.5 stays float.
            if (IsNumeric(operand)) return operand;
            Report(node->pos, "operator '-' expects a number, got " + TypeName(operand));
            return types->Error();
        }
        case NodeKind::BinaryExpr: return CheckBinary(*As<BinaryExpr>(node));
        case NodeKind::CallExpr: return CheckCall(*As<CallExpr>(node));
        case NodeKind::FieldExpr: return CheckField(*As<FieldExpr>(node));
        case NodeKind::ObjectInit: return CheckObjectInit(*As<ObjectInit>(node));
        case NodeKind::ArrayLiteral: return CheckArray(*As<ArrayLiteral>(node));
        case NodeKind::IndexExpr: return CheckIndex(*As<IndexExpr>(node));
        case NodeKind::MapLiteral: return CheckMap(*As<MapLiteral>(node));
        default: return types->Unknown();
    }
}

Type* TypeChecker::CheckBinary(const BinaryExpr& node) {
    Type* left = CheckExpr(node.left.get());
    Type* right = CheckExpr(node.right.get());
    // Both sides are typed before this test, so faults in the right operand are reported even when
    // the left one has failed.
    if (IsUnknownOrError(left) || IsUnknownOrError(right)) return types->Unknown();
    const std::string op = TokenKindName(node.op);
    const std::string pair = TypeName(left) + " and " + TypeName(right);
    switch (node.op) {
        case TokenKind::Plus:
            // Plus is the one arithmetic operator that takes strings, and only when both sides are
            // strings; a string with a number is reported, not converted.
            if (left->kind == TypeKind::String && right->kind == TypeKind::String) return types->String();
            if (IsNumeric(left) && IsNumeric(right)) return NumericResult(left, right);
            Report(node.pos, "operator '+' cannot combine " + pair);
            return types->Error();
        case TokenKind::Minus:
        case TokenKind::Star:
        case TokenKind::Slash:
            if (IsNumeric(left) && IsNumeric(right)) return NumericResult(left, right);
            Report(node.pos, "operator '" + op + "' expects numbers, got " + pair);
            return types->Error();
        case TokenKind::EqualEqual:
        case TokenKind::BangEqual:
            if (EitherWay(left, right)) return types->Logic();
            Report(node.pos, "cannot compare " + TypeName(left) + " with " + TypeName(right));
            return types->Error();
        case TokenKind::Less:
        case TokenKind::Greater:
        case TokenKind::LessEqual:
        case TokenKind::GreaterEqual:
            // Ordering is limited to numbers, so two strings can be tested for equality but not
            // with '<'.
            if (IsNumeric(left) && IsNumeric(right)) return types->Logic();
            Report(node.pos, "operator '" + op + "' expects numbers, got " + pair);
            return types->Error();
        case TokenKind::AmpAmp:
        case TokenKind::PipePipe:
            if (left->kind == TypeKind::Logic && right->kind == TypeKind::Logic) return types->Logic();
            Report(node.pos, "operator '" + op + "' expects logic operands, got " + pair);
            return types->Error();
        default: return types->Unknown();
    }
}

Type* TypeChecker::CheckCall(const CallExpr& node) {
    Type* callee = CheckExpr(node.callee.get());
    std::vector<Type*> args;
    // Arguments are typed before the callee is judged, so their own faults are reported even if
    // the call itself cannot be checked.
    for (const NodePtr& arg : node.args) args.push_back(CheckExpr(arg.get()));
    if (IsUnknownOrError(callee)) return types->Unknown();
    if (callee->kind != TypeKind::Function) {
        Report(node.pos, "called value is not a function (it is " + TypeName(callee) + ")");
        return types->Error();
    }
    // With a wrong count the arguments are not compared one by one, since a missing or extra one
    // would shift the rest. Two parameters and one argument give the count message alone.
    if (args.size() != callee->params.size()) {
        Report(node.pos, "call expects " + std::to_string(callee->params.size()) + " argument(s) but got " +
                             std::to_string(args.size()));
    } else {
        for (size_t i = 0; i < args.size(); ++i) {
            if (!IsAssignable(args[i], callee->params[i])) {
                Report(node.pos, "argument " + std::to_string(i + 1) + " expects " + TypeName(callee->params[i]) +
                                     " but got " + TypeName(args[i]));
            }
        }
    }
    // The declared result is returned even after an argument fault, so the surrounding expression
    // is still checked against the right type.
    return callee->result ? callee->result : types->Unknown();
}

Type* TypeChecker::CheckField(const FieldExpr& node) {
    if (const auto* id = As<Identifier>(node.object.get())) {
        // An identifier that names an enum is read as the enum before any scope is searched, so it
        // wins over a binding of the same name. The case then has the enum type itself as its
        // type.
        Type* named = types->FindByName(id->name);
        if (named && named->kind == TypeKind::Enum) {
            if (std::find(named->cases.begin(), named->cases.end(), node.field) != named->cases.end()) return named;
            Report(node.pos, "enum '" + named->name + "' has no case '" + node.field + "'");
            return types->Error();
        }
    }
    Type* object = CheckExpr(node.object.get());
    if (IsUnknownOrError(object)) return types->Unknown();
    if (object->kind == TypeKind::Array || object->kind == TypeKind::Map) {
        if (node.field == "Length") return types->Int();
        Report(node.pos, TypeName(object) + " has no member '" + node.field + "' (did you mean 'Length'?)");
        return types->Error();
    }
    if (object->kind == TypeKind::Class) {
        // Methods are found here as well, because DeclareTypes stores them as members of function
        // type; CheckCall then checks the arguments against that type.
        if (const TypeMember* member = FindField(object, node.field)) return member->type;
        Report(node.pos, "type " + TypeName(object) + " has no member '" + node.field + "'");
        return types->Error();
    }
    Report(node.pos, "type " + TypeName(object) + " has no members (cannot access '." + node.field + "')");
    return types->Error();
}

Type* TypeChecker::CheckObjectInit(const ObjectInit& node) {
    Type* type = types->FindByName(node.className);
    if (!type || type->kind != TypeKind::Class) {
        Report(node.pos, "'" + node.className + "' is not a class type");
        // The values are still typed when the class is not known, so faults inside them are not
        // lost.
        for (const FieldInit& field : node.fields) CheckExpr(field.value.get());
        return types->Error();
    }
    for (const FieldInit& field : node.fields) {
        Type* value = CheckExpr(field.value.get());
        const TypeMember* member = FindField(type, field.name);
        if (!member) {
            Report(node.pos, "class '" + node.className + "' has no field '" + field.name + "'");
        } else if (!IsAssignable(value, member->type)) {
            Report(node.pos, "field '" + field.name + "' expects " + TypeName(member->type) + " but got " +
                                 TypeName(value));
        }
    }
    // A wrong or unknown field does not spoil the result: the literal keeps its class type, and
    // later uses are checked as usual. Fields left out of the literal are not reported.
    return type;
}

// The first element sets the type and a later float can raise it. For [1, 2.5, 3] the element type
// starts as int and turns float at 2.5; the nodes for 1 and 3 are both in ints, so both are marked
// for widening and the result is an array of float. In [1, 2] the type stays int and nothing is
// marked.
Type* TypeChecker::CheckArray(const ArrayLiteral& node) {
    if (node.elements.empty()) return types->ArrayOf(types->Unknown());
    Type* first = CheckExpr(node.elements.front().get());
    Type* element = first;
    // Holds each element whose static type is int, not just literals. These are plain pointers
    // into the syntax tree, so the marks are of use only while the tree lives.
    std::vector<const Node*> ints;
    if (first && first->kind == TypeKind::Int) ints.push_back(node.elements.front().get());
    for (size_t i = 1; i < node.elements.size(); ++i) {
        Type* type = CheckExpr(node.elements[i].get());
        if (type && type->kind == TypeKind::Int) ints.push_back(node.elements[i].get());
        // Ints and floats together make a float list, so no float is
        // typed as an int element.
        if (IsNumeric(element) && IsNumeric(type) && type->kind == TypeKind::Float) element = types->Float();
        // Each element is compared with the first one, not with its neighbour or the raised type,
        // so the message always names the first element's type.
        if (!EitherWay(type, first)) {
            Report(node.pos, "array elements have differing types (" + TypeName(first) + " vs " + TypeName(type) + ")");
        }
    }
    // The compiler widens these, so the list holds floats only.
    if (element && element->kind == TypeKind::Float) widenToFloat.insert(ints.begin(), ints.end());
    return types->ArrayOf(element);
}

Type* TypeChecker::CheckMap(const MapLiteral& node) {
    Type* key = nullptr;
    Type* value = nullptr;
    for (const MapEntry& entry : node.entries) {
        Type* k = CheckExpr(entry.key.get());
        Type* v = CheckExpr(entry.value.get());
        // The first entry fixes the key and value types that later entries are compared with. A
        // key still null after the loop means the literal was empty, and both types are then
        // unknown.
        if (!key) {
            key = k;
            value = v;
            continue;
        }
        if (!EitherWay(k, key)) Report(node.pos, "map keys have differing types");
        if (!EitherWay(v, value)) Report(node.pos, "map values have differing types");
    }
    if (!key) return types->MapOf(types->Unknown(), types->Unknown());
    return types->MapOf(key, value);
}

Type* TypeChecker::CheckIndex(const IndexExpr& node) {
    Type* object = CheckExpr(node.object.get());
    Type* index = CheckExpr(node.index.get());
    if (IsUnknownOrError(object)) return types->Unknown();
    if (object->kind == TypeKind::Array) {
        // An index whose type is unknown or in error passes without a second message, and any
        // other type but int is reported. The element type is returned either way, so a bad index
        // does not hide faults further out.
        if (!IsUnknownOrError(index) && index->kind != TypeKind::Int) {
            Report(node.pos, "array index must be int, got " + TypeName(index));
        }
        return object->element ? object->element : types->Unknown();
    }
    if (object->kind == TypeKind::Map) {
        // Unlike an array index, a map key needs only to be assignable to the declared key type.
        if (!IsAssignable(index, object->key)) {
            Report(node.pos, "map key must be " + TypeName(object->key) + ", got " + TypeName(index));
        }
        return object->element ? object->element : types->Unknown();
    }
    Report(node.pos, "cannot index a value of type " + TypeName(object));
    return types->Error();
}

}  // namespace zorv::verse
