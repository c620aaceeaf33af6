// The tournament command handler: the one place where the organiser screen, the wizard, the leave
// dialog and the game cards change the tournament. Before the start settings and roster are edited
// in place (each edit raises the revision); afterwards every change goes through a commit.
#include "screens/tournament/tournament_commands.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"
#include "screens/game/screen_settings.h"
#include "screens/tournament/game_handoff.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/key_bindings.h"
#include "shell/link_client_seams.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/text_entry.h"
#include "shell/window_procedure.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_dialogs.h"
#include "tournament/tourney_files.h"
#include "tournament/tourney_hooks.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_roster.h"
#include "tournament/tourney_setup.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

std::int32_t wizardStep = 0;
std::uint8_t formatInfoOpen = 0;
std::int32_t newAiLevel = 2;
std::string pendingTourneyPath;
std::uint8_t leaveAfterSave = 0;

namespace {

// How a command ends: journal and publish an unstarted tournament, then repaint; repaint only; nothing.
enum class Ending { Journal, Repaint, Nothing };

constexpr std::int32_t notEnoughEntrantsStatus = 46;
constexpr std::int32_t scorekeeperRole = 2;
constexpr std::int32_t maxBoards = 999;
constexpr std::int32_t lastChessPreset = 16;
constexpr std::int32_t cycledPresets = 19; // 0..18; the custom preset is never reached this way
constexpr std::int32_t pageRotationChoices[] = {0, 8, 15, 30};

std::int64_t now()
{
    return static_cast<std::int64_t>(tickCount());
}

bool validIndex(std::int32_t index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

bool validGameIndex(std::int32_t game)
{
    return validIndex(game, currentTourney.games.size());
}

bool notStarted()
{
    return currentTourney.started == 0;
}

// One settings or roster edit before the start.
void edited()
{
    currentTourney.revision += 1;
}

bool hasByoyomi(std::int32_t preset)
{
    if (preset == customTimePreset) return customByoyomiSeconds != 0;
    return fixedPresetValues(preset).byoyomiSeconds != 0;
}

void newTournament()
{
    // The new revision is above every one the resolved state or a save has seen.
    const std::uint32_t revision =
        std::max<std::uint32_t>(currentTourney.revision, static_cast<std::uint32_t>(std::max<std::int64_t>(
                                                             currentResolved.revision, 0))) + 5;
    currentTourney = Tourney{}; // the record's defaults are a fresh knockout of chess on 5 + 3
    currentTourney.revision = revision;
    closeJournalLocked();
    tournamentListPage = 0;
    savedRevision = revision;
    journalAndPublish();
    quickSetup = 1;
    wizardStep = 0;
}

void shuffleSeeds()
{
    std::random_device device;
    std::mt19937 random(device());
    std::shuffle(currentTourney.players.begin(), currentTourney.players.end(), random);
    for (TourneyTeam& team : currentTourney.teams) team.captain = -1;
    edited();
}

void startEvent()
{
    if (!startTourney(currentTourney)) {
        showTourneyStatus(notEnoughEntrantsStatus);
        return;
    }
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
    edited();
    journalAndPublish();
    tournamentTab = 1;
    tournamentListPage = 0;
}

void addAiPlayer()
{
    const auto ai = std::count_if(currentTourney.players.begin(), currentTourney.players.end(),
                                  [](const TourneyPlayer& p) { return p.aiLevel > 0; });
    const std::size_t before = currentTourney.players.size();
    addPlayer(u"Tovrin " + utf8ToWide(std::to_string(ai + 1)));
    if (currentTourney.players.size() == before) {
        // The roster is full: say so rather than doing nothing.
        showNamesAdded(0, 1);
        playSound(soundError);
        return;
    }
    currentTourney.players.back().aiLevel = newAiLevel;
    edited();
    journalAndPublish();
}

void setTimePreset(std::int32_t preset)
{
    currentTourney.timeControl = preset;
    edited();
}

void changeBoards(std::int32_t delta)
{
    Tourney copy = currentTourney;
    copy.boards = std::clamp(copy.boards + delta, 0, maxBoards);
    // Games still to play are seated afresh; finished ones keep where they were played.
    for (TourneyGame& game : copy.games)
        if (game.result == TourneyResult::None) game.table = 0;
    commitTourney(std::move(copy));
}

// Captaincies follow a player who moves from index `from` to `to` (-1: removed).
void moveCaptaincy(std::int32_t from, std::int32_t to)
{
    for (TourneyTeam& team : currentTourney.teams)
        if (team.captain == from) team.captain = to;
}

Ending playerCommand(std::int32_t i, std::int32_t k)
{
    if (!validIndex(i, currentTourney.players.size())) return Ending::Repaint;
    auto& players = currentTourney.players;
    TourneyPlayer& player = players[static_cast<std::size_t>(i)];
    const auto teamCount = static_cast<std::int32_t>(currentTourney.teams.size());
    switch (k) {
    case 0:
        if (notStarted()) {
            flipFlag(player.present);
            edited();
        }
        break;
    case 1:
        if (notStarted() && teamCount > 0) {
            moveCaptaincy(i, -1);
            player.team = (std::max(player.team, -1) + 1) % teamCount;
            edited();
        }
        break;
    case 2:
        if (notStarted() && i > 0) {
            std::swap(players[static_cast<std::size_t>(i)], players[static_cast<std::size_t>(i - 1)]);
            for (TourneyTeam& team : currentTourney.teams) {
                if (team.captain == i) team.captain = i - 1;
                else if (team.captain == i - 1) team.captain = i;
            }
            edited();
        }
        break;
    case 3:
        if (notStarted()) {
            players.erase(players.begin() + i);
            for (TourneyTeam& team : currentTourney.teams) {
                if (team.captain == i) team.captain = -1;
                else if (team.captain > i) team.captain -= 1;
            }
            edited();
        }
        break;
    case 4:
        if (!notStarted()) {
            togglePlayerWithdrawn(i);
            return Ending::Repaint;
        }
        break;
    case 5:
        if (validIndex(player.team, currentTourney.teams.size())) {
            TourneyTeam& team = currentTourney.teams[static_cast<std::size_t>(player.team)];
            team.captain = team.captain == i ? -1 : i;
            edited();
            journalAndPublish();
        }
        break;
    default: break;
    }
    return Ending::Journal;
}

Ending teamCommand(std::int32_t t, std::int32_t k)
{
    if (!validIndex(t, currentTourney.teams.size())) return Ending::Repaint;
    switch (k) {
    case 0:
        currentTourney.teams[static_cast<std::size_t>(t)].colour =
            (currentTourney.teams[static_cast<std::size_t>(t)].colour + 1) % maxTeamColours;
        edited();
        journalAndPublish();
        break;
    case 1:
        if (notStarted()) {
            currentTourney.teams.erase(currentTourney.teams.begin() + t);
            for (TourneyPlayer& player : currentTourney.players) {
                if (player.team == t) player.team = -1;
                else if (player.team > t) player.team -= 1;
            }
            edited();
        }
        break;
    case 2:
        if (!notStarted()) {
            toggleTeamWithdrawn(t);
            return Ending::Repaint;
        }
        break;
    default: break;
    }
    return Ending::Journal;
}

bool boardGameRunning()
{
    return livePosition.result == GameResult::Running;
}

// The game is being played at the board: its result comes from the board when it ends, and a
// card button must not overtake it (the hand-off would then drop the real result as stale).
bool playingAtTheBoard(std::int32_t g)
{
    return g == matchSeats[seatEngineMatch] && boardGameRunning();
}

void resultCommand(std::int32_t g, std::int32_t k)
{
    if (validGameIndex(g) && !playingAtTheBoard(g)) {
        const auto current = static_cast<std::int32_t>(currentTourney.games[static_cast<std::size_t>(g)].result);
        if (recordResult(g, k == current ? -1 : k, -1, false) == RecordStatus::Recorded) {
            resultFlashTick = now();
            resultFlashGame = g;
        }
    }
    forfeitChoiceGame = -1;
}

void forfeitChooserCommand(std::int32_t g)
{
    if (playingAtTheBoard(g)) return;
    forfeitChoiceGame = forfeitChoiceGame == g ? -1 : g;
    if (validGameIndex(g) &&
        static_cast<std::int32_t>(currentTourney.games[static_cast<std::size_t>(g)].result) >= 3) {
        recordResult(g, -1, -1, false);
        forfeitChoiceGame = -1;
    }
}

void playMatchCommand(std::int32_t g)
{
    if (g == matchSeats[seatEngineMatch] && boardGameRunning()) {
        screenState = ScreenState::Game;
        return;
    }
    if (matchSeats[seatEngineMatch] >= 0 && boardGameRunning()) return;
    if (matchSeats[seatEngineMatch] >= 0) returnToTournamentScreen();
    startTournamentGame(g, false);
}

// A scorekeeper following a remote tournament selects cards and asks the host for results;
// everyone else only repaints.
void followerCommand(std::int32_t n)
{
    const bool scorekeeper = isLinkClient() && !isLinkHosting() && linkClientRole() == scorekeeperRole;
    if (n >= forfeitChooserLocal && n <= closeForfeitLocal) {
        if (scorekeeper) forfeitChoiceGame = n == closeForfeitLocal || forfeitChoiceGame == n - forfeitChooserLocal
                                                 ? -1
                                                 : n - forfeitChooserLocal;
        return;
    }
    if (n >= resultLocal && n < forfeitChooserLocal) {
        const std::int32_t g = (n - resultLocal) / 5;
        const std::int32_t k = (n - resultLocal) % 5;
        if (scorekeeper && validGameIndex(g)) {
            const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
            const std::int32_t value = k == static_cast<std::int32_t>(game.result) ? -1 : k;
            queueClientLine("RESULT " + std::to_string(g) + " " + std::to_string(game.revision) + " " +
                            std::to_string(value));
        }
    }
}

bool followerPassesThrough(std::int32_t n)
{
    return (n >= 60 && n <= 62) || (n >= 70 && n <= 87) || n == 9150;
}

Ending leaveDialogCommand(std::int32_t n)
{
    if (n == cancelLeaveLocal) {
        tournamentDialog = 0;
        leaveAfterSave = 0;
        return Ending::Repaint; // the dialog goes in the same frame
    }
    if (n == discardTourneyLocal) {
        finishLeaving();
        return Ending::Journal;
    }
    // Save and leave: the chooser answers later; the poll timer then leaves or keeps the dialog.
    if (!leaveAfterSave && runTourneyFileCommand(TourneyFileAction::Save)) leaveAfterSave = 1;
    return Ending::Nothing;
}

Ending fixedCommand(std::int32_t n)
{
    switch (n) {
    case 0: screenState = ScreenState::Game; return Ending::Repaint;
    case 9: undoLast(); return Ending::Repaint;
    case 12:
        screenState = ScreenState::Spectator;
        spectatorPageTick = now();
        // The display sets itself up; a program without one keeps the organiser in front.
        enterSpectatorScreen(0);
        if (screenState == ScreenState::Spectator && !fullscreenOn) toggleFullscreen();
        return Ending::Repaint;
    case newTourneyLocal:
        // A dialog a command opens shows in the same frame, not at the pointer's next move.
        if (tournamentHasUnsavedChanges()) {
            tournamentDialog = 1;
            return Ending::Repaint;
        }
        newTournament();
        return Ending::Repaint;
    case openTourneyLocal:
        if (tournamentHasUnsavedChanges()) {
            tournamentDialog = 2;
            return Ending::Repaint;
        }
        runTourneyFileCommand(TourneyFileAction::Open);
        return Ending::Repaint;
    case 15: runTourneyFileCommand(TourneyFileAction::Save); return Ending::Repaint;
    case 16: runTourneyFileCommand(TourneyFileAction::SaveTemplate); return Ending::Repaint;
    case 17: toggleSecondScreen(); return Ending::Repaint;
    default: break;
    }
    return Ending::Journal;
}

// Settings before the start, 20..59.
void settingCommand(std::int32_t n)
{
    Tourney& t = currentTourney;
    if (n >= 20 && n <= 23) {
        t.format = static_cast<TourneyFormat>(n - 20);
        if (t.format == TourneyFormat::Duals && t.teams.size() < 2) autoTeams(2);
        if (t.format == TourneyFormat::Gauntlet && t.groups < 1) t.groups = 1;
        edited();
    } else if (n >= 24 && n <= 26) {
        t.gameKind = static_cast<GameKind>(n - 24);
        if (t.gameKind != GameKind::Shogi && hasByoyomi(t.timeControl)) t.timeControl = 11;
        edited();
    } else if (n == 27) {
        do {
            t.timeControl = (t.timeControl + 1) % cycledPresets;
        } while (t.gameKind != GameKind::Shogi && t.timeControl > lastChessPreset);
        edited();
    } else if (n == 30 || n == 31) {
        const std::int32_t least = t.format == TourneyFormat::Duals ? 0 : 1;
        t.groups = std::clamp(t.groups + (n == 30 ? -1 : 1), least, maxGroups);
        edited();
    } else if (n >= 32 && n <= 35) {
        constexpr std::int32_t advances[] = {0, 1, 2, 4};
        t.advance = advances[n - 32];
        edited();
    } else if (n == 36) {
        flipFlag(t.thirdPlace);
        edited();
    } else if (n == 37) {
        t.scoring = (t.scoring + 1) % 3;
        edited();
    } else if (n == 38) {
        t.tieBreakOrder = (t.tieBreakOrder + 1) % 3;
        edited();
    } else if (n == 41 || n == 42) {
        t.teamSize = std::clamp(t.teamSize + (n == 41 ? -1 : 1), 1, maxTeamSize);
        edited();
    } else if (n == 43) {
        t.tiedDualRule = t.tiedDualRule == TiedDualRule::TopBoardDecides ? TiedDualRule::OrganizerDecides
                                                                         : TiedDualRule::TopBoardDecides;
        edited();
    } else if (n == 47) {
        runTourneyFileCommand(TourneyFileAction::ImportParticipants);
    } else if (n == 51) {
        shuffleSeeds();
    } else if (n == makeTeamsLocal) {
        autoTeams(std::max<std::int32_t>(static_cast<std::int32_t>(t.teams.size()), 2));
    } else if (n == startTourneyLocal) {
        startEvent();
    } else if (n == setGroupsLocal) {
        const SetupCheck check = checkSetup(t);
        if (check.limit != 0) {
            t.groups = check.limit;
            edited();
            journalAndPublish();
        }
    }
}

Ending wizardCommand(std::int32_t n)
{
    if (n >= firstWizardStepLocal && n <= firstWizardStepLocal + 3) {
        wizardStep = n - firstWizardStepLocal;
        tournamentListPage = 0;
    } else if (n == wizardBackLocal || n == wizardContinueLocal) {
        wizardStep = std::clamp(wizardStep + (n == wizardBackLocal ? -1 : 1), 0, 3);
        tournamentListPage = 0;
    } else if (n == formatInfoLocal) {
        flipFlag(formatInfoOpen);
    } else if (n == inviteLocal) {
        tournamentTab = 4;
    } else if (n >= firstWizardTimeLocal && n < firstWizardTimeLocal + wizardTimeCount) {
        if (notStarted()) setTimePreset(wizardTimePresets[n - firstWizardTimeLocal]);
    } else if (n == 9150) {
        tournamentTab = 3;
        tournamentListPage = 0;
    } else if (n == addAiPlayerLocal) {
        if (notStarted()) addAiPlayer();
    } else if (n == aiLevelDownLocal || n == aiLevelUpLocal) {
        newAiLevel = std::clamp(newAiLevel + (n == aiLevelDownLocal ? -1 : 1), 1, maxAiLevel);
    } else if (n == 9170) {
        setRunAiMatches(runAiMatches == 0);
    } else if (n == advancedSetupLocal || n == quickSetupLocal) {
        quickSetup = n == quickSetupLocal ? 1 : 0;
        tournamentListPage = 0;
    }
    return Ending::Journal;
}

bool isWizardCommand(std::int32_t n)
{
    return (n >= firstWizardStepLocal && n <= formatInfoLocal + 10) ||
           (n >= firstWizardTimeLocal && n < firstWizardTimeLocal + wizardTimeCount) || n == 9150 ||
           (n >= addAiPlayerLocal && n <= aiLevelUpLocal) || n == 9170 || n == advancedSetupLocal ||
           n == quickSetupLocal;
}

Ending viewCommand(std::int32_t n)
{
    if (n == 52) tournamentListPage = std::max(tournamentListPage - 1, 0);
    else if (n == 53) tournamentListPage += 1;
    else if (n >= 60 && n <= 62) {
        matchesFilter = n - 60;
        tournamentListPage = 0;
    } else if (n >= 70 && n <= 79) {
        bracketSection = n - 70;
        tournamentListPage = 0;
    } else if (n >= 80 && n <= 83) {
        spectatorPageSeconds = pageRotationChoices[n - 80];
    } else if (n >= 84 && n <= 86) {
        spectatorTextSize = n - 84;
    } else if (n == 87) {
        flipFlag(spectatorFormal);
    } else if (n == 58) {
        flipFlag(moreSettings);
    }
    return Ending::Journal;
}

bool isViewCommand(std::int32_t n)
{
    return n == 52 || n == 53 || n == 58 || (n >= 60 && n <= 62) || (n >= 70 && n <= 87);
}

Ending tableCommand(std::int32_t n)
{
    if (n >= 1 && n <= 5) {
        tournamentTab = n - 1;
        tournamentListPage = 0;
        return Ending::Repaint;
    }
    if (isWizardCommand(n)) return wizardCommand(n);
    if (isViewCommand(n)) return viewCommand(n);
    if (n == 45) {
        currentTourney.livePolicy = static_cast<LivePolicy>((static_cast<std::int32_t>(currentTourney.livePolicy) + 1) % 3);
        edited();
        journalAndPublish();
        return Ending::Journal;
    }
    if (n == 44) {
        currentTourney.linkGames = currentTourney.linkGames != 0 ? 0 : 1;
        edited();
        journalAndPublish();
        return Ending::Journal;
    }
    if (n == 46) {
        if (journalIsOpen()) closeJournalLocked();
        else runTourneyFileCommand(TourneyFileAction::StartJournal);
        return Ending::Journal;
    }
    if (n == 48 || n == 49) {
        runTourneyFileCommand(n == 48 ? TourneyFileAction::ExportCsv : TourneyFileAction::ExportHtml);
        return Ending::Journal;
    }
    if (n == addPlayersLocal || n == addTeamLocal) {
        if (!notStarted()) return Ending::Journal;
        openLineEntry(n == addPlayersLocal ? 2 : 3);
        return Ending::Nothing;
    }
    if (n >= 20 && n <= 59) {
        if (n == 39 || n == 40) {
            changeBoards(n == 39 ? -1 : 1);
        } else if (notStarted()) {
            settingCommand(n);
        }
        return Ending::Journal;
    }
    if (n >= playerCommandLocal && n < teamCommandLocal) {
        const std::int32_t i = (n - playerCommandLocal) / 8;
        return playerCommand(i, (n - playerCommandLocal) % 8);
    }
    if (n >= teamCommandLocal && n < teamCommandLocal + 4 * maxTeams) {
        return teamCommand((n - teamCommandLocal) / 4, (n - teamCommandLocal) % 4);
    }
    if (n >= substituteLocal && n < substituteLocal + 2 * maxGames) {
        substitutePlayer((n - substituteLocal) / 2, (n - substituteLocal) % 2);
        return Ending::Journal;
    }
    if (n >= decisionLocal && n < resultLocal) {
        const std::int32_t b = (n - decisionLocal) / 2;
        const std::int32_t s = (n - decisionLocal) % 2;
        if (validIndex(b, currentTourney.bouts.size()))
            setDualDecision(b, s == currentTourney.bouts[static_cast<std::size_t>(b)].decision ? -1 : s);
        return Ending::Journal;
    }
    if (n >= resultLocal && n < forfeitChooserLocal) {
        resultCommand((n - resultLocal) / 5, (n - resultLocal) % 5);
        return Ending::Journal;
    }
    if (n == closeForfeitLocal) {
        forfeitChoiceGame = -1;
        return Ending::Journal;
    }
    if (n >= forfeitChooserLocal && n < closeForfeitLocal) {
        forfeitChooserCommand(n - forfeitChooserLocal);
        return Ending::Journal;
    }
    if (n >= playMatchLocal && n < playMatchLocal + maxGames) {
        playMatchCommand(n - playMatchLocal);
        return Ending::Journal;
    }
    return fixedCommand(n);
}

void endCommand(Ending ending, std::int32_t n)
{
    if (ending == Ending::Nothing) return;
    if (ending == Ending::Journal && notStarted() && n >= 20 && journalUpdate(currentTourney)) publishTourney();
    requestRepaint();
}

} // namespace

void finishLeaving()
{
    const std::int32_t kind = tournamentDialog;
    tournamentDialog = 0;
    leaveAfterSave = 0;
    savedRevision = currentTourney.revision;
    switch (kind) {
    case 1: runTournamentCommand(newTourneyLocal); break;
    case 2: runTournamentCommand(openTourneyLocal); break;
    case 3:
        if (openTourneyFile(std::filesystem::path(pendingTourneyPath))) screenState = ScreenState::Tournament;
        else playSound(soundError);
        pendingTourneyPath.clear();
        break;
    case 4: quitRequested = 1; break;
    default: break;
    }
    requestRepaint();
}

void followSaveAndLeave()
{
    if (!leaveAfterSave || tourneyFileDialogPending()) return;
    leaveAfterSave = 0;
    // A cancelled or failed save leaves the revision unsaved and the dialog open.
    if (tournamentDialog != 0 && savedRevision == currentTourney.revision) finishLeaving();
}

void runTournamentCommand(std::int32_t n)
{
    if (n >= firstLinkTabLocal && n <= lastLinkTabLocal) {
        runLinkTabCommand(n);
        return;
    }
    const bool linked = isLinkHosting() || isLinkClient();
    if (linked && (n == newTourneyLocal || n == openTourneyLocal || n == 46)) return;
    if (journalIsOpen() && (n == newTourneyLocal || n == 46) &&
        std::any_of(currentTourney.games.begin(), currentTourney.games.end(),
                    [](const TourneyGame& g) { return g.live != 0; }))
        return;
    if (followingRemoteTourney != 0 && n >= 6 && n != 12 && n != 17 && n != 52 && n != 53 &&
        !followerPassesThrough(n)) {
        followerCommand(n);
        requestRepaint();
        return;
    }
    ensureResolved();
    if (tournamentDialog != 0) {
        if (n >= saveAndLeaveLocal && n <= cancelLeaveLocal) endCommand(leaveDialogCommand(n), n);
        return;
    }
    if (n >= saveAndLeaveLocal && n <= cancelLeaveLocal) {
        endCommand(Ending::Journal, n);
        return;
    }
    endCommand(tableCommand(n), n);
}
