#pragma once
// Console-command arguments as numbers: std::stoi / std::stof that answer
// false instead of throwing.

#include <stdexcept>
#include <string>

namespace zorv::rhi::detail {

inline bool ToInt(const std::string& s, int& out) {
    try {
        out = std::stoi(s);
        return true;
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return false;
}

inline bool ToFloat(const std::string& s, float& out) {
    try {
        out = std::stof(s);
        return true;
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return false;
}

}  // namespace zorv::rhi::detail
