// The session file of the live game, and the two steps of loading one: readSession starts the
// replay of its tree, finishSessionLoad checks the rebuilt tree and restores the rest.
#include "records/session_file.h"

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/session/game_session.h"
#include "core/session/session_engine.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "records/record_import.h"

PendingSession pendingSession;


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
    if (!rebuiltSessionHolds(s)) return false;
    const std::int32_t c = s.currentNode;

    clearBoardInput();
    restoreSessionGame(s);
    keepSessionEnd(s);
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
