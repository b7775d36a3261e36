#pragma once
// The Recycle Bin, as the freedesktop.org Trash: the item moves into
// Trash/files/ and a Trash/info/<name>.trashinfo records where it came from,
// so desktop file managers can restore it.

#include <string>

namespace zorv::platform {

bool CanMoveToRecycleBin();
// Moves a file, link or folder (with everything in it) to the Trash of its
// file system: the home Trash when it lives on the same device, else the
// top folder's .Trash/<uid> or .Trash-<uid>. Nothing is copied across devices.
bool MoveToRecycleBin(const std::string& path);

}  // namespace zorv::platform
