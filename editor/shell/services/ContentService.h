#pragma once
// The engine's mounted downloadable content, which the DLC window lists and
// mounts into; asked on each use.

namespace zorv::asset {
class DlcMountManager;
}

namespace zorv::editor {

class ContentService {
public:
    virtual ~ContentService() = default;
    // Null while the content module has none.
    virtual asset::DlcMountManager* DlcMounts() = 0;
};

}  // namespace zorv::editor
