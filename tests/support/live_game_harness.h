// Drives the live game without a window: a settable clock in place of the tick count, a program
// folder of the test's own, the engine channel served either by the real engine worker or by the
// test itself (the rules service in process, or scripted results), and the window message pump
// that hands the queued results to drainEngineResults as the main window would.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/rules_service.h"
#include "core/session/engine_channel.h"
#include "core/session/engine_worker.h"
#include "core/session/game_session.h"
#include "core/session/persona.h"
#include "core/session/session_engine.h"
#include "core/text_tables.h"
#include "tests/doubles/recording.h"
#include "tests/support/engine_folder.h"
#include "tests/support/scratch_folder.h"

inline constexpr std::int64_t harnessStartTick = 1'000'000;
inline std::int64_t harnessNow = harnessStartTick;
// The persona's picks are the same in every run.
inline constexpr std::uint32_t harnessDialogueSeed = 20261217;

inline std::int64_t harnessClock()
{
    return harnessNow;
}

// The tables are read once; the clocks' labels need the main one.
inline void loadHarnessTexts()
{
    if (!uiTexts.empty()) return;
    CurrentFolder data(std::filesystem::path(TOVRIN_SOURCE_DIR) / "data");
    loadStartUpTexts();
}

// Everything the session owns, back at its program-start values.
inline void resetLiveGameState()
{
    resetServiceDoubles();
    mainWindow = &fakeMainWindow;
    sessionClock = harnessClock;
    harnessNow = harnessStartTick;
    jobCounter = 0;
    currentJob = 0;
    {
        std::lock_guard<std::mutex> hold(engineChannel.lock);
        engineChannel.window = &fakeMainWindow;
        engineChannel.pending = EngineRequest{};
        engineChannel.results.clear();
        engineChannel.stopping = 0;
    }
    gameKind = GameKind::Chess;
    gameMode = GameMode::PlayPersona;
    liveGame = GameRecord{};
    previousPosition = PositionState{};
    viewedNode = -1;
    engineError = 0;
    matchSeats = {-1, 450, -1, -1, -1, -1, -1, -1, -1, -1};
    sideEngine = {0, 0};
    stashedGames = {};
    undoSnapshot = UndoSnapshot{};
    editorPlayPending = 0;
    findBestMoveActive = 0;
    trainingState = TrainingState::Idle;
    trainingNode = -1;
    trainingJobId = -1;
    trainingMoveId.clear();
    practiceKind = 0;
    lessonIndex = -1;
    guessNodes.clear();
    guessAttempts = 0;
    guessCorrect = 0;
    guessClose = 0;
    topMoveNotation.clear();
    engineRetries = 0;
    reviewQueue.clear();
    pendingFollowUp = 0;
    deferredEngineResult = DeferredEngineResult{};
    exerciseFinished = 0;
    lessonDone.clear();
    reactionLine = -1;
    reactionMoveId.clear();
    languageIndex = 0;
    shownLine = 0;
    pendingLine = -1;
    lineVisibleUntil = 0;
    nextIdleAt = 0;
    lastIdleLine = 0;
    seedDialogue(harnessDialogueSeed);
    timePreset = 0;
    customBaseSeconds = 600;
    customIncrementSeconds = 5;
    customByoyomiSeconds = 0;
    lowTimeWarned = {0, 0};
}

// A test of the live game: its own program folder (Fairy, the Stockfish link and the checkers
// data files) as the current folder, the session reset, no worker unless started.
class LiveGameTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::unique_ptr<CurrentFolder> folder;
    std::thread worker;
    std::size_t handledMessages = 0;
    // The test's own rules service, for the jobs it serves itself.
    std::unique_ptr<EngineContext> rules = std::make_unique<EngineContext>();

    void SetUp() override
    {
        loadHarnessTexts();
        resetLiveGameState();
        for (const char* program : {"Fairy", "Stockfish"}) {
            std::filesystem::create_symlink(std::filesystem::canonical(programFolder / program), scratch / program);
        }
        // The shipped checkers data when the build made it, else files of the right size.
        for (const auto& [name, size] : {std::pair{endgameDbFile, endgameDbFileBytes}, std::pair{nnueFile, nnueFileBytes}}) {
            const std::filesystem::path shipped = programFolder / name;
            if (std::filesystem::exists(shipped) && std::filesystem::file_size(shipped) == size) {
                std::filesystem::create_symlink(std::filesystem::canonical(shipped), scratch / name);
            } else {
                writeSizedFile(scratch / name, size);
            }
        }
        folder = std::make_unique<CurrentFolder>(scratch.path);
    }

    void TearDown() override
    {
        stopWorker();
        rules.reset();
        folder.reset();
        expectNoChildProcesses();
    }

    // A fresh session within one test.
    void resetSession()
    {
        resetLiveGameState();
        handledMessages = 0;
    }

    void startWorker() { worker = std::thread(engineWorkerLoop, std::ref(engineChannel)); }

    void stopWorker()
    {
        if (!worker.joinable()) return;
        requestEngineWorkerStop(engineChannel);
        worker.join();
        std::lock_guard<std::mutex> hold(engineChannel.lock);
        engineChannel.stopping = 0;
    }

    // The request the session published last.
    EngineRequest pendingRequest()
    {
        std::lock_guard<std::mutex> hold(engineChannel.lock);
        return engineChannel.pending;
    }

    // The main window's handling of engineOutputMessage, once per message posted since the last call.
    void pumpMessages()
    {
        for (;;) {
            std::size_t posted = 0;
            {
                std::lock_guard<std::mutex> hold(postedMessagesLock);
                for (const auto& [window, message] : serviceCalls.postedMessages) {
                    EXPECT_EQ(window, &fakeMainWindow);
                    if (message == engineOutputMessage) ++posted;
                }
            }
            if (posted <= handledMessages) return;
            ++handledMessages;
            drainEngineResults();
        }
    }

    // A result as the worker would post it, then the message pump. A result whose job is no
    // longer pending is dropped by the channel, as the worker's would be.
    void post(EngineResult result)
    {
        postEngineResult(engineChannel, std::move(result));
        pumpMessages();
    }

    // A result put in the queue whatever its id (a late answer of an old job), then the pump.
    void postUnchecked(EngineResult result)
    {
        {
            std::lock_guard<std::mutex> hold(engineChannel.lock);
            engineChannel.results.push_back(std::move(result));
        }
        postWindowMessage(&fakeMainWindow, engineOutputMessage);
        pumpMessages();
    }

    static EngineResult positionResult(std::int32_t id, PositionState state)
    {
        EngineResult result;
        result.id = id;
        result.kind = engineResultPosition;
        result.positionState = std::move(state);
        return result;
    }

    static EngineResult failureResult(std::int32_t id)
    {
        EngineResult result;
        result.id = id;
        return result;
    }

    static EngineResult engineMoveResult(std::int32_t id, std::string bestMove)
    {
        EngineResult result;
        result.id = id;
        result.kind = engineResultEngine;
        result.bestMove = std::move(bestMove);
        return result;
    }

    // Serves the pending job in the test's thread with the real rules service.
    void servePosition()
    {
        const EngineRequest request = pendingRequest();
        post(positionResult(request.id, queryPositionState(*rules, request)));
    }

    // Pumps the window messages until the position the session waits for has arrived (or the
    // engine error latched). Results the worker posts meanwhile are handled as they come.
    void awaitWorker()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (pumpMessages(); engineBusy; pumpMessages()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the worker did not answer job " << jobCounter;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A new game from a position text, as the position editor's "Play from here" starts one,
    // with the start position already confirmed by the rules service.
    void startFrom(GameKind kind, GameMode mode, const std::string& text)
    {
        newGame(kind, mode);
        rootText = text;
        EngineRequest request;
        request.kind = static_cast<std::int32_t>(kind);
        request.startText = text;
        livePosition = queryPositionState(*rules, request);
        moveTree[0].position = livePosition;
        postEngineJob(false);
        servePosition();
    }

    // Plays the legal move with this id; false when it is not legal now.
    static bool play(const std::string& id)
    {
        const std::int32_t index = findMoveIndex(livePosition, id);
        if (index < 0) return false;
        playMove(index);
        return true;
    }

    // Plays the move and serves its job with the rules service.
    void playAndServe(const std::string& id)
    {
        ASSERT_TRUE(play(id)) << id << " in " << livePosition.positionText;
        servePosition();
    }
};
