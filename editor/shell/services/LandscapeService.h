#pragma once
// The landscape the program shows and collides with: the editor's heightmap
// reaches it as it is edited.

namespace zorv::rhi {
class Heightmap;
}

namespace zorv::editor {

class LandscapeService {
public:
    virtual ~LandscapeService() = default;
    // A copy of `heightmap` is shown; null: no landscape.
    virtual void Publish(const rhi::Heightmap* heightmap) = 0;
};

}  // namespace zorv::editor
