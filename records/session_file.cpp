// The session file of the live game, and the two steps of loading one: readSession starts the
// replay of its tree, finishSessionLoad checks the rebuilt tree and restores the rest.
#include "records/session_file.h"

#include "core/draw_rules.h"
#include "core/entering_king.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_keys.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "records/record_import.h"

PendingSession pendingSession;

namespace {

std::int32_t sameKeyCount(const std::vector<std::int32_t>& path, const std::string& key)
{
    std::int32_t count = 0;
    for (const std::int32_t n : path)
        if (positionKey(moveTree[static_cast<std::size_t>(n)].position.positionText) == key) ++count;
    return count;
}

// Step 6 of the load: an end the file claims but the position does not show by itself must be
// one a person or the clock could have made there.
bool justifiedEnd(const PendingSession& s, const PositionState& p, std::int32_t node)
{
    const std::int32_t r = s.result;
    const std::int32_t e = s.endReason;
    const std::int32_t side = p.sideToMove == 1 ? 1 : 0;
    const auto kind = static_cast<GameKind>(s.kind);
    const bool draw = r == static_cast<std::int32_t>(GameResult::Draw);
    const bool chess = kind == GameKind::Chess;
    if (e == endResignation || (e == 0 && s.clockExpired == 0 && s.manualEndReason == static_cast<std::int32_t>(manualEndResign))) {
        if (draw) return chess && (p.cannotWin[0] || p.cannotWin[1]);
        if (s.mode == static_cast<std::int32_t>(GameMode::PlayPersona) && r != s.aiSide + 1) return false;
        return !chess || !p.cannotWin[static_cast<std::size_t>(r - 1)];
    }
    if (e == endTimeForfeit || e == endTimeoutDraw || (e == 0 && s.clockExpired == 1)) {
        const std::int32_t expected = p.cannotWin[static_cast<std::size_t>(1 - side)] ? 3 : 2 - side;
        return s.timeControlOn != 0 && r == expected && s.clock[static_cast<std::size_t>(side)] <= 0;
    }
    if (e == endEnteringKing) return kind == GameKind::Shogi && canDeclareEnteringKing(p, side) && r == side + 1;
    if (e == endAgreedDraw || (e == 0 && s.clockExpired == 0 && s.manualEndReason == static_cast<std::int32_t>(manualEndAgreedDraw)))
        return draw;
    // The host's decision; nothing on the board stands for it.
    if (e == endAborted) return true;
    if (!draw) return false;
    if (e == endCheckersRepetition || e == endCheckersMoveLimit)
        return kind == GameKind::Checkers && p.claimCode == static_cast<std::uint32_t>(e);
    if (!chess) return false;
    std::vector<std::int32_t> path = pathToNode(node);
    path.insert(path.begin(), 0);
    const std::string key = positionKey(p.positionText);
    const std::int32_t halfmoves = halfmoveClock(p.positionText);
    switch (e) {
    case endThreefoldClaim: return sameKeyCount(path, key) >= threefoldRepetitions || p.claimCode == endThreefoldClaim;
    case endFiftyMoveClaim: return halfmoves >= fiftyMoveRulePlies || p.claimCode == endFiftyMoveClaim;
    case endFivefoldRepetition: return sameKeyCount(path, key) >= fivefoldRepetitions;
    case endSeventyFiveMoveRule: return halfmoves >= seventyFiveMoveRulePlies;
    default: return false;
    }
}

bool treeMatches(const PendingSession& s)
{
    if (!s.pending || moveTree.size() != s.nodes.size()) return false;
    for (std::size_t i = 1; i < s.nodes.size(); ++i) {
        const MoveNode& node = moveTree[i];
        if (node.parent != s.nodes[i].parent || node.move.id != s.nodes[i].move || !node.hasPosition) return false;
    }
    return true;
}

void restore(const PendingSession& s)
{
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        MoveNode& node = moveTree[i];
        const SessionNode& saved = s.nodes[i];
        node.clock = saved.clock;
        node.analysed = static_cast<std::uint8_t>(saved.analysed);
        node.eval = saved.eval;
        node.evalDepth = saved.evalDepth;
        node.mainChild = saved.mainChild;
    }
    clearBoardInput();
    gameMode = static_cast<GameMode>(s.mode);
    boardFlipped = static_cast<std::uint8_t>(s.flipped);
    aiSide = s.aiSide;
    timeControlOn = s.timeControlOn;
    clockMs = s.clock;
    incrementMs = static_cast<std::int32_t>(s.increment);
    clockExpired = static_cast<std::uint8_t>(s.clockExpired);
    byoyomiMs = s.byoyomi;
    manualEndReason = static_cast<std::uint32_t>(s.manualEndReason);
    timeControlText = s.label;
    currentNode = s.currentNode;
    viewedNode = -1;
    livePosition = moveTree[static_cast<std::size_t>(s.currentNode)].position;
}

} // namespace

std::string writeSession()
{
    updateClock();
    return sessionText();
}

bool readSession(std::string_view text)
{
    if (matchSeats[seatLinkGame] >= 0 || pendingSession.pending || loadBackup.held) return false;
    PendingSession session;
    if (!readSessionText(text, session)) return false;

    const auto kind = static_cast<GameKind>(session.kind);
    backupGameBeforeLoad();
    switchGame(kind, GameMode::Analysis);
    newGame(kind, GameMode::Analysis);
    if (!session.root.empty()) {
        rootText = session.root;
        postEngineJob(false);
    }
    // Parents come before their children and (parent, move) pairs are unique, so the replay
    // appends the nodes in file order.
    for (std::size_t i = 1; i < session.nodes.size(); ++i) {
        const std::int32_t parent = session.nodes[i].parent;
        if (parent != static_cast<std::int32_t>(i) - 1) replayQueue.push_back(std::string("@").append(std::to_string(parent)));
        replayQueue.push_back(session.nodes[i].move);
    }
    pendingSession = std::move(session);
    pendingSession.pending = true;
    return true;
}

bool finishSessionLoad()
{
    const PendingSession s = std::move(pendingSession);
    clearPendingSession();
    if (!treeMatches(s)) return false;
    const std::int32_t c = s.currentNode;
    const PositionState& at = moveTree[static_cast<std::size_t>(c)].position;
    const auto d = static_cast<std::int32_t>(at.result);
    if (d != 0 && d != s.result) return false;
    const bool shown = d != 0 || s.result == 0;
    if (s.mode == static_cast<std::int32_t>(GameMode::Analysis)) {
        if (!shown) return false;
    } else {
        if (!moveTree[static_cast<std::size_t>(c)].children.empty()) return false;
        if (!shown && !justifiedEnd(s, at, c)) return false;
    }

    restore(s);
    if (s.result != 0 && livePosition.result == GameResult::Running && gameMode != GameMode::Analysis) {
        livePosition.result = static_cast<GameResult>(s.result);
        livePosition.endReason = s.endReason;
        moveTree[static_cast<std::size_t>(c)].position = livePosition;
    }
    if (livePosition.result != GameResult::Running) {
        lastClockTick = 0;
        currentJob.exchange(++jobCounter); // nothing more to compute for an ended game
        engineBusy = 0;
    } else {
        postEngineJob(false);
        lastClockTick = gameMode != GameMode::Analysis && c != 0 ? sessionNow() : 0;
    }
    requestRepaint();
    return true;
}

void clearPendingSession()
{
    pendingSession = PendingSession{};
}
