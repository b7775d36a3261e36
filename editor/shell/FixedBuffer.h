#pragma once
// The editor's text fields are fixed NUL-terminated character buffers; every
// text put into one goes through here, so each is cut the same way.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorv::editor {

// Copies `text` up to its first NUL, at most size - 1 bytes (a cut may split a
// UTF-8 character), zeroes the rest and always ends the buffer with a NUL.
void CopyToFixedBuffer(char* buffer, std::size_t size, std::string_view text);

template <std::size_t N>
void CopyToFixedBuffer(std::array<char, N>& buffer, std::string_view text) {
    CopyToFixedBuffer(buffer.data(), N, text);
}

template <std::size_t N>
void CopyToFixedBuffer(char (&buffer)[N], std::string_view text) {
    CopyToFixedBuffer(buffer, N, text);
}

// The buffer's text up to its first NUL (or all of it without one).
std::string FixedBufferText(const char* buffer, std::size_t size);

template <std::size_t N>
std::string FixedBufferText(const std::array<char, N>& buffer) {
    return FixedBufferText(buffer.data(), N);
}

}  // namespace zorv::editor
