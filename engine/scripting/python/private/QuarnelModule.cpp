/*
 * Builds the Python module `quarnel`, through which scripts log, use small math types and work on
 * the engine's world. The world is one process-wide pointer that PythonEngine sets and clears; the
 * Python World object carries no pointer of its own, so each of its methods looks the pointer up
 * again when called. C++ exceptions thrown in a binding reach the script as Python exceptions.
 * InitQuarnelModule has to be in the interpreter's table of built-ins before the interpreter
 * starts, and it runs when a script first imports the module.
 */
#include "scripting/python/private/QuarnelModule.h"

#include <sstream>
#include <string>

#include <pybind11/operators.h>
#include <pybind11/pybind11.h>

#include "core/Log.h"
#include "world/ContentSpawnLedger.h"
#include "world/Transform.h"
#include "world/World.h"

namespace py = pybind11;

namespace zorv::scripting {

// A handle with no state: every call finds the world bound at that moment.
struct WorldHandle {};

// Returns a reference so that callers can assign through it, as PythonEngine::SetWorld does, and
// null means unbound. The static has no lock of its own.
core::World*& BoundWorld() {
    static core::World* world = nullptr;
    return world;
}

namespace {

// A handle can outlive the binding, since HandOverShutdown and Shutdown reset the pointer to null.
// A script still holding one then gets a RuntimeError instead of a null dereference.
core::World& RequireBoundWorld() {
    core::World* world = BoundWorld();
    if (!world) throw std::runtime_error("quarnel: no World bound \xe2\x80\x94 PythonEngine::SetWorld(world) was never called.");
    return *world;
}

// Guards component access: scripts can keep an EntityID after its entity is gone, or build one
// from arbitrary numbers. Python sees a ValueError.
EntityID RequireAlive(core::World& world, EntityID entity) {
    if (!world.IsAlive(entity)) throw py::value_error("quarnel: the entity is not alive");
    return entity;
}

// Stream formatting keeps up to six significant digits and drops trailing zeros: 0.1 prints as
// 0.1, where std::to_string would give 0.100000.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void Log(const std::string& message, const std::string& level) {
    // Level names are matched exactly and in lower case; an unknown one such as "WARN" stays at
    // Info and raises nothing.
    core::LogLevel logLevel = core::LogLevel::Info;
    if (level == "verbose") logLevel = core::LogLevel::Verbose;
    if (level == "debug") logLevel = core::LogLevel::Debug;
    if (level == "warn") logLevel = core::LogLevel::Warning;
    if (level == "error") logLevel = core::LogLevel::Error;
    core::Log<"Scripting">(logLevel, "{}", message);
}

void Define(py::module_& m) {
    m.doc() = "ZorvEngine \xe2\x80\x94 embedded Python bindings (Pyt2: log + math).";
    m.def("log", &Log, py::arg("message"), py::arg("level") = "info",
          "Route a string through the engine's logging system (Scripting category).");

    // Registered ahead of Transform, so that the signatures pybind11 generates for its fields can
    // show the Python names.
    py::class_<glm::vec3>(m, "Vec3")
        .def(py::init([] { return glm::vec3(0.0f); }))
        .def(py::init([](float x, float y, float z) { return glm::vec3(x, y, z); }), py::arg("x"), py::arg("y"),
             py::arg("z"))
        .def_readwrite("x", &glm::vec3::x)
        .def_readwrite("y", &glm::vec3::y)
        .def_readwrite("z", &glm::vec3::z)
        .def("__repr__", [](const glm::vec3& v) {
            return "Vec3(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
        });

    // The constructor takes w first, and the printed text uses the same order.
    py::class_<glm::quat>(m, "Quat")
        .def(py::init([] { return glm::quat(0.0f, 0.0f, 0.0f, 0.0f); }))
        .def(py::init([](float w, float x, float y, float z) { return glm::quat(w, x, y, z); }), py::arg("w"),
             py::arg("x"), py::arg("y"), py::arg("z"))
        .def_readwrite("w", &glm::quat::w)
        .def_readwrite("x", &glm::quat::x)
        .def_readwrite("y", &glm::quat::y)
        .def_readwrite("z", &glm::quat::z)
        .def("__repr__", [](const glm::quat& q) {
            return "Quat(w=" + Number(q.w) + ", x=" + Number(q.x) + ", y=" + Number(q.y) + ", z=" + Number(q.z) + ")";
        });

    // Reading a field gives a reference into the owning object, so t.position.x = 1 changes t
    // itself. That concerns the Python object; add_transform is what passes a Transform to the
    // world.
    py::class_<Transform>(m, "Transform")
        .def(py::init<>())
        .def_readwrite("position", &Transform::position)
        .def_readwrite("rotation", &Transform::rotation)
        .def_readwrite("scale", &Transform::scale)
        .def("__repr__", [](const Transform& t) {
            return "Transform(pos=(" + Number(t.position.x) + ", " + Number(t.position.y) + ", " + Number(t.position.z) +
                   "), scale=(" + Number(t.scale.x) + ", " + Number(t.scale.y) + ", " + Number(t.scale.z) + "))";
        });

    // Any index and generation can be paired from Python, so holding an EntityID proves nothing
    // about the world; the World methods test IsAlive for that reason.
    py::class_<EntityID>(m, "EntityID")
        .def(py::init<>())
        .def(py::init<uint32_t, uint32_t>(), py::arg("index"), py::arg("generation"))
        .def_readwrite("index", &EntityID::index)
        .def_readwrite("generation", &EntityID::generation)
        .def("is_valid", &EntityID::IsValid)
        .def("__eq__", [](EntityID a, EntityID b) { return a == b; })
        .def("__ne__", [](EntityID a, EntityID b) { return a != b; })
        .def("__repr__", [](EntityID e) {
            return "EntityID(index=" + std::to_string(e.index) + ", generation=" + std::to_string(e.generation) + ")";
        });

    py::class_<WorldHandle>(m, "World")
        .def("create_entity",
             [](WorldHandle&) {
                 // Counted against the run's bounds, as every host's spawns are; the refusal is logged.
                 const EntityID e = core::CreateContentEntity(RequireBoundWorld(), "a new entity");
                 // An invalid id becomes an exception, so a script creating entities in a loop
                 // stops at the bound unless it catches the error.
                 if (!e.IsValid()) throw std::runtime_error("quarnel: create_entity was refused by the entity bound");
                 return e;
             })
        .def("destroy_entity",
             [](WorldHandle&, EntityID e) {
                 core::World& world = RequireBoundWorld();
                 // Destroying an entity that is already gone does nothing, so scripts may repeat
                 // the call; add_transform and get_transform raise for a dead one.
                 if (world.IsAlive(e)) world.DestroyEntity(e);
             })
        .def("is_alive", [](WorldHandle&, EntityID e) { return RequireBoundWorld().IsAlive(e); })
        .def("entity_count", [](WorldHandle&) { return RequireBoundWorld().GetEntityCount(); })
        .def("add_transform",
             [](WorldHandle&, EntityID e, const Transform& t) {
                 core::World& world = RequireBoundWorld();
                 RequireAlive(world, e);
                 // An existing Transform is never overwritten here; a second add raises
                 // ValueError.
                 if (world.HasComponent<Transform>(e)) throw py::value_error("quarnel: the entity already has a Transform");
                 world.AddComponent<Transform>(e, t);
             })
        .def("get_transform",
             [](WorldHandle&, EntityID e) {
                 core::World& world = RequireBoundWorld();
                 RequireAlive(world, e);
                 // Checked before the read so that a missing component is a ValueError;
                 // has_transform lets a script ask first.
                 if (!world.HasComponent<Transform>(e)) throw py::value_error("quarnel: the entity has no Transform");
                 return world.GetComponent<Transform>(e);
             })
        .def("has_transform", [](WorldHandle&, EntityID e) {
            core::World& world = RequireBoundWorld();
            // Liveness is tested first and short-circuits, so a dead entity answers False and its
            // components are not looked up.
            return world.IsAlive(e) && world.HasComponent<Transform>(e);
        });

    m.def(
        "world",
        [] {
            // Fails when the handle is requested instead of at its first use. The methods still
            // check for themselves, since the world may be unbound later.
            if (!BoundWorld()) {
                throw std::runtime_error(
                    "quarnel.world(): no World bound \xe2\x80\x94 PythonEngine::SetWorld(world) was never called.");
            }
            return WorldHandle{};
        },
        "Return a handle to the engine's ECS world; raises if no World is bound.");
}

}  // namespace

PyObject* InitQuarnelModule() {
    // Static because the module object keeps pointing at its definition for as long as it exists.
    static PyModuleDef definition{};
    // CPython calls this function as C code, which no C++ exception may cross. A failure becomes a
    // pending Python error plus a null return, which makes the import raise.
    try {
        py::module_ m = py::module_::create_extension_module("quarnel", "ZorvEngine bindings (Pyt2: log + math).",
                                                             &definition);
        Define(m);
        // Hands the reference over to the interpreter; otherwise the wrapper's destructor would
        // drop it on return.
        return m.release().ptr();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
        return nullptr;
    }
}

}  // namespace zorv::scripting
