// Camera bookmarks (camera_bookmarks.json): whatever the reader keeps of a
// document, written back it reads again to the same bookmarks.
#include <string_view>

#include "editor/shell/viewport/CameraBookmarks.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::editor::CameraBookmarks bookmarks("unused.json");
    if (!bookmarks.ReadDocument(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string written = bookmarks.WriteDocument();
    zorv::editor::CameraBookmarks again("unused.json");
    if (!again.ReadDocument(written)) zorv::fuzz::Broken("camera bookmarks written back do not read");
    if (again.WriteDocument() != written) zorv::fuzz::Broken("camera bookmarks written back read differently");
    return 0;
}
