#include "asset/DlcMountManager.h"

#include <algorithm>

namespace zorv::asset {

const char* DeltaMountStateName(std::uint8_t value) {
    switch (value) {
        case 0: return "DeltaMounted";
        case 1: return "DeltaUnmounted";
        case 2: return "DeltaSwapped";
        default: return "?";
    }
}

bool DlcMountManager::Mount(std::string label, DeltaPak pak) {
    if (!m_overlay || label.empty() || IndexOf(label) >= 0) return false;
    m_mounted.push_back({label, 1});
    m_paks.push_back(pak);
    m_overlay->PushLayer(label, std::move(pak));
    Notify({DeltaMountState::DeltaMounted, std::move(label), static_cast<std::int32_t>(Count()) - 1, 1});
    return true;
}

bool DlcMountManager::Unmount(std::string_view label) {
    std::int32_t i = m_overlay ? IndexOf(label) : -1;
    if (i < 0) return false;
    Record removed = m_mounted[static_cast<std::size_t>(i)];
    m_mounted.erase(m_mounted.begin() + i);
    m_paks.erase(m_paks.begin() + i);
    RebuildLayers();
    Notify({DeltaMountState::DeltaUnmounted, std::move(removed.label), i, removed.revision});
    return true;
}

bool DlcMountManager::Swap(std::string_view label, DeltaPak pak) {
    std::int32_t i = m_overlay ? IndexOf(label) : -1;
    if (i < 0) return false;
    auto index = static_cast<std::size_t>(i);
    m_paks[index] = std::move(pak);
    std::int32_t revision = ++m_mounted[index].revision;
    RebuildLayers();
    Notify({DeltaMountState::DeltaSwapped, m_mounted[index].label, i, revision});
    return true;
}

std::int32_t DlcMountManager::Subscribe(Listener callback) {
    std::int32_t id = m_nextListenerId++;
    m_listeners.push_back({id, std::move(callback)});
    return id;
}

void DlcMountManager::Unsubscribe(std::int32_t id) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(), [&](const ListenerRecord& l) { return l.id == id; });
    if (it != m_listeners.end()) m_listeners.erase(it);
}

std::int32_t DlcMountManager::IndexOf(std::string_view label) const {
    for (std::size_t i = 0; i < m_mounted.size(); ++i)
        if (m_mounted[i].label == label) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t DlcMountManager::RevisionOf(std::string_view label) const {
    std::int32_t i = IndexOf(label);
    return i < 0 ? 0 : m_mounted[static_cast<std::size_t>(i)].revision;
}

std::vector<std::string> DlcMountManager::ListLabels() const {
    std::vector<std::string> labels;
    labels.reserve(m_mounted.size());
    for (const Record& r : m_mounted) labels.push_back(r.label);
    return labels;
}

void DlcMountManager::Shutdown() {
    if (m_overlay)
        while (m_overlay->LayerCount() > 0) m_overlay->PopLayer();
    m_mounted.clear();
    m_paks.clear();
    m_listeners.clear();
}

void DlcMountManager::RebuildLayers() {
    while (m_overlay->LayerCount() > 0) m_overlay->PopLayer();
    for (std::size_t i = 0; i < m_mounted.size(); ++i) m_overlay->PushLayer(m_mounted[i].label, m_paks[i]);
}

void DlcMountManager::Notify(const DeltaMountEvent& event) {
    std::vector<ListenerRecord> listeners = m_listeners;
    for (const ListenerRecord& l : listeners)
        if (l.callback) l.callback(event);
}

}  // namespace zorv::asset
