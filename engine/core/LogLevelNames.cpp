/*
 * Masks a level to its low byte before the table lookup: 0x103 becomes 3, "WARN".
 */
#include "core/LogLevelNames.h"

namespace zorv::core {

const char* LogLevelShortName(uint32_t level) {
    static constexpr const char* kNames[6] = {"VERB", "DBG", "INFO", "WARN", "ERR", "FATAL"};
    const uint8_t low = static_cast<uint8_t>(level & 0xFFu);
    return low < 6 ? kNames[low] : "?";
}

}  // namespace zorv::core
