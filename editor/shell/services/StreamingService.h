#pragma once
// World and texture streaming as the streaming windows see them: the world
// streamer's state, the project's settings applied to it, and the texture
// streamer; asked on each use, as streaming starts after the editor.

namespace zorv::rhi {
class TextureStreamer;
}

namespace zorv::editor {

struct WorldStreamingStatus;

class StreamingService {
public:
    virtual ~StreamingService() = default;
    virtual WorldStreamingStatus WorldStatus() = 0;
    // The open project's world streaming settings reach the running streamer.
    virtual void ApplyWorldStreaming() = 0;
    // Null while textures are not streamed (no streamer, or no renderer to stream to).
    virtual rhi::TextureStreamer* TextureStreamer() = 0;
};

}  // namespace zorv::editor
