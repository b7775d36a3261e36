#pragma once
// A file the program keeps by itself (settings, layouts, lists, records) that is
// there but does not read whole: what it holds is moved out of the way of the
// program's next write, never written over.

#include <string>
#include <string_view>

namespace zorv::core {

// Moves the regular file at `path`, which did not read whole for `cause`, aside
// as platform::KeepDamagedFile names it ("<stem>.damaged<.ext>", then "-2", ...)
// with one warning: "<what> <path> does not read whole (<cause>); kept as <name>,
// the defaults are used". False, after a warning that it will not be written,
// when it cannot be moved (every name taken, a read-only folder) or is no
// regular file: the caller then writes nothing there.
bool SetDamagedFileAside(std::string_view what, const std::string& path, std::string_view cause);

}  // namespace zorv::core
