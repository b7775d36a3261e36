/*
 * Shows the texture streamer's memory budget and request queue in a dock window and answers the
 * editor.texstream console command. Both read a snapshot of plain values and act through ApplyCap,
 * PumpNow and ClearQueue, which do nothing when no streamer is bound. The cap, pump and clear
 * verbs also set a flag that makes the next draw open the section they concern. Draw reads its
 * snapshot before the buttons run, so the effect of a click appears a frame later.
 */
#include "editor/panels/debug/TextureStreamingPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/JobSystem.h"
#include "editor/panels/ByteSize.h"
#include "editor/panels/ConsoleText.h"
#include "rhi/assets/TextureStreamer.h"
#include "ui/Gui.h"

namespace zorv::editor {

void TextureStreamingPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) { DrawBody(gui); }

void TextureStreamingPanel::Draw(core::World&, ui::Gui& gui) { DrawBody(gui); }

// Without a streamer only the bound flag is meaningful, and callers must test it or be guarded
// before using the rest.
TextureStreamingPanel::Snapshot TextureStreamingPanel::TakeSnapshot() const {
    Snapshot s;
    s.bound = Streamer() != nullptr;
    if (!Streamer()) return s;
    // Limited before the cast, so a count of 3000000000 shows as 2147483647 and not as a negative
    // number.
    s.registeredTextures = static_cast<int32_t>(std::min<size_t>(Streamer()->RegisteredCount(), INT32_MAX));
    for (const rhi::MipRequest& r : Streamer()->GetPendingRequests()) {
        s.pendingRequests.push_back(
            {static_cast<int32_t>(r.textureId), static_cast<int32_t>(r.mip), r.priority, r.sequence});
    }
    s.queued = static_cast<int32_t>(std::min<size_t>(s.pendingRequests.size(), INT32_MAX));
    s.residentBytes = Streamer()->Residency().ResidentBytes();
    s.cap = Streamer()->Residency().BudgetBytes();
    // Keeps the streamer's order, which the window's table labels as oldest first, and looks up
    // the size of each texture by its id.
    for (uint32_t id : Streamer()->GetLruOrder()) s.lruRows.push_back({static_cast<int32_t>(id), Streamer()->GetResidentBytes(id)});
    return s;
}

// A cap of 0 is passed on like any other and is shown as "unlimited".
bool TextureStreamingPanel::ApplyCap(uint64_t bytes) {
    if (!Streamer()) return false;
    Streamer()->Residency().SetBudgetBytes(bytes);
    return true;
}

uint32_t TextureStreamingPanel::PumpNow(int32_t count) {
    // The count is tested while still signed; cast first, -1 would ask for 4294967295 requests.
    if (!Streamer() || count < 1) return 0;
    // The counters are dropped at once: the jobs finish on their own and later frames show it.
    return static_cast<uint32_t>(Streamer()->PumpFrame(static_cast<uint32_t>(count)).size());
}

bool TextureStreamingPanel::ClearQueue() {
    if (!Streamer()) return false;
    Streamer()->ClearPendingRequests();
    return true;
}

// Reads a leading number and ignores what follows it: " 512 MB" gives 512. Text with no digit
// after the blanks, such as "-5", gives none.
std::optional<uint64_t> TextureStreamingPanel::ParseCapText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    uint64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, since an unsigned overflow would wrap to a small cap
        // unnoticed. After 1844674407370955161 a final 5 still fits and gives the largest value,
        // while a final 6 is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        any = true;
    }
    // Tells a typed "0", which is a valid cap, from text without a number.
    if (!any) return std::nullopt;
    return value;
}

std::string TextureStreamingPanel::BudgetLine(const Snapshot& snapshot) {
    return "Resident: " + FormatByteSize(snapshot.residentBytes) + " / " +
           (snapshot.cap == 0 ? std::string("unlimited") : FormatByteSize(snapshot.cap));
}

void TextureStreamingPanel::SetCapText(std::string_view text) {
    // Clears the whole field first, so the text stays terminated and no old digits remain: "5"
    // written over "1000" would otherwise read "5000".
    std::memset(m_capText, 0, sizeof(m_capText));
    const std::string_view kept = Utf8Prefix(text, sizeof(m_capText) - 1);
    std::memcpy(m_capText, kept.data(), kept.size());
}

void TextureStreamingPanel::DrawBody(ui::Gui& gui) {
    const Snapshot snapshot = TakeSnapshot();
    gui.Text("Texture Streaming");
    if (!snapshot.bound) {
        gui.TextDisabled(kUnbound);
        return;
    }
    gui.TextDisabled("Registered textures: " + std::to_string(snapshot.registeredTextures));
    gui.Separator();

    // The flag opens the section once and is dropped straight away, so the user can close it again
    // afterwards.
    if (m_openBudget) gui.SetNextItemOpen(true);
    m_openBudget = false;
    if (gui.CollapsingHeader("Budget")) {
        gui.Text(BudgetLine(snapshot));
        (void)gui.InputText("Cap (bytes)", m_capText, kCapTextBytes, 0);
        if (gui.Button("Apply cap")) {
            // Text without a usable number leaves the budget as it is. The button takes leading
            // digits, whereas the cap verb insists on digits alone.
            if (const std::optional<uint64_t> cap = ParseCapText(m_capText)) (void)ApplyCap(*cap);
        }
        if (gui.BeginTable("##lru", 2)) {
            gui.TableColumn("Texture ID (oldest first)");
            gui.TableColumn("Bytes");
            gui.TableHeaderRow();
            for (const LruRow& row : snapshot.lruRows) {
                gui.TableNextRow();
                gui.TableNextCell();
                gui.Text(std::to_string(row.textureId));
                gui.TableNextCell();
                gui.Text(FormatByteSize(row.bytes));
            }
            gui.EndTable();
        }
    }

    if (m_openPending) gui.SetNextItemOpen(true);
    m_openPending = false;
    if (gui.CollapsingHeader("Pending requests")) {
        gui.Text("Queued: " + std::to_string(snapshot.queued));
        // An edit that drops below 1 is put back to 1, since PumpNow starts nothing for less.
        if (gui.DragInt("Pump batch", &m_pumpBatch, 1.0f, 0, 0) && m_pumpBatch < 1) m_pumpBatch = 1;
        // The table below still lists the requests from the snapshot, including those started by
        // this click.
        if (gui.Button("Pump now")) (void)PumpNow(m_pumpBatch);
        gui.SameLine();
        if (gui.Button("Clear queue")) (void)ClearQueue();
        if (gui.BeginTable("##pending", 4)) {
            gui.TableColumn("Texture ID");
            gui.TableColumn("Desired mip");
            gui.TableColumn("Priority");
            gui.TableColumn("Seq");
            gui.TableHeaderRow();
            for (const PendingRow& row : snapshot.pendingRequests) {
                // Large enough for any float: the longest has a sign, 39 digits, the point and 6
                // decimals, 47 characters in all.
                char priority[64];
                std::snprintf(priority, sizeof(priority), "%f", static_cast<double>(row.priority));
                gui.TableNextRow();
                gui.TableNextCell();
                gui.Text(std::to_string(row.textureId));
                gui.TableNextCell();
                gui.Text(std::to_string(row.desiredMip));
                gui.TableNextCell();
                gui.Text(priority);
                gui.TableNextCell();
                gui.Text(std::to_string(row.sequence));
            }
            gui.EndTable();
        }
    }
}

// Builds a fresh table on each call. Its functions capture this panel, so the panel must outlive
// any command made from it.
ConsoleVerbTable TextureStreamingPanel::CommandTable() {
    ConsoleVerbTable table;
    table.command = "editor.texstream";
    table.bareWord = "status";
    // An empty string means there is no objection. The pump and clear verbs use the streamer
    // without testing it themselves, so they depend on this guard.
    table.guard = [this](const ConsoleVerbCall&) { return Streamer() ? std::string() : std::string("no TextureStreamer bound"); };
    table.verbs = {
        {"status", "",
         [this](const ConsoleVerbCall& call) {
             // Tests for more than one argument, so an empty list passes as well as the verb
             // alone.
             if (call.args.size() > 1) return call.usage;
             const Snapshot s = TakeSnapshot();
             std::string reply = "registered " + std::to_string(s.registeredTextures) + "; resident " +
                                 std::to_string(s.residentBytes) + " bytes, cap " + std::to_string(s.cap) + " (" +
                                 BudgetLine(s) + "); LRU";
             if (s.lruRows.empty()) reply += " empty";
             for (size_t i = 0; i < s.lruRows.size(); ++i) {
                 reply += (i ? ", " : " ") + std::to_string(s.lruRows[i].textureId) + " " + FormatByteSize(s.lruRows[i].bytes);
             }
             return reply + "; queued " + std::to_string(s.queued);
         },
         false, true, true},
        {"cap", "<bytes>",
         [this](const ConsoleVerbCall& call) {
             if (call.args.size() != 2) return call.usage;
             // Whole-word numbers only here: a typo should not set a budget by its leading digits.
             const std::string& text = call.args[1];
             // The length limit keeps the text within what the cap field takes. Digits alone are
             // not enough: a number above the 64-bit range passes here and is then refused by
             // ParseCapText, ending in the same reply.
             const bool digits = !text.empty() && text.size() < kCapTextBytes &&
                                 std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
             const std::optional<uint64_t> cap = digits ? ParseCapText(text) : std::nullopt;
             if (!cap)
                 return "invalid cap '" + std::string(Utf8Prefix(text, 32)) +
                        "': a whole number of bytes from 0 to 18446744073709551615";
             // Puts the number in the window's field too, so field and budget agree when the
             // section opens.
             SetCapText(text);
             (void)ApplyCap(*cap);
             m_openBudget = true;
             return "cap set to " + std::to_string(*cap) + " bytes (" +
                    (*cap == 0 ? std::string("unlimited") : FormatByteSize(*cap)) + ")";
         }},
        {"pump", "[count]",
         [this](const ConsoleVerbCall& call) {
             const std::vector<std::string>& args = call.args;
             if (args.size() > 2) return call.usage;
             // Without an argument the verb uses the batch size set in the window.
             int32_t count = m_pumpBatch;
             if (args.size() == 2) {
                 const std::string& text = args[1];
                 // At most four digits reach the conversion, so it cannot overflow or throw.
                 // Anything else becomes 0 and is refused with the out-of-range numbers; "007"
                 // counts as 7.
                 const bool digits = !text.empty() && text.size() <= 4 &&
                                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
                 const int value = digits ? std::stoi(text) : 0;
                 if (value < 1 || value > static_cast<int>(kMaxPumpCount))
                     return "invalid count '" + std::string(Utf8Prefix(text, 32)) + "': 1 to " + std::to_string(kMaxPumpCount);
                 count = value;
             }
             m_openPending = true;
             // Returns before the pump, so the queue is left as it was when no jobs can run.
             if (!core::JobSystem::Instance().IsStarted()) return std::string("job system not running: nothing started");
             // Read before pumping, so "started 4 of 10 queued" gives the queue's length before
             // the four were started.
             const size_t queued = Streamer()->Requests().PendingCount();
             return "started " + std::to_string(PumpNow(count)) + " of " + std::to_string(queued) + " queued";
         }},
        {"clear", "",
         [this](const ConsoleVerbCall& call) {
             if (call.args.size() != 1) return call.usage;
             // Read before clearing, as the reply reports how many requests were dropped.
             const size_t queued = Streamer()->Requests().PendingCount();
             (void)ClearQueue();
             m_openPending = true;
             return "queue cleared (" + std::to_string(queued) + " dropped)";
         }},
    };
    return table;
}

std::vector<EditorConsoleCommand> TextureStreamingPanel::ConsoleCommands() {
    return {ConsoleVerbCommand(CommandTable(), "The Texture Streaming window")};
}

// Runs the same verb table directly from a list of words, so its checks and replies match those of
// the registered command.
std::string TextureStreamingPanel::RunCommand(const std::vector<std::string>& args) {
    return RunConsoleVerbs(CommandTable(), args);
}

}  // namespace zorv::editor
