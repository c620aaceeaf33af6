// Position texts from outside: the check judges any bytes for every game kind without reading
// past them, and passes nothing longer than a position text can be; what passes for shogi goes
// through the SFEN conversions and back with its board intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/live_game.h"
#include "core/text_util.h"
#include "records/position_text.h"
#include "records/usi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const GameKind kind : {GameKind::Chess, GameKind::Checkers, GameKind::Shogi}) {
        gameKind = kind;
        if (isValidPositionText(text) && text.size() > maxPositionTextBytes) std::abort();
    }
    if (!isValidPositionText(text)) return 0;
    const std::string sfen = positionToSfen(text);
    if (sfen.empty()) std::abort(); // six fields were there
    // A board of shogi pieces survives; the hand may be reordered.
    const std::string field = splitString(std::string(text), ' ')[0];
    const std::string board = field.substr(0, field.find('['));
    if (board.empty() || board.find_first_not_of("0123456789/+PLNSGBRKplnsgbrk") != std::string::npos) return 0;
    const std::string back = sfenToPosition(sfen);
    if (back.empty() || back.substr(0, back.find('[')) != board) std::abort();
    return 0;
}
