// The organiser's file commands through the recording file chooser: the request each kind
// opens, and the choice, handed back where the program hands it, saving, opening, importing
// and exporting.
#include <gtest/gtest.h>

#include "core/text_util.h"
#include "records/game_files.h"
#include "tests/doubles/file_dialog_double.h"
#include "tests/doubles/recording.h"
#include "tests/support/scratch_folder.h"
#include "tests/tournament/tourney_builders.h"
#include "tests/tournament/tourney_texts.h"
#include "tournament/participant_import.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_dialogs.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_text.h"

namespace {

namespace fs = std::filesystem;

using Patterns = std::vector<std::string>;

class TourneyDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadTourneyTexts();
        resetServiceDoubles();
        fileDialogRequests.clear();
        fileDialogOpens = true;
        currentTourney = makeRoster(TourneyFormat::Knockout, 4);
        currentTourney.title = u"Spring Cup";
        currentTourney.revision = 10;
        currentResolved.revision = -1;
        savedRevision = 0;
        tourneyStatusMessage = noTourneyStatus;
    }
    void TearDown() override { fileDialogClosed({}); }

    // Runs the command and lets the user choose path (empty: cancel).
    void choose(TourneyFileAction action, const fs::path& path)
    {
        const std::size_t before = fileDialogRequests.size();
        ASSERT_TRUE(runTourneyFileCommand(action));
        ASSERT_EQ(fileDialogRequests.size(), before + 1);
        fileDialogClosed(path);
        EXPECT_FALSE(tourneyFileDialogPending());
    }

    ScratchFolder scratch;
};

TEST_F(TourneyDialogsTest, EachKindHasItsFiltersAndExtension)
{
    const platform::FileDialogRequest csv = tourneyFileDialogRequest(false, csvDialogKind);
    ASSERT_EQ(csv.filters.size(), 2u);
    EXPECT_EQ(csv.filters[0].label, "CSV");
    EXPECT_EQ(csv.filters[0].patterns, (Patterns{"*.csv", "*.txt"}));
    EXPECT_EQ(csv.filters[1].patterns, Patterns{"*"});
    EXPECT_EQ(csv.defaultExtension, "csv");
    EXPECT_FALSE(csv.save);

    const platform::FileDialogRequest html = tourneyFileDialogRequest(true, htmlDialogKind);
    ASSERT_EQ(html.filters.size(), 1u);
    EXPECT_EQ(html.filters[0].patterns, Patterns{"*.html"});
    EXPECT_EQ(html.defaultExtension, "html");
    EXPECT_TRUE(html.save);

    for (const std::int32_t kind : {tourneyDialogKind, 7, -1}) {
        const platform::FileDialogRequest files = tourneyFileDialogRequest(true, kind);
        ASSERT_EQ(files.filters.size(), 2u);
        EXPECT_EQ(files.filters[0].label, "Tovrin tournament");
        EXPECT_EQ(files.filters[0].patterns, Patterns{"*.ttour"});
        EXPECT_EQ(files.defaultExtension, "ttour");
    }
}

TEST_F(TourneyDialogsTest, CommandsOpenTheRightChooser)
{
    const std::tuple<TourneyFileAction, bool, std::string> commands[] = {
        {TourneyFileAction::Open, false, "ttour"},          {TourneyFileAction::Save, true, "ttour"},
        {TourneyFileAction::SaveTemplate, true, "ttour"},   {TourneyFileAction::ImportParticipants, false, "csv"},
        {TourneyFileAction::ExportCsv, true, "csv"},        {TourneyFileAction::ExportHtml, true, "html"},
    };
    for (const auto& [action, save, extension] : commands) {
        choose(action, {});
        EXPECT_EQ(fileDialogRequests.back().save, save) << extension;
        EXPECT_EQ(fileDialogRequests.back().defaultExtension, extension);
    }
    // Cancelled, every one: nothing written, nothing changed, no sound.
    EXPECT_TRUE(fs::is_empty(scratch.path));
    EXPECT_EQ(currentTourney.revision, 10u);
    EXPECT_TRUE(serviceCalls.sounds.empty());
}

TEST_F(TourneyDialogsTest, OneChooserAtATimeAndNoImportAfterTheStart)
{
    ASSERT_TRUE(runTourneyFileCommand(TourneyFileAction::ExportCsv));
    EXPECT_FALSE(runTourneyFileCommand(TourneyFileAction::Open));
    EXPECT_EQ(fileDialogRequests.size(), 1u);
    fileDialogClosed({});

    // A chooser that cannot start fails the command as a failed file would.
    fileDialogOpens = false;
    EXPECT_FALSE(runTourneyFileCommand(TourneyFileAction::Open));
    EXPECT_FALSE(tourneyFileDialogPending());
    EXPECT_EQ(tourneyStatusMessage, 45);
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});
    tourneyStatusMessage = noTourneyStatus;
    EXPECT_FALSE(runTourneyFileCommand(TourneyFileAction::ExportCsv));
    EXPECT_EQ(tourneyStatusMessage, noTourneyStatus);
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError, soundError}));
    fileDialogOpens = true;

    startTourney(currentTourney);
    EXPECT_FALSE(runTourneyFileCommand(TourneyFileAction::ImportParticipants));
    EXPECT_EQ(fileDialogRequests.size(), 3u); // the refused choosers' requests, no import's
}

// A chooser that breaks down after it opened: the same failure as one that could not start.
TEST_F(TourneyDialogsTest, AChooserThatBreaksDownFailsTheCommand)
{
    ASSERT_TRUE(runTourneyFileCommand(TourneyFileAction::StartJournal));
    EXPECT_TRUE(fileChooserOpen());
    fileDialogFailed();
    EXPECT_FALSE(fileChooserOpen());
    EXPECT_EQ(tourneyStatusMessage, 45);
    ASSERT_TRUE(runTourneyFileCommand(TourneyFileAction::Save));
    fileDialogFailed();
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError, soundError}));
    EXPECT_TRUE(fs::is_empty(scratch.path));
    EXPECT_EQ(currentTourney.revision, 10u);
}

TEST_F(TourneyDialogsTest, SaveAndOpenThroughTheChooser)
{
    const fs::path path = scratch / "cup.ttour";
    choose(TourneyFileAction::Save, path);
    EXPECT_EQ(savedRevision, 10u);
    const std::string saved = readWholeFile(path);

    currentTourney = Tourney{};
    currentTourney.revision = 20;
    choose(TourneyFileAction::Open, path);
    EXPECT_EQ(currentTourney.title, u"Spring Cup");
    EXPECT_EQ(currentTourney.revision, 22u);
    EXPECT_EQ(savedRevision, 22u);
    EXPECT_EQ(tourneyStatusMessage, noTourneyStatus);

    choose(TourneyFileAction::SaveTemplate, scratch / "template.ttour");
    EXPECT_EQ(readWholeFile(scratch / "template.ttour"), writeTourney(currentTourney, false, true));
    EXPECT_EQ(savedRevision, 22u);
}

TEST_F(TourneyDialogsTest, ARefusedFileSaysSoAndChangesNothing)
{
    const fs::path path = scratch / "cup.ttour";
    ASSERT_TRUE(saveTourneyFile(path, false));
    const std::string good = readWholeFile(path);
    std::string newer = good;
    newer.replace(0, newer.find('\n'), "tovrin-tournament 3");
    const std::pair<const char*, std::string> files[] = {
        {"newer format", newer}, {"damaged", "tovrin-tournament 2\nsettings x\n"}, {"empty", ""}};
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(writeFileAtomically(path, bytes, false));
        const Tourney before = currentTourney;
        const std::uint32_t savedBefore = savedRevision;
        tourneyStatusMessage = noTourneyStatus;
        choose(TourneyFileAction::Open, path);
        EXPECT_EQ(tourneyStatusMessage, 45) << name;
        EXPECT_EQ(tournamentText(tourneyStatusMessage), u"This tournament file could not be opened. Nothing was changed.");
        EXPECT_EQ(currentTourney, before) << name;
        EXPECT_EQ(savedRevision, savedBefore) << name;
    }
}

TEST_F(TourneyDialogsTest, ImportAndExportsThroughTheChooser)
{
    ASSERT_TRUE(writeFileAtomically(scratch / "list.csv", "Name;Team\nAda;Blue\n", false));
    choose(TourneyFileAction::ImportParticipants, scratch / "list.csv");
    EXPECT_EQ(currentTourney.players.back().name, u"Ada");
    EXPECT_TRUE(serviceCalls.sounds.empty());
    // The status line says how many were added: one of one.
    EXPECT_EQ(tourneyStatusMessage, namesAddedStatus);
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(1, 1));

    startTourney(currentTourney);
    choose(TourneyFileAction::ExportCsv, scratch / "results.csv");
    EXPECT_TRUE(readWholeFile(scratch / "results.csv").starts_with("round,table,board,white,black,result\n"));
    choose(TourneyFileAction::ExportHtml, scratch / "cup.html");
    EXPECT_TRUE(readWholeFile(scratch / "cup.html").starts_with("<!DOCTYPE html>"));
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundPromotion, soundPromotion}));

    choose(TourneyFileAction::ExportHtml, scratch / "no-folder" / "cup.html");
    choose(TourneyFileAction::ExportCsv, scratch / "no-folder" / "results.csv");
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundPromotion, soundPromotion, soundError, soundError}));
}

// An import that leaves names out says how many it added of how many, with the error sound:
// 600 names into a roster of 4 (one of them again) stop at 512.
TEST_F(TourneyDialogsTest, AnImportThatLeavesNamesOutSaysSoWithTheErrorSound)
{
    std::string list = "P1\n";
    for (int p = 0; p < 599; ++p) {
        list += "Guest ";
        list += std::to_string(p);
        list += "\n";
    }
    ASSERT_TRUE(writeFileAtomically(scratch / "600.csv", list, false));
    choose(TourneyFileAction::ImportParticipants, scratch / "600.csv");
    EXPECT_EQ(currentTourney.players.size(), 512u);
    EXPECT_EQ(tourneyStatusMessage, namesAddedStatus);
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(508, 600));
    EXPECT_EQ(serviceCalls.sounds, std::vector<SoundId>{soundError});

    // A list too large to read adds nobody, and says so.
    ASSERT_TRUE(writeFileAtomically(scratch / "huge.csv", std::string(maxParticipantFileBytes + 1, 'x'), false));
    currentTourney.players.resize(4);
    choose(TourneyFileAction::ImportParticipants, scratch / "huge.csv");
    EXPECT_EQ(currentTourney.players.size(), 4u);
    EXPECT_EQ(std::pair(namesAdded, namesOffered), std::pair(0, 0));
    EXPECT_EQ(serviceCalls.sounds, (std::vector<SoundId>{soundError, soundError}));
}

TEST_F(TourneyDialogsTest, TheGameChooserKeepsItsOwnChoices)
{
    // A game save waits: its choice is the game's, never the tournament's.
    runSaveGameCommand();
    ASSERT_EQ(fileDialogRequests.size(), 1u);
    EXPECT_FALSE(tourneyFileDialogPending());
    fileDialogClosed({});
    choose(TourneyFileAction::Save, scratch / "cup.ttour");
    EXPECT_TRUE(fs::exists(scratch / "cup.ttour"));
}

} // namespace
