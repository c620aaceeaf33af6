// The leave dialog and its guards: when leaving a tournament asks, what the dialog shows and lets
// be pressed, its three answers for a new tournament, a dropped file and closing the program
// (through the window procedure), and the wizard's time labels.
#include <gtest/gtest.h>

#include <fstream>

#include "organiser_fixture.h"
#include "shell/draw/canvas_text.h"
#include "tournament/tourney_placements.h"

namespace {

class LeaveDialog : public OrganiserTest {
protected:
    // An unstarted knockout of four with changes since its last save.
    static void installUnsaved()
    {
        Tourney tourney = makeRoster(TourneyFormat::Knockout, 4);
        tourney.revision = 12;
        install(std::move(tourney));
        savedRevision = 3;
        quickSetup = 0; // New tournament and Open are on the advanced page
    }

    static void closeWindow()
    {
        platform::WindowEvent event;
        event.kind = platform::WindowEventKind::Close;
        handleWindowEvent(event, tickCount());
    }
};

struct UnsavedCase {
    const char* name;
    std::function<void()> set;
    bool asks;
};

TEST_F(LeaveDialog, WhenLeavingAsksFirst)
{
    const UnsavedCase cases[] = {
        {"changed since the save", [] {}, true},
        {"saved", [] { savedRevision = currentTourney.revision; }, false},
        {"no players, whatever the revision", [] { currentTourney.players.clear(); }, false},
        {"started and unfinished",
         [] {
             ASSERT_TRUE(startTourney(currentTourney));
             currentTourney.revision = 40;
         },
         true},
        {"finished",
         [] {
             ASSERT_TRUE(startTourney(currentTourney));
             std::mt19937 random(5);
             playOut(currentTourney, random);
             currentTourney.revision = 40;
         },
         false},
        {"following a remote tournament", [] { followingRemoteTourney = 1; }, false},
    };
    for (const UnsavedCase& c : cases) {
        resetOrganiser();
        installUnsaved();
        c.set();
        currentResolved.revision = -1;
        EXPECT_EQ(tournamentHasUnsavedChanges(), c.asks) << c.name;
    }
}

TEST_F(LeaveDialog, OpenAndUnfinishedForTheMenusResumeButton)
{
    EXPECT_FALSE(tournamentOpen());
    installUnsaved();
    EXPECT_TRUE(tournamentOpen());
    EXPECT_TRUE(tournamentUnfinished());
    ASSERT_TRUE(startTourney(currentTourney));
    currentResolved.revision = -1;
    EXPECT_TRUE(tournamentUnfinished());
    std::mt19937 random(5);
    playOut(currentTourney, random);
    currentTourney.revision += 1;
    EXPECT_FALSE(tournamentUnfinished());
}

TEST_F(LeaveDialog, ClosingTheWindowQuitsOrAsks)
{
    const ScratchFolder disk{diskScratchBase()}; // the journal is kept only on a disk
    const struct {
        const char* name;
        std::function<void()> set;
        bool quits;
    } cases[] = {
        {"saved", [] { savedRevision = currentTourney.revision; }, true},
        {"unsaved", [] {}, false},
        {"unsaved but kept by the journal", [&disk] { ASSERT_TRUE(startJournal(disk / "cup.tjournal")); }, true},
        {"no players", [] { currentTourney.players.clear(); }, true},
        {"unsaved on the spectator display", [] { screenState = ScreenState::Spectator; }, false},
    };
    for (const auto& c : cases) {
        resetOrganiser();
        serviceCalls.hookCalls.clear();
        installUnsaved();
        c.set();
        closeWindow();
        EXPECT_EQ(quitRequested != 0, c.quits) << c.name;
        EXPECT_EQ(tournamentDialog, c.quits ? 0 : 4) << c.name;
        closeJournalLocked();
    }
    EXPECT_EQ(serviceCalls.hookCalls, std::vector<std::string>{"leaveSpectatorScreen"}) << "it is left first";
}

TEST_F(LeaveDialog, DialogShowsOnlyItsThreeButtonsAndTheReason)
{
    installUnsaved();
    for (const std::int32_t kind : {1, 2, 3, 4}) {
        tournamentDialog = kind;
        const PaintedFrame frame = paintOrganiser();
        ASSERT_EQ(frame.regions.size(), 3U) << kind;
        EXPECT_TRUE(frame.registered(tourneyCommandBase + saveAndLeaveLocal));
        EXPECT_TRUE(frame.registered(tourneyCommandBase + discardTourneyLocal));
        EXPECT_TRUE(frame.registered(tourneyCommandBase + cancelLeaveLocal));
        EXPECT_TRUE(frame.drewAt(340, 240)) << "the panel";
        EXPECT_TRUE(frame.drewAt(5, 5)) << "the dimmed canvas";
    }
}

TEST_F(LeaveDialog, NewTournamentCancelThenDiscard)
{
    installUnsaved();
    const Tourney before = currentTourney;
    ASSERT_TRUE(pressLocal(newTourneyLocal));
    EXPECT_EQ(tournamentDialog, 1);
    EXPECT_EQ(currentTourney, before);
    // While it asks, nothing else on the page reacts.
    runTournamentCommand(2);
    runTournamentCommand(addAiPlayerLocal);
    EXPECT_EQ(tournamentTab, 0);
    EXPECT_EQ(currentTourney, before);

    ASSERT_TRUE(pressLocal(cancelLeaveLocal));
    EXPECT_EQ(tournamentDialog, 0);
    EXPECT_EQ(currentTourney, before);

    ASSERT_TRUE(pressLocal(newTourneyLocal));
    ASSERT_TRUE(pressLocal(discardTourneyLocal));
    EXPECT_EQ(tournamentDialog, 0);
    EXPECT_TRUE(currentTourney.players.empty());
    EXPECT_EQ(currentTourney.timeControl, 11);
    EXPECT_GT(currentTourney.revision, before.revision);
    EXPECT_FALSE(tournamentHasUnsavedChanges());
    EXPECT_EQ(wizardStep, 0);
    EXPECT_EQ(quickSetup, 1);
}

// A dialog opened by a command shows in the frame of that press, and goes with the press that
// answers it, not at the pointer's next move.
TEST_F(LeaveDialog, TheDialogComesAndGoesInTheFrameOfItsPress)
{
    for (const std::int32_t opening : {newTourneyLocal, openTourneyLocal}) {
        installUnsaved();
        tournamentDialog = 0;
        paintOrganiser();
        const int repaints = serviceCalls.repaints;
        runTournamentCommand(opening);
        ASSERT_NE(tournamentDialog, 0) << opening;
        EXPECT_GT(serviceCalls.repaints, repaints) << opening;
        const int asked = serviceCalls.repaints;
        runTournamentCommand(cancelLeaveLocal);
        EXPECT_EQ(tournamentDialog, 0);
        EXPECT_GT(serviceCalls.repaints, asked) << opening;
    }
}

TEST_F(LeaveDialog, SaveAndLeaveWaitsForTheSaveAndStaysWhenItFails)
{
    installUnsaved();
    ASSERT_TRUE(pressLocal(newTourneyLocal));
    ASSERT_TRUE(pressLocal(saveAndLeaveLocal));
    ASSERT_EQ(fileDialogRequests.size(), 1U);
    EXPECT_TRUE(fileDialogRequests[0].save);
    chooseFile({});
    tournamentTick();
    EXPECT_EQ(tournamentDialog, 1) << "a cancelled chooser leaves the dialog up";
    EXPECT_EQ(currentTourney.players.size(), 4U);

    // A folder that does not exist: the save fails with the error sound, the dialog stays.
    ASSERT_TRUE(pressLocal(saveAndLeaveLocal));
    serviceCalls.sounds.clear();
    chooseFile(scratch / "missing" / "cup.ttour");
    tournamentTick();
    EXPECT_EQ(tournamentDialog, 1);
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});

    ASSERT_TRUE(pressLocal(saveAndLeaveLocal));
    serviceCalls.sounds.clear();
    chooseFile(scratch / "cup.ttour");
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundPromotion});
    tournamentTick();
    EXPECT_EQ(tournamentDialog, 0);
    EXPECT_TRUE(currentTourney.players.empty()) << "the new tournament replaced the saved one";
    EXPECT_TRUE(std::filesystem::exists(scratch / "cup.ttour"));
}

TEST_F(LeaveDialog, DroppedFileOpensAfterTheAnswer)
{
    Tourney saved = makeRoster(TourneyFormat::Gauntlet, 6);
    saved.title = u"Club night";
    install(saved);
    ASSERT_TRUE(saveTourneyFile(scratch / "club.ttour", false));
    installUnsaved();
    screenState = ScreenState::Game;
    onFileDropped((scratch / "club.ttour").string());
    EXPECT_EQ(tournamentDialog, 3);
    EXPECT_EQ(screenState, ScreenState::Tournament);
    EXPECT_EQ(currentTourney.players.size(), 4U);
    ASSERT_TRUE(pressLocal(discardTourneyLocal));
    EXPECT_EQ(currentTourney.title, u"Club night");
    EXPECT_TRUE(pendingTourneyPath.empty());

    // A dropped file that cannot be opened: the error sound, the tournament kept.
    installUnsaved();
    onFileDropped((scratch / "nothing.ttour").string());
    serviceCalls.sounds.clear();
    ASSERT_TRUE(pressLocal(discardTourneyLocal));
    ASSERT_FALSE(serviceCalls.sounds.empty());
    EXPECT_EQ(serviceCalls.sounds.back(), soundError);
    EXPECT_EQ(currentTourney.players.size(), 4U);
}

TEST_F(LeaveDialog, ClosingTheWindowAsksAndDiscardEndsTheProgram)
{
    installUnsaved();
    closeWindow();
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(tournamentDialog, 4);
    ASSERT_TRUE(pressLocal(cancelLeaveLocal));
    EXPECT_EQ(quitRequested, 0);
    closeWindow();
    ASSERT_TRUE(pressLocal(discardTourneyLocal));
    EXPECT_EQ(quitRequested, 1);
    EXPECT_FALSE(std::filesystem::exists(scratch / "cup.ttour")) << "nothing was saved";
}

TEST_F(LeaveDialog, WizardTimeLabels)
{
    customIncrementSeconds = 0;
    const struct {
        std::int32_t preset;
        std::int32_t customBase;
        std::int32_t customByoyomi;
        const char16_t* label;
    } cases[] = {
        {0, 0, 0, u"Unlimited"},         {10, 0, 0, u"3′ + 2"},         {15, 0, 0, u"30′ + 20"},
        {17, 0, 0, u"5′ + 30″"},         {12, 0, 0, u"10′"},           {1, 0, 0, u"5″"},
        {customTimePreset, 0, 0, u"5″"}, {customTimePreset, 0, 10, u"0″ + 10″"},
        {customTimePreset, 90, 0, u"1′30″"},
    };
    for (const auto& c : cases) {
        customBaseSeconds = c.customBase;
        customByoyomiSeconds = c.customByoyomi;
        EXPECT_EQ(tourneyTimeLabel(c.preset), c.label) << c.preset;
    }
}

} // namespace
