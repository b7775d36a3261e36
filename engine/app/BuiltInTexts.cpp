/*
 * Holds the engine's licence and its third-party notices as constants in the program and hands
 * them out as views, so both can be shown or written without reading a file.
 */
#include "app/BuiltInTexts.h"

namespace zorv::app {
namespace {

// A raw literal: quotes, line breaks and backslashes stand as typed, and the text starts at the
// "#" straight after the opening bracket. A closing bracket followed by a double quote would end
// it early, so that pair must not occur in the text. A code comment placed inside would become
// part of the licence.
constexpr std::string_view kLicence = R"(# ZorvEngine licence

Copyright (c) the ZorvEngine authors.

Permission is hereby granted, free of charge, to any person obtaining a copy of
this software and associated documentation files (the "Software"), to deal in
the Software without restriction, including without limitation the rights to
use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of
the Software, and to permit persons to whom the Software is furnished to do so,
subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS
FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR
COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER
IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.

Games made with ZorvEngine may be distributed under terms of their makers'
choosing, provided this licence and the third-party notices shipped beside the
game stay with it.
)";

// The tables are grouped by where a component is used: in each build, in the editor, or in tests
// that do not ship. The opening sentence names ZORVENGINE_LICENSE.md, so a change to that file's
// name has to be made here as well. The rows are plain text, so a component added or dropped needs
// its row edited by hand.
constexpr std::string_view kNotices = R"(# Third-party notices

The packager stages this file and ZORVENGINE_LICENSE.md beside every packaged
game. ZorvEngine is built with the open-source components below; each is used
under the licence named, whose full text comes with the component's Debian
package (/usr/share/doc/<package>/copyright).

## Runtime of every build

| Component | Licence | Use |
|---|---|---|
| SDL 3 | zlib | windows, input, audio devices |
| Vulkan loader | Apache-2.0 | graphics device access |
| spdlog | MIT | logging |
| {fmt} | MIT | text formatting |
| GLM | MIT | vector and matrix maths |
| nlohmann/json | MIT | JSON documents |
| LuaJIT | MIT | Lua scripting |
| Opus | BSD-3-Clause | voice codec |
| stb (stb_image, stb_image_write, stb_truetype) | MIT or public domain | images and fonts |
| LZ4 | BSD-2-Clause | pak compression |
| libsodium | ISC | hashing and transport encryption |
| OpenSSL (libcrypto) | Apache-2.0 | SHA-256 and TLS |
| cpp-httplib | MIT | HTTP client and health endpoint |
| Brotli | MIT | HTTP compression |
| Bullet Physics | zlib | physics |
| Assimp | BSD-3-Clause | model import |
| miniaudio | MIT-0 or public domain | audio mixing |
| astcenc | Apache-2.0 | ASTC texture encoding |

BC7 and ETC2 textures are encoded by ZorvEngine's own encoders.

## Editor

| Component | Licence | Use |
|---|---|---|
| Python (CPython) | PSF-2.0 | editor scripting |
| pybind11 | BSD-3-Clause | Python bindings |

## Tests and benchmarks (not shipped)

| Component | Licence | Use |
|---|---|---|
| GoogleTest | BSD-3-Clause | tests |
| Google Benchmark | Apache-2.0 | benchmarks |
| oneTBB | Apache-2.0 | benchmark baseline |
| ENet | MIT | benchmark baseline |
| Mesa (lavapipe) | MIT | software Vulkan device for tests |
| Pillow | HPND | independent texture reader in tests |

## Fonts

| Component | Licence | Use |
|---|---|---|
| DejaVu Sans | Bitstream Vera and public domain | user interface text |
)";

}  // namespace

// The view points at static storage, so it stays valid for the whole run and the caller frees
// nothing.
std::string_view GetEngineLicenseText() { return kLicence; }
std::string_view GetNoticesText() { return kNotices; }

}  // namespace zorv::app
