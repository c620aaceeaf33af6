// A pasted position text read into the position editor: any bytes are read or refused without
// writing past the board, whatever their digits and rows; what is read has a full board, a
// refusal code the panel can show, and a position text that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/live_game.h"
#include "core/position_editor_services.h"
#include "records/position_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const GameKind kind : {GameKind::Chess, GameKind::Shogi}) {
        gameKind = kind;
        boardWidth = kind == GameKind::Shogi ? 9 : 8;
        editorBoard.assign(boardCells, '.');
        editorPromoted = {};
        editorHand.clear();
        if (!loadEditorFromText(text)) continue;
        if (editorBoard.size() != static_cast<std::size_t>(boardCells)) std::abort();
        const std::int32_t refusal = validateEditorPosition();
        if (refusal < 0 || refusal > 5) std::abort();
        const std::string written = editorPositionText();
        if (!loadEditorFromText(written) || editorPositionText() != written) std::abort();
    }
    return 0;
}
