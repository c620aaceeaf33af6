// The organiser screen: the framed full page shown while the tournament screen is open, with the
// title, the five tabs, the spectator and back buttons, the status toast and the chosen tab's page.
// It draws and registers hit regions; the only state it writes is presentation state.
#pragma once

#include <cstdint>
#include <string>

#include "core/time_presets.h"
#include "tournament/tourney_state.h"

// Presentation state of the organiser screen (UI thread); the command handler changes it.
extern std::int32_t tournamentListPage;   // player list, Matches list and bracket page
extern std::uint8_t quickSetup;           // the Setup tab shows the quick-setup wizard
extern std::uint8_t moreSettings;         // the advanced page's second block is open
extern std::int32_t matchesFilter;        // 0 Now playing, 1 Completed, 2 All
extern std::int32_t bracketSection;       // index into bracketSections()
extern std::int32_t spectatorPageSeconds; // 0 off, 8, 15 or 30
extern std::int32_t spectatorTextSize;    // 0..2
extern std::uint8_t spectatorFormal;
extern std::int32_t lastChampionSeen;     // the champion of a finished event at the last paint of the Matches tab
extern std::int64_t knockoutDrawTick;     // a knockout game at the board ended drawn, 0 none
extern std::uint8_t secondScreenOpen;     // the spectator display's second window is open

inline constexpr std::int64_t toastMs = tourneyStatusShownMs;
inline constexpr std::int64_t bannerSweepMs = 700;
// resultFlashGame while the win banner sweeps in.
inline constexpr std::int32_t championFlash = -2;

void drawTournamentScreen();

// The Setup tab's advanced page, and the quick-setup wizard drawn in its place before the start.
void drawSetupAdvancedPage();
void drawQuickSetupWizard();
// A tournament preset's base, increment and byoyomi; the custom preset from the custom settings,
// with a base of at least 5 seconds when it has no byoyomi.
TimeControl tourneyPresetValues(std::int32_t preset);
// The base, then " + " increment and " + " byoyomi with "″" when they are not 0; with minuteMark
// a whole number of minutes (at least one) is followed by "′".
std::u16string tourneyClockLabel(const TimeControl& control, bool minuteMark);
// "Unlimited" for preset 0, else the clock label: the wizard's with the minute mark, the advanced
// page's without.
std::u16string tourneyTimeLabel(std::int32_t preset);
std::u16string advancedTimeLabel(std::int32_t preset);
