/*
 * Checks the type table, the assignability rule, field lookup and the resolving of written types.
 * Types are compared by pointer where the table shares them and by printed name elsewhere. Each
 * test builds its own TypeTable, because asking for a class or enum by name creates an entry that
 * later requests get back. The last test goes through TypeChecker, which turns type text into
 * table entries and collects diagnostics on the way.
 */
#include "verse/VerseTypes.h"

#include <gtest/gtest.h>

#include "verse/VerseChecker.h"

namespace zorv::verse {
namespace {

// Formats the messages in the order they were reported, one per line, so the expected texts fix
// the order as well as the wording.
std::string Texts(const std::vector<Diagnostic>& diagnostics) {
    std::string out;
    for (const Diagnostic& d : diagnostics) out += FormatDiagnostic(d) + "\n";
    return out;
}

TEST(VerseTypes, BuiltinsAndNames) {
    TypeTable table;
    EXPECT_EQ(table.FindByName("int"), table.Int());
    EXPECT_EQ(table.FindByName("void"), table.Void());
    // The printed names of the unknown and error types can't be looked up, so a script can't name
    // these types by writing "?" or "<error>".
    EXPECT_EQ(table.FindByName("?"), nullptr);
    EXPECT_EQ(table.FindByName("<error>"), nullptr);
    EXPECT_EQ(table.FindByName("Int"), nullptr);
    EXPECT_EQ(TypeName(nullptr), "?");
    EXPECT_EQ(TypeName(table.Unknown()), "?");
    EXPECT_EQ(TypeName(table.Error()), "<error>");
    EXPECT_EQ(TypeName(table.MapOf(table.ArrayOf(table.Int()), table.String())), "[[]int]string");
}

// Equal arrays and maps come back as the same pointer, so pointer comparison is enough for them.
// Function types are new on each request and must go through IsAssignable, which here accepts even
// a function with other parameters and another result.
TEST(VerseTypes, ArraysAndMapsAreSharedFunctionsAreNot) {
    TypeTable table;
    EXPECT_EQ(table.ArrayOf(table.Int()), table.ArrayOf(table.Int()));
    EXPECT_NE(table.ArrayOf(table.Int()), table.ArrayOf(table.Float()));
    EXPECT_EQ(table.MapOf(table.String(), table.Int()), table.MapOf(table.String(), table.Int()));
    Type* f = table.FunctionOf({table.Int()}, table.Void());
    Type* g = table.FunctionOf({table.Int()}, table.Void());
    EXPECT_NE(f, g);
    EXPECT_TRUE(IsAssignable(f, g));
    EXPECT_TRUE(IsAssignable(f, table.FunctionOf({}, table.String())));
}

// Both calls share one set of names. The first request fixes the kind, and a later request of the
// other kind returns the existing type unchanged, so callers must check kind rather than rely on
// which function they called.
TEST(VerseTypes, FirstRequestDecidesClassOrEnum) {
    TypeTable table;
    Type* a = table.ClassNamed("A");
    EXPECT_EQ(table.EnumNamed("A"), a);
    EXPECT_EQ(a->kind, TypeKind::Class);
    Type* e = table.EnumNamed("E");
    EXPECT_EQ(table.ClassNamed("E")->kind, TypeKind::Enum);
    EXPECT_EQ(table.FindByName("E"), e);
}

// Int widens to float, also inside arrays and map values, but never the other way. A class is not
// assignable to its superclass, even with the link set. Unknown, error and null types are accepted
// on either side, which keeps one unresolved type from causing further mismatches.
TEST(VerseTypes, Assignability) {
    TypeTable t;
    Type* point = t.ClassNamed("Point");
    Type* shape = t.ClassNamed("Shape");
    point->superclass = shape;
    struct Case {
        Type* from;
        Type* to;
        bool assignable;
    } cases[] = {
        {t.Int(), t.Float(), true},
        {t.Float(), t.Int(), false},
        {t.ArrayOf(t.Int()), t.ArrayOf(t.Float()), true},
        {t.ArrayOf(t.Float()), t.ArrayOf(t.Int()), false},
        {t.ArrayOf(t.ArrayOf(t.Int())), t.ArrayOf(t.ArrayOf(t.Float())), true},
        {t.ArrayOf(t.Int()), t.Int(), false},
        {t.MapOf(t.String(), t.Int()), t.MapOf(t.String(), t.Float()), true},
        {t.MapOf(t.String(), t.Float()), t.MapOf(t.String(), t.Int()), false},
        {t.MapOf(t.Int(), t.Int()), t.ArrayOf(t.Int()), false},
        {point, shape, false},
        {point, point, true},
        {t.Unknown(), t.Int(), true},
        {t.String(), t.Error(), true},
        {t.ArrayOf(t.Unknown()), t.ArrayOf(t.String()), true},
        {nullptr, t.Int(), true},
        {t.Int(), nullptr, true},
        {t.Void(), t.Void(), true},
        {t.String(), t.Logic(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAssignable(c.from, c.to), c.assignable) << TypeName(c.from) << " -> " << TypeName(c.to);
    }
}

TEST(VerseTypes, FindFieldWalksSuperclassesAndStopsOnCycles) {
    TypeTable t;
    Type* base = t.ClassNamed("Base");
    Type* derived = t.ClassNamed("Derived");
    base->fields.push_back({"x", t.Int()});
    derived->fields.push_back({"y", t.Float()});
    derived->fields.push_back({"x", t.String()});
    derived->superclass = base;
    ASSERT_NE(FindField(derived, "x"), nullptr);
    EXPECT_EQ(FindField(derived, "x")->type, t.String());
    // Added after the classes were linked: lookup follows the superclass pointer at the time of
    // the call, so derived sees the new field without being updated.
    base->fields.push_back({"z", t.Logic()});
    EXPECT_EQ(FindField(derived, "z")->type, t.Logic());
    EXPECT_EQ(FindField(t.Int(), "x"), nullptr);
    // The name has to be one that neither class holds, since only a failed search goes all the way
    // round the loop and shows that it ends.
    base->superclass = derived;  // a loop made by hand
    EXPECT_EQ(FindField(derived, "missing"), nullptr);
}

struct ResolveCase {
    const char* text;
    const char* printed;
    const char* diagnostics;
};

TEST(VerseTypes, ResolveWrittenTypes) {
    // Leaving out an element, key or value type is no error and gives "?". Only leading brackets
    // form arrays and maps, so "int[]" is looked up as one name and fails. In "[Foo]Bar" the value
    // type is resolved before the key, hence Bar is reported first.
    const ResolveCase cases[] = {
        {"", "?", ""},
        {"[]", "[]?", ""},
        {"[int]", "[int]?", ""},
        {"[[]int]string", "[[]int]string", ""},
        {"[][]int", "[][]int", ""},
        {"[string][]float", "[string][]float", ""},
        {"[int", "<error>", "[2:3] malformed array/map type '[int'\n"},
        {"int[]", "<error>", "[2:3] unknown type 'int[]'\n"},
        {"?", "<error>", "[2:3] unknown type '?'\n"},
        {"Int", "<error>", "[2:3] unknown type 'Int'\n"},
        {"[Foo]Bar", "[<error>]<error>", "[2:3] unknown type 'Bar'\n[2:3] unknown type 'Foo'\n"},
    };
    for (const ResolveCase& c : cases) {
        // A fresh table and checker for each row keep names and messages of one row out of the
        // next.
        TypeTable table;
        TypeChecker checker(table, nullptr);
        EXPECT_EQ(TypeName(checker.ResolveType(c.text, SourcePos{2, 3})), c.printed) << c.text;
        EXPECT_EQ(Texts(checker.Reported()), c.diagnostics) << c.text;
        EXPECT_EQ(Texts(checker.Check({})), "") << "Check starts afresh";
    }
}

}  // namespace
}  // namespace zorv::verse
