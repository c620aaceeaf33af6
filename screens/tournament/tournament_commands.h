// The tournament command handler's numbers and state: every button of the organiser screen, the
// quick-setup wizard, the leave dialog and the game cards carries 2,000,000 plus one of these
// local numbers, and runTournamentCommand (core/tournament_screen_services.h) acts on it.
#pragma once

#include <cstdint>
#include <string>

// Ranges of local numbers; each formula's largest value stays below the next range.
inline constexpr std::int32_t playerCommandLocal = 1000;   // + 8 player + action 0..5
inline constexpr std::int32_t teamCommandLocal = 6000;     // + 4 team + action 0..2
inline constexpr std::int32_t decisionLocal = 40'000;      // + 2 bout + side
inline constexpr std::int32_t resultLocal = 100'000;       // + 5 game + result
inline constexpr std::int32_t forfeitChooserLocal = 300'000; // + game
inline constexpr std::int32_t closeForfeitLocal = 399'999;
inline constexpr std::int32_t firstLinkTabLocal = 400'000;
inline constexpr std::int32_t lastLinkTabLocal = 409'999;

// Fixed local numbers the wizard and the leave dialog register.
inline constexpr std::int32_t newTourneyLocal = 13;
inline constexpr std::int32_t openTourneyLocal = 14;
inline constexpr std::int32_t addPlayersLocal = 50;
inline constexpr std::int32_t addTeamLocal = 54;
inline constexpr std::int32_t makeTeamsLocal = 55;
inline constexpr std::int32_t startTourneyLocal = 56;
inline constexpr std::int32_t setGroupsLocal = 59;
inline constexpr std::int32_t firstWizardStepLocal = 9101;
inline constexpr std::int32_t wizardBackLocal = 9110;
inline constexpr std::int32_t wizardContinueLocal = 9111;
inline constexpr std::int32_t formatInfoLocal = 9120;
inline constexpr std::int32_t inviteLocal = 9130;
inline constexpr std::int32_t firstWizardTimeLocal = 9140;
inline constexpr std::int32_t addAiPlayerLocal = 9160;
inline constexpr std::int32_t aiLevelDownLocal = 9161;
inline constexpr std::int32_t aiLevelUpLocal = 9162;
inline constexpr std::int32_t advancedSetupLocal = 9190;
inline constexpr std::int32_t quickSetupLocal = 9191;
inline constexpr std::int32_t saveAndLeaveLocal = 9300;
inline constexpr std::int32_t discardTourneyLocal = 9301;
inline constexpr std::int32_t cancelLeaveLocal = 9302;

// The wizard's time presets, in button order; the last (with byoyomi) only for shogi.
inline constexpr std::int32_t wizardTimePresets[] = {0, 10, 11, 12, 14, 15, 17};
inline constexpr std::int32_t wizardTimeCount = 7;

// Quick-setup wizard state (UI thread).
extern std::int32_t wizardStep;     // 0..3
extern std::uint8_t formatInfoOpen; // the format explanation is open
extern std::int32_t newAiLevel;     // 1..5, the level of the next AI player
// The dropped tournament file the leave dialog of kind 3 opens.
extern std::string pendingTourneyPath;
// Save and leave waits for its file chooser; the poll timer finishes it.
extern std::uint8_t leaveAfterSave;

// The leave dialog's follow-up once a save succeeded or the organiser discarded the tournament.
void finishLeaving();
// The Save and leave chooser has closed: leaves when the save succeeded, else the dialog stays.
void followSaveAndLeave();
