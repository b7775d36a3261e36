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

// Empty when `text` fits a buffer of `size` whole; otherwise why a copy would
// cut it ("is longer than 47 bytes", "holds a NUL character"). A reader checks
// this first, so a document is refused rather than saved back shorter.
std::string FixedBufferMisfit(std::size_t size, std::string_view text);

template <std::size_t N>
std::string FixedBufferMisfit(const std::array<char, N>&, std::string_view text) {
    return FixedBufferMisfit(N, text);
}

template <std::size_t N>
std::string FixedBufferMisfit(const char (&)[N], std::string_view text) {
    return FixedBufferMisfit(N, text);
}

// The buffer's text up to its first NUL (or all of it without one).
std::string FixedBufferText(const char* buffer, std::size_t size);

template <std::size_t N>
std::string FixedBufferText(const std::array<char, N>& buffer) {
    return FixedBufferText(buffer.data(), N);
}

}  // namespace zorv::editor
