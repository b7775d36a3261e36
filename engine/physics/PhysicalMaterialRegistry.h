#pragma once
// Process-wide cache of physical materials by path: each file is read once
// through the virtual file system, failures are remembered, and the editor's
// stored materials take precedence. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "physics/PhysicalMaterial.h"

namespace zorv {
struct RigidBodyComponent;
}

namespace zorv::physics {

class PhysicalMaterialRegistry {
public:
    static PhysicalMaterialRegistry& Instance();

    // The stored material, loading the file on first use; null when it cannot be had.
    // Bodies name the path, so with a project open it must stay inside it.
    // The pointer stays valid until Forget of the path.
    const PhysicalMaterial* Load(std::string_view path);
    const PhysicalMaterial* Find(std::string_view path) const;
    void Store(std::string_view path, const PhysicalMaterial& material);
    // Copies a stored material's friction (both fields) and restitution into the body; never loads.
    void Apply(std::string_view path, RigidBodyComponent& body) const;
    void Forget(std::string_view path);
    size_t Count() const { return m_loaded.size(); }

private:
    std::unordered_map<std::string, PhysicalMaterial> m_loaded;
    std::unordered_map<std::string, bool> m_failed;
};

}  // namespace zorv::physics
