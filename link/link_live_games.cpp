#include "link/link_live_games.h"

#include <algorithm>
#include <limits>

#include "core/entering_king.h"
#include "core/position_keys.h"
#include "core/rules_service.h"
#include "link/link_codecs.h"
#include "link/link_events.h"
#include "link/link_feed.h"
#include "link/link_host_thread.h"
#include "link/link_mirror.h"
#include "link/link_rules_worker.h"
#include "tournament/tourney_journal.h"

namespace {

constexpr std::int64_t highestCommandNumber = std::int64_t{1} << 40;
constexpr std::int64_t highestId = std::int64_t{1} << 30;
constexpr std::int64_t highestMoveCount = 100'000;
constexpr std::int64_t msPerSecond = 1000;
constexpr std::size_t matchNumbers = 10;
constexpr std::size_t fivefold = 5;
constexpr std::size_t threefold = 3;
constexpr std::int32_t seventyFiveMoves = 150; // halfmoves
constexpr std::int32_t fiftyMoves = 100;
// Actions that arrive while a game waits for the rules service; a peer's bucket allows 200.
constexpr std::size_t maxHeldActions = 256;

std::size_t sideToMove(const LiveGame& game)
{
    return game.position.sideToMove == 1 ? 1 : 0;
}

GameResult winnerIs(std::size_t side)
{
    return side == 0 ? GameResult::FirstWins : GameResult::SecondWins;
}

std::int64_t elapsedSince(std::uint64_t now, std::uint64_t tick)
{
    return now > tick ? static_cast<std::int64_t>(now - tick) : 0;
}

// The side that ran out of time loses, or draws when the other side cannot win.
void endOnTime(LiveGame& game, std::size_t loser)
{
    const std::size_t other = 1 - loser;
    game.clockMs[loser] = 0;
    const bool otherCannotWin = game.position.cannotWin[other] != 0;
    game.result = otherCannotWin ? GameResult::Draw : winnerIs(other);
    game.endReason = otherCannotWin ? endTimeoutDraw : endTimeForfeit;
    ++game.revision;
}

bool flagFallen(const LiveGame& game, std::uint64_t now)
{
    if (game.result != GameResult::Running || game.clocksOn == 0 || game.moves.empty()) return false;
    return elapsedSince(now, game.turnStartTick) >= game.clockMs[sideToMove(game)] + game.byoyomiMs;
}

std::size_t countOf(const std::vector<std::string>& keys, const std::string& key)
{
    return static_cast<std::size_t>(std::count(keys.begin(), keys.end(), key));
}

std::string startField(const LiveGame& game)
{
    return game.startText.empty() ? std::string("-") : game.startText;
}

std::string matchLine(const LiveGame& game, std::size_t seat, std::int64_t base, std::int64_t increment,
                      std::int64_t byoyomi)
{
    return "MATCH " + std::to_string(game.id) + " " + std::to_string(static_cast<int>(game.kind)) + " " +
           std::to_string(seat) + " " + std::to_string(base) + " " + std::to_string(increment) + " " +
           std::to_string(byoyomi) + " " + std::to_string(game.friendly) + " " + startField(game);
}

// The seat the peer plays in the game: the side to move when it plays both.
std::int32_t seatOf(const LiveGame& game, std::int32_t peerId)
{
    const std::size_t toMove = sideToMove(game);
    if (game.seats[toMove] == peerId) return static_cast<std::int32_t>(toMove);
    if (game.seats[1 - toMove] == peerId) return static_cast<std::int32_t>(1 - toMove);
    return -1;
}

void sendState(LinkHost& host, LinkPeer& peer, const LiveGame& game)
{
    sendFrame(peer, stateLine(game, platform::clockMillis(host.clock)));
}

EngineRequest rulesRequest(const LiveGame& game)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(game.kind);
    request.startText = game.startText;
    request.moves = game.moves;
    return request;
}

// A new game joins liveGames: its players are told, then everyone concerned.
void finishNewGame(LinkHost& host, LiveGame game, const std::array<std::int64_t, 3>& times)
{
    game.turnStartTick = platform::clockMillis(host.clock);
    const std::int32_t id = game.id;
    LiveGame& stored = host.liveGames[id] = std::move(game);
    for (std::size_t seat = 0; seat < 2; ++seat) {
        LinkPeer* peer = findJoinedPeer(host, stored.seats[seat]);
        if (peer == nullptr) continue;
        syncTourney(host, *peer);
        sendFrame(*peer, matchLine(stored, seat, times[0], times[1], times[2]));
    }
    onLiveGameChanged(host, stored);
}

// The rules service has answered (valid: pending.game holds the position): the change is made or
// dropped, then the actions that waited for it are taken in their order.
void completePending(LinkHost& host, PendingGame& pending, bool valid)
{
    if (pending.newGame) {
        if (valid) finishNewGame(host, std::move(pending.game), pending.times);
    } else if (valid) {
        pending.game.turnStartTick = platform::clockMillis(host.clock);
        const std::int32_t id = pending.game.id;
        LiveGame& stored = host.liveGames[id] = std::move(pending.game);
        onLiveGameChanged(host, stored);
    } else if (LinkPeer* mover = findJoinedPeer(host, pending.moverPeer)) {
        sendFrame(*mover, "NOTE illegal");
    }
    for (const auto& [peerId, message] : pending.held) {
        if (LinkPeer* peer = findJoinedPeer(host, peerId)) handlePlayerAction(host, *peer, message);
    }
}

// The change waits for the rules worker, or, on a host driven without its threads, is checked at once.
void askRules(LinkHost& host, PendingGame pending)
{
    if (!rulesWorkerRunning(host.rules)) {
        const bool valid = validateLiveGame(host, pending.game);
        return completePending(host, pending, valid);
    }
    pending.serial = host.nextRulesSerial++;
    postRulesJob(host.rules, RulesJob{pending.serial, rulesRequest(pending.game)});
    const std::int32_t id = pending.game.id;
    host.pendingGames[id] = std::move(pending);
}

void playMove(LinkHost& host, LinkPeer& peer, LiveGame& game, std::size_t seat, const LinkMessage& message)
{
    if (message.fields.size() < 4 || seat != sideToMove(game)) return sendState(host, peer, game);
    const std::int32_t index = findMoveIndex(game.position, message.fields[3]);
    if (index < 0) {
        sendFrame(peer, "NOTE illegal");
        return sendState(host, peer, game);
    }
    if (game.moves.size() >= maxLiveGameMoves) return sendFrame(peer, "NOTE refused");

    // The move counts once the rules service knows its position; until then the game stays as it is.
    LiveGame next = game;
    if (next.clocksOn != 0) {
        // The first move of a game costs nothing.
        const std::int64_t elapsed =
            next.moves.empty() ? 0 : elapsedSince(platform::clockMillis(host.clock), next.turnStartTick);
        const std::int64_t left = next.clockMs[seat] - elapsed;
        if (left <= -next.byoyomiMs) {
            endOnTime(game, seat);
            return onLiveGameChanged(host, game);
        }
        next.clockMs[seat] = std::max<std::int64_t>(left, 0) + next.incrementMs;
    }
    next.moves.push_back(next.position.legalMoves[static_cast<std::size_t>(index)].id);
    next.drawOffer = -1;
    ++next.revision;
    PendingGame pending;
    pending.game = std::move(next);
    pending.moverPeer = peer.peerId;
    askRules(host, std::move(pending));
}

void resign(LiveGame& game, std::size_t seat)
{
    const std::size_t other = 1 - seat;
    const bool draw = game.kind == GameKind::Chess && game.position.cannotWin[other] != 0;
    game.result = draw ? GameResult::Draw : winnerIs(other);
    game.endReason = endResignation;
    ++game.revision;
}

// False when the sender's own offer is pending (nothing changes).
bool offerOrAcceptDraw(LiveGame& game, std::size_t seat)
{
    if (game.drawOffer == static_cast<std::int32_t>(seat)) return false;
    if (game.drawOffer < 0) {
        game.drawOffer = static_cast<std::int32_t>(seat);
    } else {
        game.result = GameResult::Draw;
        game.endReason = endAgreedDraw;
    }
    ++game.revision;
    return true;
}

// The end reason an accepted claim records, 0 when there is nothing to claim.
EndReason claimFor(const LiveGame& game)
{
    if (game.kind == GameKind::Chess) {
        if (!game.positionKeys.empty() && countOf(game.positionKeys, game.positionKeys.back()) >= threefold)
            return endThreefoldClaim;
        if (halfmoveClock(game.position.positionText) >= fiftyMoves) return endFiftyMoveClaim;
    }
    return static_cast<EndReason>(game.position.claimCode);
}

bool readNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    return parseBoundedInt(text, low, high, value);
}

} // namespace

bool clockRunning(const LiveGame& game)
{
    return game.clocksOn != 0 && game.result == GameResult::Running && !game.moves.empty();
}

std::int64_t clockNow(const LiveGame& game, std::size_t side, std::uint64_t now)
{
    std::int64_t clock = game.clockMs[side];
    if (clockRunning(game) && side == sideToMove(game)) clock -= elapsedSince(now, game.turnStartTick);
    return clock;
}

std::string stateNumbers(const LiveGame& game, std::uint64_t now)
{
    return std::to_string(game.id) + " " + std::to_string(game.moves.size()) + " " +
           std::to_string(static_cast<int>(game.result)) + " " + std::to_string(game.endReason) + " " +
           std::to_string(clockNow(game, 0, now)) + " " + std::to_string(clockNow(game, 1, now)) + " " +
           (clockRunning(game) ? "1" : "0") + " " + std::to_string(game.drawOffer) + " " +
           std::to_string(game.revision);
}

std::string stateLine(const LiveGame& game, std::uint64_t now)
{
    std::string line = "STATE " + stateNumbers(game, now) + "\n";
    for (const std::string& move : game.moves) {
        line += move;
        line += ' ';
    }
    return line;
}

std::string liveLine(const LiveGame& game, std::uint64_t now)
{
    return "LIVE " + stateNumbers(game, now);
}

bool validateLiveGame(LinkHost& host, LiveGame& game)
{
    PositionState position;
    if (!queryHostRules(host.engine, rulesRequest(game), position)) return false;
    applyPosition(game, std::move(position));
    return true;
}

void applyPosition(LiveGame& game, PositionState position)
{
    game.position = std::move(position);
    if (game.kind == GameKind::Chess) {
        game.positionKeys.push_back(positionKey(game.position.positionText));
        if (game.position.result == GameResult::Running) {
            if (countOf(game.positionKeys, game.positionKeys.back()) >= fivefold) {
                game.position.result = GameResult::Draw;
                game.endReason = endFivefoldRepetition;
            } else if (halfmoveClock(game.position.positionText) >= seventyFiveMoves) {
                game.position.result = GameResult::Draw;
                game.endReason = endSeventyFiveMoveRule;
            }
        }
    }
    if (game.position.result != GameResult::Running && game.result == GameResult::Running) {
        game.result = game.position.result;
        if (game.endReason == endFromPosition) game.endReason = game.position.endReason;
    }
}

void applyRulesAnswers(LinkHost& host)
{
    for (RulesAnswer& answer : takeRulesAnswers(host.rules)) {
        const auto found = std::find_if(host.pendingGames.begin(), host.pendingGames.end(),
                                        [&answer](const auto& entry) { return entry.second.serial == answer.serial; });
        // A game aborted meanwhile has no pending change left.
        if (found == host.pendingGames.end()) continue;
        PendingGame pending = std::move(found->second);
        host.pendingGames.erase(found);
        if (answer.valid) applyPosition(pending.game, std::move(answer.position));
        completePending(host, pending, answer.valid);
    }
}

bool resumeJournalledGame(LiveGame& game)
{
    std::lock_guard hold(journal.lock);
    const auto saved = journal.savedGames.find(game.id);
    if (saved == journal.savedGames.end() || saved->second.result != GameResult::Running) return false;
    const std::array<std::int32_t, 2> seats = game.seats;
    game = saved->second;
    game.seats = seats;
    return true;
}

void onLiveGameChanged(LinkHost& host, const LiveGame& game)
{
    if (!journalLiveGame(game)) {
        if (journal.failed.load() != 0) {
            host.stopRequested = 1;
            postLinkEvent(LinkEvent{LinkEventKind::JournalFailed, game.id, 0, 0, {}});
        }
        // Otherwise the game is no live game of the tournament for these players: not announced.
        return;
    }
    const bool tournament = game.friendly == 0;
    const bool ended = game.result != GameResult::Running;
    if (tournament && ended && game.endReason != endAborted)
        postLinkEvent(LinkEvent{LinkEventKind::GameFinished, game.id, static_cast<std::int64_t>(game.result),
                                game.endReason, {}});
    if (tournament) updateLiveBoard(host, game);

    const std::string state = stateLine(game, platform::clockMillis(host.clock));
    for (const std::unique_ptr<LinkPeer>& peer : host.peers) {
        if (peer->joined == 0 || peer->closing != 0) continue;
        const bool seated = game.seats[0] == peer->peerId || game.seats[1] == peer->peerId;
        if (seated || (peer->watchedGame == game.id && maySeeGame(host, *peer, game))) sendFrame(*peer, state);
    }
    if (!tournament) return;
    host.changedGames.insert(game.id);
    if (!ended) return;
    // Both players are free to follow the other games now.
    for (std::int32_t seat : game.seats) {
        if (LinkPeer* peer = findJoinedPeer(host, seat)) sendLiveSnapshot(host, *peer);
    }
}

void createMatch(LinkHost& host, const std::vector<std::string>& fields)
{
    if (fields.size() < matchNumbers) return;
    std::array<std::int64_t, matchNumbers> numbers{};
    for (std::size_t i = 0; i < matchNumbers; ++i) {
        if (!readNumber(fields[i], -1, highestCommandNumber, numbers[i])) return;
    }
    // Ids and players are kept in 32 bits: a larger one would stand for another game or peer.
    for (std::size_t i : {0, 2, 3, 4, 5}) {
        if (numbers[i] > highestId) return;
    }
    LiveGame game;
    game.id = static_cast<std::int32_t>(numbers[0]);
    game.kind = static_cast<GameKind>(std::clamp<std::int64_t>(numbers[1], 0, 2));
    game.seats = {static_cast<std::int32_t>(numbers[2]), static_cast<std::int32_t>(numbers[3])};
    game.players = {static_cast<std::int32_t>(numbers[4]), static_cast<std::int32_t>(numbers[5])};
    const std::int64_t base = numbers[6];
    const std::int64_t increment = numbers[7];
    const std::int64_t byoyomi = numbers[8];
    game.clockMs = {base * msPerSecond, base * msPerSecond};
    game.incrementMs = increment * msPerSecond;
    game.byoyomiMs = byoyomi * msPerSecond;
    // An increment alone does not make a clocked game.
    game.clocksOn = base > 0 || byoyomi > 0;
    game.friendly = numbers[9] != 0;
    if (fields.size() > matchNumbers && fields[matchNumbers] != "-") game.startText = fields[matchNumbers];

    // A game still being made under this id, or one running, stays.
    if (host.pendingGames.count(game.id) != 0) return;
    const auto existing = host.liveGames.find(game.id);
    if (existing != host.liveGames.end()) {
        if (existing->second.result == GameResult::Running) return;
        // The replacement goes on counting, so that a watcher never takes it for stale news.
        game.revision = existing->second.revision + 1;
    }
    const std::array<std::int64_t, 3> times{base, increment, byoyomi};
    const std::int32_t revision = game.revision;
    if (game.friendly == 0 && resumeJournalledGame(game)) {
        game.revision = std::max(game.revision, revision);
        return finishNewGame(host, std::move(game), times);
    }
    PendingGame pending;
    pending.game = std::move(game);
    pending.newGame = true;
    pending.times = times;
    askRules(host, std::move(pending));
}

void abortMatch(LinkHost& host, std::int32_t id)
{
    // A move or a new game waiting for the rules service is dropped with its waiting actions.
    host.pendingGames.erase(id);
    const auto found = host.liveGames.find(id);
    if (found == host.liveGames.end()) return;
    LiveGame& game = found->second;
    if (game.result == GameResult::Running) {
        game.result = GameResult::Draw;
        game.endReason = endAborted;
        ++game.revision;
    }
    onLiveGameChanged(host, game);
    host.liveGames.erase(found);
}

void handlePlayerAction(LinkHost& host, LinkPeer& peer, const LinkMessage& message)
{
    const std::vector<std::string>& fields = message.fields;
    std::int64_t id = 0;
    std::int64_t seen = 0;
    if (fields.size() < 3 || !readNumber(fields[1], std::numeric_limits<std::int32_t>::min(), highestId, id) ||
        !readNumber(fields[2], 0, highestMoveCount, seen))
        return;
    const auto found = host.liveGames.find(static_cast<std::int32_t>(id));
    if (found == host.liveGames.end()) return;
    LiveGame& game = found->second;
    // A move of this game waits for the rules service: so does everything after it.
    const auto pending = host.pendingGames.find(game.id);
    if (pending != host.pendingGames.end() && !pending->second.newGame) {
        if (pending->second.held.size() < maxHeldActions) pending->second.held.emplace_back(peer.peerId, message);
        return;
    }
    const std::int32_t seatNumber = seatOf(game, peer.peerId);
    if (seatNumber < 0) return sendFrame(peer, "NOTE refused");
    if (game.result != GameResult::Running || static_cast<std::size_t>(seen) != game.moves.size())
        return sendState(host, peer, game);
    if (flagFallen(game, platform::clockMillis(host.clock))) return checkFlagFalls(host);

    const auto seat = static_cast<std::size_t>(seatNumber);
    const std::string& verb = fields[0];
    const bool onTurn = seat == sideToMove(game);
    if (verb == "MOVE") return playMove(host, peer, game, seat, message);
    if (verb == "RESIGN") {
        resign(game, seat);
    } else if (verb == "DRAW") {
        if (!offerOrAcceptDraw(game, seat)) return sendState(host, peer, game);
    } else if (verb == "CLAIM") {
        const EndReason claim = game.kind == GameKind::Shogi || !onTurn ? endFromPosition : claimFor(game);
        if (claim == endFromPosition) return sendFrame(peer, "NOTE refused");
        game.result = GameResult::Draw;
        game.endReason = claim;
        ++game.revision;
    } else if (verb == "DECLARE") {
        if (game.kind != GameKind::Shogi || !onTurn || !canDeclareEnteringKing(game.position, seatNumber))
            return sendFrame(peer, "NOTE refused");
        game.result = winnerIs(seat);
        game.endReason = endEnteringKing;
        ++game.revision;
    } else {
        return;
    }
    onLiveGameChanged(host, game);
}

void checkFlagFalls(LinkHost& host)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    for (auto& [id, game] : host.liveGames) {
        // A move waiting for its position arrived in time.
        if (!flagFallen(game, now) || host.pendingGames.count(id) != 0) continue;
        endOnTime(game, sideToMove(game));
        onLiveGameChanged(host, game);
    }
}

void resendPeerGames(LinkHost& host, LinkPeer& peer)
{
    const std::uint64_t now = platform::clockMillis(host.clock);
    for (const auto& [id, game] : host.liveGames) {
        const std::int32_t seat = seatOf(game, peer.peerId);
        if (game.result != GameResult::Running || seat < 0) continue;
        sendFrame(peer, matchLine(game, static_cast<std::size_t>(seat), game.clockMs[0] / msPerSecond,
                                  game.incrementMs / msPerSecond, game.byoyomiMs / msPerSecond) +
                            " resume");
        sendFrame(peer, stateLine(game, now));
    }
    const auto watched = host.liveGames.find(peer.watchedGame);
    if (peer.watchedGame >= 0 && watched != host.liveGames.end() && maySeeGame(host, peer, watched->second))
        sendFrame(peer, stateLine(watched->second, now));
}
