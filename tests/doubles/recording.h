// Stand-ins for the shell and screen services: every call is recorded in serviceCalls, answers
// come from serviceReplies. resetServiceDoubles() empties the calls, resets the answers and puts
// the data seams core defines back to their start values (the repaint flags clear); call it at
// the start of each test that uses them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/game_screen_services.h"
#include "core/link_client_services.h"
#include "core/position_editor_services.h"
#include "core/shell_services.h"
#include "core/tournament_screen_services.h"

// What a test passes as the main window.
struct ShellWindow {
    int id = 0;
};
extern ShellWindow fakeMainWindow;

struct BoardEventFeedbackCall {
    BoardEventKind kind = BoardEventKind::QuietMove;
    std::int32_t toSquare = -1;
    char capturedPiece = '.';
    std::int32_t captureCount = 0;
};

struct ServiceCalls {
    // postWindowMessage is called from worker threads: hold postedMessagesLock to read it during a run.
    std::vector<std::pair<WindowHandle, std::uint32_t>> postedMessages;

    int repaints = 0;      // requestRepaint
    int boardRepaints = 0; // requestBoardRepaint
    std::vector<SoundId> sounds;
    std::vector<std::int32_t> positionEntries; // openPositionEntry kinds

    int boardInputClears = 0;
    std::vector<std::int32_t> boardClicks;
    std::vector<BoardEvent> feedbackEvents; // moveFeedback
    std::vector<BoardEventFeedbackCall> boardEventFeedbacks;
    std::vector<std::int32_t> judgedScores;
    int openingSlipSearches = 0;
    int panelCounterResets = 0;
    std::vector<CommandId> commands;

    std::vector<std::string> clientLines; // queueClientLine

    std::vector<bool> runAiMatchesSwitches;
    std::vector<std::int32_t> tournamentCommands;
    std::vector<CommandId> linkTabCommands;
};

struct ServiceReplies {
    std::int32_t localControlledSide = -1;
    std::int32_t effectSpeedClass = 1;
    bool judgeTrainingMove = false;
    std::u16string resultReasonText;
    bool linkClientConnected = false;
};

extern ServiceCalls serviceCalls;
extern std::mutex postedMessagesLock;
extern ServiceReplies serviceReplies;

void resetServiceDoubles();
