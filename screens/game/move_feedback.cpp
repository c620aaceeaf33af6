// Move feedback: turns a board event into timed board effects, a sound cue chosen by the class
// of the move, and pad rumble. It only starts things and returns at once.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/shell_services.h"
#include "screens/game/board_effects.h"
#include "screens/game/move_feedback.h"
#include "screens/game/board_markers.h"
#include "shell/draw/board_geometry.h"
#include "shell/gamepad.h"
#include "shell/pending_hooks.h"

namespace {
constexpr float boardCentreX = 615;
constexpr float boardCentreY = 415;
// Kind 10 sits over the upper middle of the board.
constexpr float clashX = 615;
constexpr float clashY = 329.6f;
constexpr std::int32_t fastGameSeconds = 120;
constexpr std::int32_t allPads = -1;
constexpr std::int32_t firstHandSquare = 81;

// Sounds of the feedback beyond the game logic's own.
constexpr SoundId soundGameWon = 10;
constexpr SoundId soundPersonaLost = 11;
constexpr SoundId soundPersonaWon = 12;
constexpr SoundId soundShogiDrop = 19;
constexpr SoundId soundPromotionFanfare = 27;
constexpr SoundId soundShogiPromotion = 28;
constexpr SoundId soundQuietGameEnd = 29;

struct Rumble {
    float strength;
    std::int32_t durationMs;
};
constexpr Rumble drawRumble{0.4f, 160};
constexpr Rumble winRumble{0.85f, 380};
constexpr Rumble bigCaptureRumble{0.55f, 140};
constexpr Rumble captureRumble{0.22f, 60};
constexpr Rumble promotionRumble{0.35f, 90};
constexpr Rumble checkRumble{0.4f, 110};
constexpr Rumble lowTimeRumble{0.3f, 70};

void rumble(Rumble r)
{
    gamepadRumble(allPads, r.strength, r.durationMs);
}

bool onBoard(std::int32_t square)
{
    return square >= 0 && square < boardWidth * boardWidth && square < firstHandSquare;
}

CanvasPoint centreOf(std::int32_t square)
{
    return cellCentre(square, boardWidth, boardFlipped != 0);
}

// Offset of a cell from p in the 72-unit grid of the piece animations.
CanvasPoint glyphOffset(std::int32_t square, CanvasPoint p)
{
    if (!onBoard(square)) return {0, -60};
    const float scale = 72 / boardCellSize(boardWidth);
    const CanvasPoint c = centreOf(square);
    return {(c.x - p.x) * scale, (c.y - p.y) * scale};
}

char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The first king of the side to move, except in checkers; -1 none.
std::int32_t kingToMove()
{
    if (gameKind == GameKind::Checkers) return -1;
    const char king = livePosition.sideToMove == 0 ? 'K' : 'k';
    const std::int32_t cells = std::min(boardWidth * boardWidth, static_cast<std::int32_t>(livePosition.board.size()));
    for (std::int32_t i = 0; i < cells; ++i) {
        if (livePosition.board[static_cast<std::size_t>(i)] == king) return i;
    }
    return -1;
}

bool bigCapture(const BoardEvent& event)
{
    const char taken = upper(event.capturedPiece);
    switch (event.gameKind) {
    case GameKind::Chess: return taken == 'Q' || taken == 'R';
    case GameKind::Shogi: return taken == 'B' || taken == 'R';
    case GameKind::Checkers: return event.captureCount >= 2;
    }
    return false;
}

SoundId captureSound(std::int32_t kind, GameKind game)
{
    switch (kind) {
    case effect::captureSparks: return 1;
    case effect::pawnFlask: return 13;
    case effect::knightFlock: return 14;
    case effect::thrust: return game == GameKind::Chess ? 13 : game == GameKind::Shogi ? 19 : 26;
    case effect::seal: return 22;
    case effect::rookCharge: return 16;
    case effect::queenTendrils: return 17;
    case effect::crown: return 18;
    case effect::lanceSpear: return 20;
    case effect::silverSlashes: return 21;
    case effect::fireRing: return 23;
    case effect::bishopArc: return 24;
    case effect::jumpChain: return 25;
    case effect::ribbon: return 15;
    default: return 1;
    }
}

bool effectsOff()
{
    return motionLevel == 0 || reducedMotion != 0;
}

GameResult winnerResult(std::int32_t side)
{
    return side == 0 ? GameResult::FirstWins : GameResult::SecondWins;
}

// Step 4: only for a game over. Moves p onto the king of the side to move when there is one.
void gameOverFeedback(const BoardEvent& event, CanvasPoint& p)
{
    const std::int32_t king = kingToMove();
    if (king >= 0) p = centreOf(king);
    const GameResult result = livePosition.result;
    if (result != GameResult::FirstWins && result != GameResult::SecondWins) {
        rumble(drawRumble);
        return;
    }
    const std::int32_t finals = matchSeats[seatLinkGame] >= 0 ? linkGameFinalsLevel(matchSeats[seatLinkGame]) : 0;
    if (finals > 0) {
        spawnEffect(effect::tournamentClash, clashX, clashY, static_cast<float>(finals), 0, 1250);
    } else {
        spawnEffect(effect::gameWon, p.x, p.y, 0, 0, 1100);
    }
    if (motionLevel >= 100) spawnEffect(effect::crowning, p.x, p.y, 0, 0, motionLevel == 180 ? 1040 : 660);
    if (event.movedPiece != '.' && event.speedClass > 0 && !effectsOff()) {
        EffectSlot slot;
        slot.kind = pieceEffectKind(event, slot.colour);
        if (slot.kind != effect::jumpChain) {
            slot.x = p.x;
            slot.y = p.y;
            slot.duration = 900;
            const CanvasPoint offset = glyphOffset(onBoard(event.toSquare) ? event.toSquare : event.fromSquare, p);
            slot.dx = offset.x;
            slot.dy = std::fabs(offset.x) + std::fabs(offset.y) < 1 ? -60.0f : offset.y;
            slot.seed = event.ply + 3;
            spawnDetailedEffect(slot);
        }
    }
    if (gameMode == GameMode::PlayPersona) {
        playSound(result == winnerResult(aiSide) ? soundPersonaWon : soundPersonaLost);
    } else {
        playSound(effectsOff() ? soundQuietGameEnd : soundGameWon);
    }
    rumble(winRumble);
}

void captureFeedback(const BoardEvent& event, CanvasPoint p, std::int32_t baseMs)
{
    const bool fast = event.speedClass == 0;
    EffectSlot slot;
    slot.kind = fast ? effect::captureSparks : pieceEffectKind(event, slot.colour);
    if (fast) slot.colour = 0;
    slot.duration = fast ? 155 : baseMs + (slot.kind == effect::queenTendrils || slot.kind == effect::fireRing ? 120 : 0);
    const CanvasPoint from = glyphOffset(event.fromSquare, p);
    slot.x = p.x;
    slot.y = p.y;
    slot.dx = from.x;
    slot.dy = from.y;
    slot.seed = event.ply;
    if (slot.kind == effect::jumpChain) {
        const std::size_t points = std::min(event.path.size(), effectPathPoints);
        for (std::size_t i = 0; i < points; ++i) {
            const CanvasPoint point = glyphOffset(event.path[i], p);
            slot.xs[i] = point.x;
            slot.ys[i] = point.y;
        }
        slot.count = static_cast<std::int32_t>(points);
    }
    spawnDetailedEffect(slot);
    if (fast) {
        rumble(captureRumble);
        return;
    }
    playSound(captureSound(slot.kind, event.gameKind));
    if (bigCapture(event)) {
        spawnEffect(effect::captureSparks, p.x, p.y, 0, 0, 220);
        rumble(bigCaptureRumble);
    } else {
        rumble(captureRumble);
    }
}

std::uint32_t promotedColour(char piece)
{
    switch (upper(piece)) {
    case 'B': return 0x9A6BFF;
    case 'N': return 0x7379AE;
    case 'Q': return 0xDF3230;
    case 'R': return 0xFF5A1A;
    default: return 0;
    }
}

void promotionFeedback(const BoardEvent& event, CanvasPoint p)
{
    const bool fast = event.speedClass == 0;
    EffectSlot slot;
    slot.x = p.x;
    slot.y = p.y;
    if (fast) {
        slot.kind = effect::promotionSparkle;
        slot.duration = 300;
    } else {
        slot.kind = event.gameKind == GameKind::Shogi      ? effect::shogiFlip
                    : event.gameKind == GameKind::Checkers ? effect::crowning
                                                           : effect::promotionSparkle;
        slot.duration = event.gameKind == GameKind::Checkers ? 620 : 520;
    }
    char promoted = 'Q';
    if (event.gameKind == GameKind::Chess) {
        if (onBoard(event.toSquare)) promoted = livePosition.board[static_cast<std::size_t>(event.toSquare)];
        slot.colour = promotedColour(promoted);
    }
    spawnDetailedEffect(slot);
    if (event.gameKind == GameKind::Chess && upper(promoted) == 'N' && !fast)
        spawnEffect(effect::knightFlock, p.x, p.y, 0, 0, 560);
    rumble(promotionRumble);
}
} // namespace

std::int32_t finalsLevel(const Tourney& tourney, std::int32_t game)
{
    if (game < 0 || game >= static_cast<std::int32_t>(tourney.games.size())) return 0;
    const std::int32_t bout = tourney.games[static_cast<std::size_t>(game)].bout;
    if (bout < 0) return 0;
    if (bout == tourney.final || bout == tourney.finalReset) return 2;
    if (tourney.final < 0 || tourney.final >= static_cast<std::int32_t>(tourney.bouts.size())) return 0;
    const Bout& final = tourney.bouts[static_cast<std::size_t>(tourney.final)];
    for (int side = 0; side < 2; ++side) {
        const std::int32_t source = boutSource(final, side);
        if (source >= 0 && source / 2 == bout) return 1;
    }
    return 0;
}

std::int32_t effectSpeedClass()
{
    if (timeControlOn) {
        const TimeControl preset = timePresetValues(timePreset);
        if (preset.baseSeconds + preset.byoyomiSeconds <= fastGameSeconds) return 0;
    }
    if (motionLevel == 50) return 0;
    return motionLevel == 180 ? 2 : 1;
}

void moveFeedback(const BoardEvent& event)
{
    if (!mainWindow) return;
    CanvasPoint p = onBoard(event.toSquare) ? centreOf(event.toSquare) : CanvasPoint{boardCentreX, boardCentreY};
    const std::int32_t baseMs = event.speedClass == 2 ? 820 : 560;
    const bool captured = event.capturedPiece != '.' || event.captureCount > 0;
    const bool promoting = event.kind == BoardEventKind::Promotion || event.promotion != 0;

    if (event.kind == BoardEventKind::GameOver) gameOverFeedback(event, p);
    if (captured) captureFeedback(event, p, baseMs);
    if (event.speedClass > 0 && promoting && !captured)
        playSound(event.gameKind == GameKind::Shogi ? soundShogiPromotion : soundPromotionFanfare);
    if (promoting) promotionFeedback(event, p);
    if (event.kind == BoardEventKind::Check) {
        const std::int32_t king = kingToMove();
        const CanvasPoint anchor = king >= 0 ? centreOf(king) : p;
        const bool full = event.speedClass > 0;
        spawnEffect(full && motionLevel >= 51 ? effect::checkArcs : effect::checkTicks, anchor.x, anchor.y, 0, 0,
                    full ? 410 : 220);
        rumble(checkRumble);
    }
    if (event.kind == BoardEventKind::QuietMove && event.gameKind == GameKind::Shogi && event.speedClass > 0 &&
        event.fromSquare >= firstHandSquare) {
        spawnEffect(effect::dropRings, p.x, p.y, 0, 0, 480);
        playSound(soundShogiDrop);
    }
    if (event.kind == BoardEventKind::LowTime) rumble(lowTimeRumble);
}

void boardEventFeedback(BoardEventKind kind, std::int32_t toSquare, char capturedPiece, std::int32_t captureCount)
{
    BoardEvent event;
    event.gameKind = gameKind;
    event.kind = kind;
    event.fromSquare = -1;
    event.toSquare = toSquare;
    event.captureCount = captureCount;
    event.capturedPiece = capturedPiece;
    event.ply = 0;
    event.movedPiece = '.';
    event.speedClass = effectSpeedClass();
    moveFeedback(event);
}
