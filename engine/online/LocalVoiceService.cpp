/*
 * Decides whether voice should be transmitted and keeps a table of peers with two flags each. A
 * peer has to be added before its flags can be set; setting one for an unknown id changes nothing
 * and returns false.
 */
#include "online/LocalVoiceService.h"

#include <algorithm>

namespace zorv::online {

std::unique_ptr<IVoiceService> MakeLocalVoiceService() { return std::make_unique<LocalVoiceService>(); }

bool LocalVoiceService::ShouldTransmit() const {
    // Being disabled or muted wins over the mode, so a held push-to-talk key has no effect while
    // muted.
    if (!m_enabled || m_localMuted) return false;
    if (m_mode == VoiceMode::OpenMic) return true;
    return m_pushToTalkHeld;  // push-to-talk, or any other stored value
}

void LocalVoiceService::AddPeer(std::string_view id) {
    if (id.empty()) return;
    const std::string key(id);
    // Adding a known id again leaves its entry and flags as they are.
    m_peers.try_emplace(key, VoicePeer{key, false, false});
}

void LocalVoiceService::RemovePeer(std::string_view id) { m_peers.erase(std::string(id)); }

std::vector<VoicePeer> LocalVoiceService::GetPeers() const {
    std::vector<VoicePeer> out;
    for (const auto& [id, peer] : m_peers) out.push_back(peer);
    // An unordered map has no fixed order, so the copy is sorted to give callers a repeatable one.
    std::sort(out.begin(), out.end(), [](const VoicePeer& a, const VoicePeer& b) { return a.name < b.name; });
    return out;
}

bool LocalVoiceService::SetPeerFlagA(std::string_view id, bool value) {
    const auto it = m_peers.find(std::string(id));
    if (it == m_peers.end()) return false;
    it->second.flagA = value;
    return true;
}

bool LocalVoiceService::IsPeerFlagA(std::string_view id) const {
    const auto it = m_peers.find(std::string(id));
    // An unknown id reads the same as a cleared flag, and find adds no entry for it as operator[]
    // would.
    return it != m_peers.end() && it->second.flagA;
}

bool LocalVoiceService::SetPeerFlagB(std::string_view id, bool value) {
    const auto it = m_peers.find(std::string(id));
    if (it == m_peers.end()) return false;
    it->second.flagB = value;
    return true;
}

bool LocalVoiceService::IsPeerFlagB(std::string_view id) const {
    const auto it = m_peers.find(std::string(id));
    return it != m_peers.end() && it->second.flagB;
}

}  // namespace zorv::online
