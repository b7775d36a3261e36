/*
 * Keeps the list of mounted deltas and makes the overlay's layers match it. Mounting pushes one
 * layer on top; unmounting or swapping changes the list and then rebuilds the whole stack from
 * stored paks. Listeners are told last, so a callback sees the finished state.
 */
#include "asset/DlcMountManager.h"

#include <algorithm>

namespace zorv::asset {

const char* DeltaMountStateName(std::uint8_t value) {
    // The numbers must stay in step with DeltaMountState.
    switch (value) {
        case 0: return "DeltaMounted";
        case 1: return "DeltaUnmounted";
        case 2: return "DeltaSwapped";
        default: return "?";
    }
}

bool DlcMountManager::Mount(std::string label, DeltaPak pak) {
    if (!m_overlay || label.empty() || IsMounted(label)) return false;
    m_mounted.push_back({label, 1});
    // Keeps a copy before the pak is moved into the overlay, because RebuildLayers needs it later.
    m_paks.push_back(pak);
    m_overlay->PushLayer(label, std::move(pak));
    // With two deltas already mounted, the third reports index 2 and revision 1.
    Notify({DeltaMountState::DeltaMounted, std::move(label), static_cast<std::uint32_t>(Count() - 1), 1});
    return true;
}

bool DlcMountManager::Unmount(std::string_view label) {
    const std::uint32_t i = m_overlay ? IndexOf(label) : kNotMounted;
    if (i == kNotMounted) return false;
    // Copied because the erase destroys the record, while the event still needs its label and
    // revision.
    Record removed = m_mounted[i];
    m_mounted.erase(m_mounted.begin() + i);
    m_paks.erase(m_paks.begin() + i);
    RebuildLayers();
    // The index is the position before removal; later deltas have already moved down by one.
    Notify({DeltaMountState::DeltaUnmounted, std::move(removed.label), i, removed.revision});
    return true;
}

bool DlcMountManager::Swap(std::string_view label, DeltaPak pak) {
    const std::uint32_t i = m_overlay ? IndexOf(label) : kNotMounted;
    if (i == kNotMounted) return false;
    // The delta keeps its place in the mount order, and its revision goes from 1 to 2 on the first
    // swap.
    m_paks[i] = std::move(pak);
    const std::uint32_t revision = ++m_mounted[i].revision;
    RebuildLayers();
    Notify({DeltaMountState::DeltaSwapped, m_mounted[i].label, i, revision});
    return true;
}

std::uint32_t DlcMountManager::AddListener(Listener callback) {
    // Ids count upward and are not handed out again after a removal, so an old id cannot hit a
    // newer listener.
    const std::uint32_t id = m_nextListenerId++;
    m_listeners.push_back({id, std::move(callback)});
    return id;
}

void DlcMountManager::RemoveListener(std::uint32_t id) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const ListenerRecord& l) { return l.id == id; });
    if (it != m_listeners.end()) m_listeners.erase(it);
}

std::uint32_t DlcMountManager::IndexOf(std::string_view label) const {
    for (std::size_t i = 0; i < m_mounted.size(); ++i)
        if (m_mounted[i].label == label) return static_cast<std::uint32_t>(i);
    return kNotMounted;
}

std::uint32_t DlcMountManager::GetRevision(std::string_view label) const {
    const std::uint32_t i = IndexOf(label);
    // Zero cannot be confused with a mounted delta, whose revision starts at 1.
    return i == kNotMounted ? 0 : m_mounted[i].revision;
}

std::vector<std::string> DlcMountManager::GetMountedLabels() const {
    std::vector<std::string> labels;
    labels.reserve(m_mounted.size());
    for (const Record& r : m_mounted) labels.push_back(r.label);
    return labels;
}

// Sends no unmount events. The overlay binding and the listener id counter survive, so the manager
// can be used again.
void DlcMountManager::Shutdown() {
    if (m_overlay)
        while (m_overlay->LayerCount() > 0) m_overlay->PopLayer();
    m_mounted.clear();
    m_paks.clear();
    m_listeners.clear();
}

// Expects a non-null overlay, which Unmount and Swap check first. Pushing in list order restores
// the mount order.
void DlcMountManager::RebuildLayers() {
    while (m_overlay->LayerCount() > 0) m_overlay->PopLayer();
    for (std::size_t i = 0; i < m_mounted.size(); ++i) m_overlay->PushLayer(m_mounted[i].label, m_paks[i]);
}

void DlcMountManager::Notify(const DlcMountEvent& event) {
    // Iterates over a copy so that callbacks may add or remove listeners. One removed during the
    // round still gets this event; one added waits for the next.
    std::vector<ListenerRecord> listeners = m_listeners;
    for (const ListenerRecord& l : listeners)
        if (l.callback) l.callback(event);
}

}  // namespace zorv::asset
