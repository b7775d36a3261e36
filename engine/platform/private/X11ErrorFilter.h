#pragma once

namespace zorv::platform::detail {

// SDL sends X events to windows that can be gone by the time the server runs
// the request: its wait wakeup goes out on a second connection, unordered
// against the DestroyWindow on the main one, and clipboard replies go to
// other clients' windows. Xlib's default handler exits the process on the
// BadWindow that follows. Installed before SDL brings up video, the filter
// drops that one error (an event for a window that no longer exists has
// nowhere to go) and hands every other error to the handler it replaced.
// Installs once per process; later calls do nothing.
void InstallX11ErrorFilter();

} // namespace zorv::platform::detail
