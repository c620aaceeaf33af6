// Stand-ins for the services the shell and the screens give the game logic, and for the hooks and
// painters the window calls in parts still to come: every call is recorded in serviceCalls,
// answers come from serviceReplies. resetServiceDoubles() empties the calls, resets the answers and puts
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

// What the board painter or a player bar was handed (shell/pending_painters.h's BoardView).
struct DrawnBoard {
    std::string painter; // "drawBoard" or "drawPlayerBar"
    std::string board;
    std::int32_t node = 0;
    std::int32_t selection = -1;
    bool flipped = false;
    std::int64_t animationStart = 0;
};

struct BoardEventFeedbackCall {
    BoardEventKind kind = BoardEventKind::QuietMove;
    std::int32_t toSquare = -1;
    char capturedPiece = '.';
    std::int32_t captureCount = 0;
};

struct RumbleCall {
    std::int32_t pad = -1;
    float strength = 0;
    std::int32_t durationMs = 0;
};

struct ServiceCalls {
    // postWindowMessage is called from worker threads: hold postedMessagesLock to read it during a run.
    std::vector<std::pair<WindowHandle, std::uint32_t>> postedMessages;

    int repaints = 0;      // requestRepaint
    int boardRepaints = 0; // requestBoardRepaint
    std::vector<SoundId> sounds;
    std::vector<std::u16string> clipboardCopies; // copyTextToClipboard, newest last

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

    // The window's hooks into parts still to come (shell/pending_hooks.h): the calls without a
    // record of their own, as "tournamentTick", "open <name>", "cancelPremoveTo <square>", ...
    std::vector<std::string> hookCalls;
    std::vector<std::pair<int, int>> sliderDrags;  // (command, x)
    std::vector<std::string> clearedArrows;        // position texts
    std::vector<std::pair<int, int>> padEvents;    // (pad, button)
    std::vector<RumbleCall> rumbles;               // gamepadRumble
    // The painters of parts still to come (shell/pending_painters.h), by name, in calling order,
    // and what the board painter and the player bars were given.
    std::vector<std::string> painters;
    std::vector<DrawnBoard> drawnBoards;
};

struct ServiceReplies {
    std::int32_t localControlledSide = -1;
    std::int32_t effectSpeedClass = 1;
    bool judgeTrainingMove = false;
    std::u16string resultReasonText;
    bool linkClientConnected = false;

    // pickableSide answers this for a square of livePosition with a piece on it, -1 for an empty one.
    std::int32_t pickableSide = -1;
    bool tournamentHasUnsavedChanges = false;
    bool openTourneyFile = false;
    bool cancelPremoveTo = false;
    bool moveChooserOpen = false;
    // The orb's overlay moves fast (personaOrbMovesFast).
    bool orbMovesFast = false;
    bool tournamentOpen = false;
    bool tournamentResumable = false;
    std::int32_t linkGameFinalsLevel = 0;
    bool linkClient = false;          // isLinkClient
    std::int32_t linkClientRole = 0; // linkClientRole: 2 a scorekeeper
};

extern ServiceCalls serviceCalls;
extern std::mutex postedMessagesLock;
extern ServiceReplies serviceReplies;

void resetServiceDoubles();
