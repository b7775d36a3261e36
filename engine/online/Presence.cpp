/*
 * Turns a presence into text and back through one set of names, so both directions agree. Text
 * that matches no name exactly, case included, reads as Offline.
 */
#include "online/IFriendsService.h"

namespace zorv::online {

const char* PresenceToString(Presence presence) {
    switch (presence) {
        case Presence::Online: return "Online";
        case Presence::Away: return "Away";
        case Presence::Busy: return "Busy";
        case Presence::InGame: return "InGame";
        case Presence::Offline: break;
    }
    // Offline and any value outside the enumeration end here.
    return "Offline";
}

Presence PresenceFromString(std::string_view text) {
    for (Presence p : {Presence::Online, Presence::Away, Presence::Busy, Presence::InGame}) {
        if (text == PresenceToString(p)) return p;
    }
    return Presence::Offline;
}

}  // namespace zorv::online
