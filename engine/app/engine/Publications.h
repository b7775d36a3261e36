#pragma once
// What the modules publish for each other: at most one object of a type, read
// through the getter its module gave as it joined, so a reader names only that
// type and never the module that owns it. Null when no module publishes one.

#include <cstdint>
#include <functional>
#include <vector>

namespace zorv::app {

class EngineModule;

// A small index per published type, for the engine's typed lookup.
uint32_t NextPublishedTypeIndex();
template <class T>
uint32_t PublishedTypeIndex() {
    static const uint32_t index = NextPublishedTypeIndex();
    return index;
}

class Publications {
public:
    // `get` answers the object while `owner` is in the engine's list; it may answer null (not made yet, stopped).
    template <class T>
    void Publish(const EngineModule& owner, std::function<T*()> get) {
        Add(PublishedTypeIndex<T>(), owner, [get = std::move(get)]() -> void* { return get(); });
    }
    // The first non-null answer of the type's publishers, in the order they joined.
    template <class T>
    T* Find() const {
        return static_cast<T*>(Find(PublishedTypeIndex<T>()));
    }
    // The module left the list: what it published goes with it.
    void Withdraw(const EngineModule& owner);

private:
    struct Entry {
        const EngineModule* owner;
        std::function<void*()> get;
    };
    void Add(uint32_t type, const EngineModule& owner, std::function<void*()> get);
    void* Find(uint32_t type) const;

    std::vector<std::vector<Entry>> m_byType;  // by PublishedTypeIndex
};

// The view of Publications a module publishes through: its own name on each entry.
class ModulePublisher {
public:
    ModulePublisher(Publications& publications, const EngineModule& owner) : m_publications(publications), m_owner(owner) {}
    template <class T>
    void Publish(std::function<T*()> get) {
        m_publications.Publish<T>(m_owner, std::move(get));
    }

private:
    Publications& m_publications;
    const EngineModule& m_owner;
};

}  // namespace zorv::app
