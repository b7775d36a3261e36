#pragma once
// The "Texture Streaming" dock window: the bound texture streamer's
// registered count, its resident bytes against the budget cap with the
// resident textures oldest first, and its pending mip requests; the cap can be
// changed, a batch of requests started at once and the queue emptied.
// Main thread only; the streamer outlives the panel.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class TextureStreamer;
}

namespace zorv::editor {

class TextureStreamingPanel : public EditorPanel {
public:
    static constexpr const char* kUnbound = "(no TextureStreamer bound \xe2\x80\x94 call SetStreamer)";
    static constexpr uint32_t kCapTextBytes = 24;
    // The most requests one "pump" from the console may start.
    static constexpr uint32_t kMaxPumpCount = 4096;

    struct PendingRow {
        int32_t textureId = 0;
        int32_t desiredMip = 0;
        float priority = 0.0f;
        uint64_t sequence = 0;
    };
    struct LruRow {
        int32_t textureId = 0;
        uint64_t bytes = 0;
    };
    struct Snapshot {
        bool bound = false;
        int32_t registeredTextures = 0;
        std::vector<PendingRow> pendingRequests;  // oldest first
        int32_t queued = 0;
        uint64_t residentBytes = 0;
        uint64_t cap = 0;  // 0: unlimited
        std::vector<LruRow> lruRows;  // least recently used first
    };

    std::string_view Name() const override { return "Texture Streaming"; }
    void Start(EditorContext& context) override { m_engine = &context.Engine(); }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    void SetStreamer(rhi::TextureStreamer* streamer) { m_streamer = streamer; }
    // The one set, else the engine's, asked on each use (streaming starts after the editor and stops before it).
    rhi::TextureStreamer* Streamer() const {
        if (m_streamer) return m_streamer;
        return m_engine && m_engine->streaming ? m_engine->streaming->TextureStreamer() : nullptr;
    }
    // The window's body; the world is not used.
    void Draw(core::World& world, ui::Gui& gui);

    Snapshot TakeSnapshot() const;
    // False when unbound; otherwise the budget's cap becomes `bytes` (0: unlimited).
    bool ApplyCap(uint64_t bytes);
    // The read jobs started (not waited for); 0 when unbound.
    uint32_t PumpNow(int32_t count);
    bool ClearQueue();

    // The "Apply cap" reading: leading blanks skipped, base-10 digits up to the first
    // other character; none when no digit came or the number does not fit in 64 bits.
    static std::optional<uint64_t> ParseCapText(std::string_view text);
    // The budget line under "Budget".
    static std::string BudgetLine(const Snapshot& snapshot);

    // "editor.texstream" with its arguments; the reply.
    std::string RunCommand(const std::vector<std::string>& args);

    const char* CapText() const { return m_capText; }
    void SetCapText(std::string_view text);
    int32_t PumpBatch() const { return m_pumpBatch; }

private:
    ConsoleVerbTable CommandTable();
    void DrawBody(ui::Gui& gui);

    rhi::TextureStreamer* m_streamer = nullptr;
    const EditorEngineServices* m_engine = nullptr;
    char m_capText[kCapTextBytes] = "0";
    int32_t m_pumpBatch = 4;
    // A console action opens the section its widgets are in, as a user would have to.
    bool m_openBudget = false;
    bool m_openPending = false;
};

}  // namespace zorv::editor
