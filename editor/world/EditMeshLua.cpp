/*
 * Wraps EditableMesh for Lua as a userdata holding one owning pointer. Primitives build a mesh and
 * pass it to PushEditMesh; methods fetch it back through GetEditMeshArg, read their arguments from
 * the stack and call the mesh; the collector's __gc call deletes it. RegisterEditMeshLua must run
 * on a state before scripts use any of this, since it creates the metatable that identifies the
 * handles and the global table that makes them. Both are put behind read-only proxies.
 */
#include "editor/world/EditMeshLua.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "editor/world/EditMeshPlacement.h"
#include "editor/world/EditableMesh.h"

namespace zorv::geometry {

namespace {

constexpr const char* kMeta = "zorv.geometry.editmesh";

struct Handle {
    EditableMesh* mesh;
};

EditableMesh& GetEditMeshArg(lua_State* L, int index) {
    auto* handle = static_cast<Handle*>(luaL_checkudata(L, index, kMeta));
    // The pointer is null once Collect has run on the handle, so using it afterwards raises a Lua
    // error instead of reading a deleted mesh.
    if (!handle->mesh) luaL_error(L, "invalid EditableMesh handle");
    return *handle->mesh;
}

int PushEditMesh(lua_State* L, EditableMesh&& mesh) {
    auto* handle = static_cast<Handle*>(lua_newuserdata(L, sizeof(Handle)));
    // The pointer is nulled before the metatable is attached, because from then on the collector
    // may call Collect on this handle. If the allocation fails, Collect finds null and deletes
    // nothing.
    handle->mesh = nullptr;
    luaL_getmetatable(L, kMeta);
    lua_setmetatable(L, -2);
    handle->mesh = new (std::nothrow) EditableMesh(std::move(mesh));
    if (!handle->mesh) return luaL_error(L, "out of memory for an EditableMesh");
    return 1;
}

// A count argument: a Lua error below zero, lowered to `maximum` above it.
uint32_t CheckCount(lua_State* L, int index, uint32_t maximum) {
    const lua_Number n = luaL_checknumber(L, index);
    // Written as a negated comparison so that NaN is refused along with negative numbers. The
    // upper bound is tested before the cast, which keeps huge values out of it; 2.7 becomes 2.
    if (!(n >= 0)) luaL_argerror(L, index, "must be 0 or more");
    return n >= lua_Number(maximum) ? maximum : static_cast<uint32_t>(n);
}

IndexSet CheckIndexList(lua_State* L, int index) {
    IndexSet set;
    // Anything but a table counts as an empty list rather than an error.
    if (!lua_istable(L, index)) return set;
    const size_t length = lua_objlen(L, index);
    // More entries than any mesh holds only repeat indices it ignores.
    const size_t bounded = std::min<size_t>(length, kMaxEditableFaces);
    for (size_t i = 1; i <= bounded; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        if (lua_isnumber(L, -1)) {
            const lua_Number n = lua_tonumber(L, -1);
            // The range test comes before the conversion, and NaN fails it. Entries outside it are
            // dropped silently, as are those that are not numbers; a numeric string such as "3" is
            // accepted. The values are zero-based mesh indices, although the list's own positions
            // start at 1.
            if (n >= 0 && n <= 4294967295.0) set.insert(static_cast<uint32_t>(lua_tointeger(L, -1)));
        }
        lua_pop(L, 1);
    }
    return set;
}

IndexSet AllVertices(const EditableMesh& mesh) {
    IndexSet set;
    set.reserve(mesh.VertexCount());
    for (uint32_t i = 0; i < mesh.VertexCount(); ++i) set.insert(i);
    return set;
}

float OptNumber(lua_State* L, int index, float fallback) { return static_cast<float>(luaL_optnumber(L, index, fallback)); }

int Box(lua_State* L) {
    return PushEditMesh(L, EditableMesh::Box(float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)),
                                             float(luaL_checknumber(L, 3))));
}

int Plane(lua_State* L) {
    const float width = float(luaL_checknumber(L, 1)), depth = float(luaL_checknumber(L, 2));
    const int args = lua_gettop(L);
    // Only a missing argument gives one segment; an explicit nil counts as passed and fails the
    // number check.
    const uint32_t sx = args >= 3 ? CheckCount(L, 3, kMaxPlaneSegments) : 1;
    const uint32_t sz = args >= 4 ? CheckCount(L, 4, kMaxPlaneSegments) : 1;
    return PushEditMesh(L, EditableMesh::Plane(width, depth, sx, sz));
}

int Sphere(lua_State* L) {
    return PushEditMesh(L, EditableMesh::Sphere(float(luaL_checknumber(L, 1)), CheckCount(L, 2, kMaxSphereRings)));
}

int Cylinder(lua_State* L) {
    // Caps are on when the argument is left out, but an explicit nil turns them off just as false
    // does.
    const bool caps = lua_gettop(L) >= 4 ? lua_toboolean(L, 4) != 0 : true;
    return PushEditMesh(L, EditableMesh::Cylinder(float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)),
                                                  CheckCount(L, 3, kMaxCylinderSegments), caps));
}

int VertexCount(lua_State* L) {
    lua_pushinteger(L, GetEditMeshArg(L, 1).VertexCount());
    return 1;
}

int FaceCount(lua_State* L) {
    lua_pushinteger(L, GetEditMeshArg(L, 1).FaceCount());
    return 1;
}

int TranslateAll(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    const float dx = float(luaL_checknumber(L, 2)), dy = float(luaL_checknumber(L, 3)), dz = float(luaL_checknumber(L, 4));
    lua_pushinteger(L, mesh.TranslateVertices(AllVertices(mesh), dx, dy, dz));
    return 1;
}

int TranslateVerts(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    const IndexSet set = CheckIndexList(L, 2);
    const float dx = float(luaL_checknumber(L, 3)), dy = float(luaL_checknumber(L, 4)), dz = float(luaL_checknumber(L, 5));
    lua_pushinteger(L, mesh.TranslateVertices(set, dx, dy, dz));
    return 1;
}

int FlipNormals(lua_State* L) {
    GetEditMeshArg(L, 1).FlipFaces({});
    return 0;
}

int FlipFaces(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    const IndexSet set = CheckIndexList(L, 2);
    // FlipNormals passes an empty set to flip the whole mesh, so an empty or unusable list has to
    // stop here or it would flip everything.
    if (!set.empty()) mesh.FlipFaces(set);
    return 0;
}

// `first` is the stack index of the weight, with the iteration count right after it: 2 and 3 for
// smoothAll, 3 and 4 for smoothVerts, whose list comes first. An iteration count of 20 is lowered
// to 16.
int Smooth(lua_State* L, EditableMesh& mesh, const IndexSet& set, int first) {
    const float weight = OptNumber(L, first, 0.5f);
    const uint32_t iterations =
        lua_isnoneornil(L, first + 1) ? 1u : CheckCount(L, first + 1, static_cast<uint32_t>(kMaxLuaSmoothIterations));
    mesh.SmoothVertices(set, weight, iterations);
    return 0;
}

int SmoothAll(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    return Smooth(L, mesh, AllVertices(mesh), 2);
}

int SmoothVerts(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    return Smooth(L, mesh, CheckIndexList(L, 2), 3);
}

int SubdivideFaces(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    mesh.SubdivideFaces(CheckIndexList(L, 2));
    return 0;
}

int ExtrudeFaces(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    const IndexSet set = CheckIndexList(L, 2);
    const std::vector<uint32_t> created = mesh.ExtrudeFaces(set, float(luaL_checknumber(L, 3)));
    lua_createtable(L, static_cast<int>(created.size()), 0);
    for (size_t i = 0; i < created.size(); ++i) {
        lua_pushinteger(L, created[i]);
        // Lua positions start at 1, while the stored values stay the mesh's own indices and can be
        // passed back to a method that takes a list.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int Append(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    mesh.Append(GetEditMeshArg(L, 2));
    return 0;
}

int PaintVertexColor(lua_State* L) {
    EditableMesh& mesh = GetEditMeshArg(L, 1);
    float v[8];
    // Stack slots 2 to 9 are required numbers; slot 10 is optional and defaults to 1.
    for (int i = 0; i < 8; ++i) v[i] = float(luaL_checknumber(L, i + 2));
    lua_pushinteger(L, mesh.PaintVertexColor(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], OptNumber(L, 10, 1.0f)));
    return 1;
}

int AssignToEntity(lua_State* L) {
    const std::optional<PlacedEditMesh> placed = PlaceEditableMesh(GetEditMeshArg(L, 1));
    if (!placed) {
        // The script gets nil when there is no world or the upload failed, so it can test the
        // result.
        lua_pushnil(L);
    } else {
        lua_pushinteger(L, placed->entityIndex);
    }
    return 1;
}

int ReadOnly(lua_State* L) { return luaL_error(L, "geometry is read-only"); }
int ReadOnlyMeta(lua_State* L) { return luaL_error(L, "the EditableMesh metatable is read-only"); }

int Collect(lua_State* L) {
    auto* handle = static_cast<Handle*>(luaL_checkudata(L, 1, kMeta));
    delete handle->mesh;
    // Cleared so that a second call deletes nothing and later method calls hit the null check in
    // GetEditMeshArg.
    handle->mesh = nullptr;
    return 0;
}

}  // namespace

void RegisterEditMeshLua(lua_State* L) {
    if (!L) return;
    const luaL_Reg methods[] = {
        {"vertexCount", VertexCount},       {"faceCount", FaceCount},         {"translateAll", TranslateAll},
        {"translateVerts", TranslateVerts}, {"flipNormals", FlipNormals},     {"flipFaces", FlipFaces},
        {"smoothAll", SmoothAll},           {"smoothVerts", SmoothVerts},     {"subdivideFaces", SubdivideFaces},
        {"extrudeFaces", ExtrudeFaces},     {"append", Append},               {"paintVertexColor", PaintVertexColor},
        {"assignToEntity", AssignToEntity}, {"__gc", Collect},                {nullptr, nullptr},
    };
    luaL_newmetatable(L, kMeta);
    // The metatable serves as its own __index, so mesh:vertexCount() finds the methods registered
    // into it below.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    // getmetatable gives scripts a read-only view: a __gc of their own would
    // run with the count hook off, unbounded, wherever the collector happens to run.
    lua_newtable(L);  // the view
    lua_newtable(L);  // its metatable
    // The stack holds the handle metatable, the view and the view's metatable, so -3 is the handle
    // metatable: reads through the view reach it, while assignments hit ReadOnlyMeta.
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ReadOnlyMeta);
    lua_setfield(L, -2, "__newindex");
    lua_pushliteral(L, "locked");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    // getmetatable on a handle now returns the view. luaL_checkudata compares the real metatable
    // and is not affected by this field.
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);

    const luaL_Reg functions[] = {
        {"box", Box},
        {"plane", Plane},
        {"sphere", Sphere},
        {"cylinder", Cylinder},
        {"vertexCount", VertexCount},
        {"faceCount", FaceCount},
        {"assignToEntity", AssignToEntity},
        {nullptr, nullptr},
    };
    // Scripts share the table: they see it through a read-only proxy, so none can change it for the others.
    lua_newtable(L);  // the proxy
    // The proxy itself must stay empty: Lua consults __newindex only for keys a table lacks, so a
    // function stored directly in it could be overwritten by plain assignment.
    lua_newtable(L);  // its metatable
    lua_newtable(L);  // the functions
    luaL_register(L, nullptr, functions);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ReadOnly);
    lua_setfield(L, -2, "__newindex");
    // getmetatable(geometry) returns this string, and setmetatable on the proxy raises an error
    // while the field is present.
    lua_pushliteral(L, "locked");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "geometry");
}

}  // namespace zorv::geometry
