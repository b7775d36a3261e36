/*
 * Declares the manager that maps labels to delta layers and the event it sends after each change.
 * Mount, Unmount and Swap return false and send nothing when they cannot act, for instance while
 * no overlay is bound. A label identifies at most one mounted delta.
 */
#pragma once
// The mounted DLC and patch deltas, by label in mount order, mirrored into
// the virtual file system's delta layers. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/DeltaOverlay.h"

namespace zorv::asset {

enum class DeltaMountState : std::uint8_t { DeltaMounted = 0, DeltaUnmounted = 1, DeltaSwapped = 2 };

const char* DeltaMountStateName(std::uint8_t value);

struct DlcMountEvent {
    DeltaMountState kind = DeltaMountState::DeltaMounted;
    std::string label;
    // Position in mount order; for an unmount, the one held before removal.
    std::uint32_t index = 0;
    std::uint32_t revision = 0;
};

class DlcMountManager {
public:
    using Listener = std::function<void(const DlcMountEvent&)>;
    // What `IndexOf` gives for a label that is not mounted.
    static constexpr std::uint32_t kNotMounted = 0xFFFFFFFFu;

    DlcMountManager() = default;
    // The overlay is borrowed, not owned, and must outlive its use here, Shutdown included.
    explicit DlcMountManager(DeltaOverlay* overlay) : m_overlay(overlay) {}

    // Only replaces the pointer and moves no layers, so bind before the first Mount.
    void Bind(DeltaOverlay* overlay) { m_overlay = overlay; }
    bool IsBound() const { return m_overlay != nullptr; }

    bool Mount(std::string label, DeltaPak pak);
    bool Unmount(std::string_view label);
    bool Swap(std::string_view label, DeltaPak pak);

    std::uint32_t AddListener(Listener callback);
    void RemoveListener(std::uint32_t id);

    std::uint32_t IndexOf(std::string_view label) const;
    std::uint32_t GetRevision(std::string_view label) const;
    bool IsMounted(std::string_view label) const { return IndexOf(label) != kNotMounted; }
    std::vector<std::string> GetMountedLabels() const;
    std::size_t Count() const { return m_mounted.size(); }

    void Shutdown();

private:
    struct Record {
        std::string label;
        // Counts from 1 per mount; unmounting and mounting again starts over.
        std::uint32_t revision = 1;
    };
    struct ListenerRecord {
        std::uint32_t id;
        Listener callback;
    };

    void RebuildLayers();
    void Notify(const DlcMountEvent& event);

    DeltaOverlay* m_overlay = nullptr;
    std::vector<Record> m_mounted;
    // Parallel to m_mounted: element i of both describes the same delta, so they must grow and
    // shrink together.
    std::vector<DeltaPak> m_paks;
    std::vector<ListenerRecord> m_listeners;
    std::uint32_t m_nextListenerId = 1;
};

}  // namespace zorv::asset
