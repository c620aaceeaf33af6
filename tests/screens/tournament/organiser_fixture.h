// The organiser at work: the board harness (the session, its clock, the rules service and
// clicks through the window procedure) with the tournament, the organiser screen's state and
// the leave dialog back at their start.
#pragma once

#include <filesystem>
#include <string>

#include "core/tournament_screen_services.h"
#include "painter_harness.h"
#include "screens/game/command_dispatch.h"
#include "screens/tournament/game_handoff.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_commands.h"
#include "shell/pending_painters.h"
#include "shell/window_procedure.h"
#include "tests/doubles/file_dialog_double.h"
#include "tests/screens/game/board_fixture.h"
#include "tournament/tourney_dialogs.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_journal.h"

class OrganiserTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        setTextLanguage(0);
        resetOrganiser();
    }

    void TearDown() override
    {
        if (tourneyFileDialogPending()) tourneyFileDialogClosed({});
        closeJournalLocked();
        BoardTest::TearDown();
    }

    static void resetOrganiser()
    {
        currentTourney = Tourney{};
        currentResolved = Resolved{};
        savedRevision = 0;
        tourneyStatusMessage = noTourneyStatus;
        tourneyStatusTime = 0;
        tournamentDialog = 0;
        pendingTourneyPath.clear();
        leaveAfterSave = 0;
        wizardStep = 0;
        formatInfoOpen = 0;
        newAiLevel = 2;
        quickSetup = 1;
        moreSettings = 0;
        tournamentTab = 0;
        tournamentListPage = 0;
        matchesFilter = 0;
        knockoutDrawTick = 0;
        resultFlashGame = -1;
        resultFlashTick = 0;
        forfeitChoiceGame = -1;
        followingRemoteTourney = 0;
        runAiMatches = 0;
        aiGameAtBoard = 0;
        aiMoveWaiting = 0;
        tournamentGameEndTick = 0;
        quitRequested = 0;
        fileDialogRequests.clear();
        fileDialogOpens = true;
        resetBoardState();
        screenState = ScreenState::Tournament;
    }

    static void install(Tourney tourney)
    {
        currentTourney = std::move(tourney);
        currentResolved.revision = -1;
        ensureResolved();
    }

    // The organiser screen (with the leave dialog over it while it asks), painted offscreen; its
    // hit regions stay for the presses.
    static PaintedFrame paintOrganiser()
    {
        return paintFrame([] {
            drawTournamentScreen();
            if (tournamentDialog != 0) drawLeaveTournamentDialog();
        });
    }

    // Paints the organiser, then clicks the tournament button with this local number.
    static bool pressLocal(std::int32_t local)
    {
        paintOrganiser();
        return clickCommand(tourneyCommandBase + local);
    }

    // The file chooser the last command opened closes with this path (empty: cancelled).
    static void chooseFile(const std::filesystem::path& path)
    {
        ASSERT_TRUE(tourneyFileDialogPending());
        tourneyFileDialogClosed(path);
    }
};
