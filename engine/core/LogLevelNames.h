#pragma once
// Short level names the log views print ("VERB" ... "FATAL"); a constant
// text for every value, so a stray byte never fails a view.

#include <cstdint>

namespace zorv::core {

// Only the low byte counts: 0 "VERB", 1 "DBG", 2 "INFO", 3 "WARN", 4 "ERR", 5 "FATAL", else "?".
const char* LogLevelShortName(uint32_t level);

}  // namespace zorv::core
