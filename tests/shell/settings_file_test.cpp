// The settings file: every field through a save and a read, the reader's rules on damaged and
// hostile lines, the refusals that keep someone else's file, and a save killed at a random moment.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/files.h"
#include "shell/settings_file.h"
#include "tests/shell/settings_pair.h"
#include "tests/support/scratch_folder.h"

namespace {

// Parses into a fresh default-constructed object, so any field the reader does not take shows up
// in the result with its default value.
SavedSettings read(const std::string& text)
{
    SavedSettings settings;
    readSettingsText(text, settings);
    return settings;
}

// Someone else's edit: new bytes and a time the program never saw.
void editElsewhere(const std::filesystem::path& path, const std::string& text)
{
    // The new time is set from the old one, not left to the clock: an edit made right after a save
    // could otherwise carry the same time on a file system with coarse times. The file must
    // already exist, as this call throws without one.
    const auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(platform::replaceFileDurably(path, path.string() + ".editor", text));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(3));
}

TEST(SettingsFile, EveryFieldSurvivesASaveAndARead)
{
    ScratchFolder folder;
    const auto path = folder / "Tovrin-settings.txt";
    // All three rounds use one path, so the first creates the file and the next two replace it.
    // The time is read again before each save because a save is refused when its time does not
    // match the file.
    for (const SavedSettings& saved : {firstSavedSettings(), secondSavedSettings(), SavedSettings{}}) {
        std::int64_t time = readSettingsFileTime(path);
        ASSERT_TRUE(saveSettingsFile(path, saved, time));
        SavedSettings loaded;
        // In the third round the saved settings are the defaults, which a new object already
        // holds; without this change a load that did nothing would pass.
        loaded.keys[0] = {1, 2}; // overwritten by the file
        std::int64_t loadedTime = 0;
        loadSettingsFile(path, loaded, loadedTime);
        EXPECT_EQ(saved, loaded);
        // A save leaves the new file's time in its argument, and a load must report that same
        // time, so either one can be followed by another save.
        EXPECT_EQ(loadedTime, time);
    }
    // The defaults as they are written: header, 17 key lines, 10 pad lines, then the rest.
    const std::string text = settingsText(SavedSettings{});
    EXPECT_EQ(text.substr(0, 40), "tovrin-settings 1\nkey 0 70 0\nkey 1 77 0\n");
    EXPECT_NE(text.find("key 7 33 37\n"), std::string::npos); // Page Up and Left
    // One unbroken match also fixes the order: the tenth pad line, numbered 9, is followed
    // directly by motion, stick and arrows.
    EXPECT_NE(text.find("pad 9 14\nmotion 100 0\nstick 190 55 24 1\narrows 40 30 85 70\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(SettingsFile, TheReaderTakesWhatItCanAndStopsAtTheFirstBadLine)
{
    // The text is a std::string because one case holds a NUL byte, which would end a C string
    // early.
    struct Case {
        const char* name;
        std::string text;
        std::function<bool(const SavedSettings&)> expected;
    };
    // Lambdas below capture this by reference, so it must outlive the list of cases.
    const SavedSettings defaults;
    // What was read before a bad word stays, and nothing after it counts. In the action 17 case,
    // key 0 becomes 66, 17 is past the last action, 16, and key 1 keeps its default although its
    // line is valid. A stick line counts only when complete: cut after "100 30", it leaves the
    // delay at 190, not 100. Words may be parted by any white space, so "motion 0" and "1" on two
    // lines still make one setting.
    const std::vector<Case> cases = {
        {"version 7 reads like 1", "tovrin-settings 7\nkey 3 65 0\n",
         [](const SavedSettings& s) { return s.keys[3] == std::array<std::int32_t, 2>{65, 0}; }},
        {"a key line clears the second slot", "tovrin-settings 1\nkey 8 65 0\n",
         [](const SavedSettings& s) { return s.keys[8] == std::array<std::int32_t, 2>{65, 0}; }},
        {"action 17 stops there", "tovrin-settings 1\nkey 0 66 0\nkey 17 65 0\nkey 1 67 0\n",
         [&](const SavedSettings& s) { return s.keys[0][0] == 66 && s.keys[1] == defaults.keys[1]; }},
        {"a key code of 256 stops", "tovrin-settings 1\nkey 0 256 0\nmotion 0 1\n",
         [&](const SavedSettings& s) { return s.keys[0] == defaults.keys[0] && s.motionLevel == 100; }},
        {"motion 75 keeps the level, takes the flag", "tovrin-settings 1\nmotion 75 1\narrows 10 10 10 10\n",
         [](const SavedSettings& s) { return s.motionLevel == 100 && s.reducedMotion == 1 && s.arrowLevels[3] == 10; }},
        {"stick values are clamped", "tovrin-settings 1\nstick 10 1000 0 5\n",
         [](const SavedSettings& s) {
             // Out of range is not always an error: delay 10 rises to 80, speed 1000 falls to 250,
             // dead zone 0 rises to 8 and flag 5 becomes 1. A negative number is refused instead,
             // as a later case shows with -1.
             return s.stickRepeatDelay == 80 && s.stickRepeatSpeed == 250 && s.stickDeadZone == 8 && s.vibrationOn == 1;
         }},
        {"arrow levels are clamped", "tovrin-settings 1\narrows 5 200 50 10\n",
         [](const SavedSettings& s) { return s.arrowLevels == std::array<std::int32_t, 4>{10, 100, 50, 10}; }},
        {"one pad line changes one button", "tovrin-settings 1\npad 0 16\n",
         [&](const SavedSettings& s) {
             // Comparing whole objects also catches a pad line that disturbs some other setting.
             SavedSettings only = defaults;
             only.pads[0] = 16;
             return (s == only);
         }},
        {"pad button 0 and 17 are refused", "tovrin-settings 1\npad 1 17\npad 2 3\n",
         [&](const SavedSettings& s) { return s.pads == defaults.pads; }},
        {"the last of repeated lines wins", "tovrin-settings 1\nmotion 50 0\nmotion 180 0\n",
         [](const SavedSettings& s) { return s.motionLevel == 180; }},
        {"line breaks do not matter", "tovrin-settings 1 motion\t0\r\n1 arrows 11 12\n13 14",
         [](const SavedSettings& s) { return s.motionLevel == 0 && s.reducedMotion && s.arrowLevels[3] == 14; }},
        {"a wrong header keeps every default", "tovrin-setting 1\nmotion 0 1\n",
         [&](const SavedSettings& s) { return (s == defaults); }},
        {"a header without a version reads nothing", "tovrin-settings x\nmotion 0 1\n",
         [&](const SavedSettings& s) { return (s == defaults); }},
        {"negative, signed and overflowing numbers stop", "tovrin-settings 1\nmotion 0 1\nstick -1 55 24 1\n",
         [](const SavedSettings& s) { return s.reducedMotion == 1 && s.stickRepeatDelay == 190; }},
        {"a number past 32 bits stops", "tovrin-settings 1\narrows 99999999999 1 1 1\n",
         [&](const SavedSettings& s) { return s.arrowLevels == defaults.arrowLevels; }},
        {"a plus sign stops", "tovrin-settings 1\narrows +50 50 50 50\n",
         [&](const SavedSettings& s) { return s.arrowLevels == defaults.arrowLevels; }},
        {"a cut line stops at the end", "tovrin-settings 1\nmotion 0 1\nstick 100 30",
         [](const SavedSettings& s) { return s.reducedMotion == 1 && s.stickRepeatDelay == 190; }},
        {"an unknown word stops", "tovrin-settings 1\nvolume 3\nmotion 0 1\n",
         [](const SavedSettings& s) { return s.reducedMotion == 0; }},
        {"bytes that are not text stop", std::string("tovrin-settings 1\nmotion 0 1\n\0\xff key 0 1 1", 40),
         [&](const SavedSettings& s) { return s.reducedMotion == 1 && s.keys[0] == defaults.keys[0]; }},
        {"an empty file keeps the defaults", "", [&](const SavedSettings& s) { return (s == defaults); }},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which one failed.
    for (const Case& c : cases) EXPECT_TRUE(c.expected(read(c.text))) << c.name;
}

TEST(SettingsFile, DuplicateBindingsFromAFileAreLoadedAsTheyStand)
{
    // Each line names one action; the clash comes from the defaults, where key action 0 already
    // holds 70 and pad action 0 holds 5.
    const SavedSettings s = read("tovrin-settings 1\nkey 5 70 0\npad 2 5\n");
    EXPECT_EQ(s.keys[0][0], 70); // Flip keeps F too
    EXPECT_EQ(s.keys[5][0], 70);
    EXPECT_EQ(s.pads[0], 5);
    EXPECT_EQ(s.pads[2], 5);
}

// The time passed to a save stands for the file as the program last knew it, with 0 for no file. A
// save goes ahead only while that still holds.
TEST(SettingsFile, AFileChangedOrRemovedElsewhereIsNotOverwritten)
{
    ScratchFolder folder;
    const auto path = folder / "Tovrin-settings.txt";
    // A program started without a file can create it, and save twice in a row.
    std::int64_t time = 0;
    SavedSettings settings;
    loadSettingsFile(path, settings, time);
    EXPECT_EQ(time, 0);
    ASSERT_TRUE(saveSettingsFile(path, firstSavedSettings(), time));
    // This works only because the first save replaced the 0 in time with the new file's time; a 0
    // with a file present is refused, as the end of this test shows.
    ASSERT_TRUE(saveSettingsFile(path, secondSavedSettings(), time));

    // Edited by hand since: refused, the edit stays.
    const std::string edited = "tovrin-settings 1\nmotion 0 1\n";
    editElsewhere(path, edited);
    EXPECT_FALSE(saveSettingsFile(path, firstSavedSettings(), time));
    EXPECT_EQ(platform::readRegularFile(path).value_or(""), edited);

    // Read again, it may be saved.
    loadSettingsFile(path, settings, time);
    // The load took over the edited file's time, so the program now knows the version it replaces.
    EXPECT_TRUE(saveSettingsFile(path, firstSavedSettings(), time));

    // Removed since: every later save is refused, and nothing is made.
    std::filesystem::remove(path);
    EXPECT_FALSE(saveSettingsFile(path, firstSavedSettings(), time));
    // The second try matters: if a refusal reset the time to 0, this save would pass for a first
    // one and bring the removed file back.
    EXPECT_FALSE(saveSettingsFile(path, firstSavedSettings(), time));
    EXPECT_FALSE(std::filesystem::exists(path));

    // Made by someone else after a start without one: refused as well.
    std::int64_t none = 0;
    ASSERT_TRUE(platform::replaceFileDurably(path, path.string() + ".other", edited));
    // The reverse of the removed file: the time says there is none, yet one exists.
    EXPECT_FALSE(saveSettingsFile(path, firstSavedSettings(), none));
    EXPECT_EQ(platform::readRegularFile(path).value_or(""), edited);
}

TEST(SettingsFile, ASaveWaitsForNoOtherSaveAndLeavesNoLeaseBehind)
{
    ScratchFolder folder;
    const auto path = folder / "Tovrin-settings.txt";
    std::int64_t time = 0;
    platform::FileLease other;
    // Holds the lease under the name a save of this path uses, as a second running program would.
    ASSERT_TRUE(platform::takeLease(path.string() + ".tovrin-lease", other));
    EXPECT_FALSE(saveSettingsFile(path, firstSavedSettings(), time));
    EXPECT_FALSE(std::filesystem::exists(path));
    platform::releaseLease(other);
    // The refused save left the time usable, so the same variable serves for the retry.
    EXPECT_TRUE(saveSettingsFile(path, firstSavedSettings(), time));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tovrin-lease"));
    // A folder that does not exist yet is made.
    std::int64_t fresh = 0;
    EXPECT_TRUE(saveSettingsFile(folder / "deeper" / "Tovrin-settings.txt", firstSavedSettings(), fresh));
    // A folder where the file should be, or no path at all: refused.
    std::filesystem::create_directories(folder / "taken");
    // The time comes from the folder itself, so the refusal does not rest on an outdated time.
    std::int64_t folderTime = readSettingsFileTime(folder / "taken");
    EXPECT_FALSE(saveSettingsFile(folder / "taken", firstSavedSettings(), folderTime));
    std::int64_t noTime = 0;
    EXPECT_FALSE(saveSettingsFile({}, firstSavedSettings(), noTime));
}

// A saver killed with SIGKILL at random moments: the file is always whole, the old or the new.
TEST(SettingsFile, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne)
{
    ScratchFolder folder;
    const auto path = folder / "Tovrin-settings.txt";
    std::int64_t time = 0;
    // Gives the first round an old file to keep; if the saver died before finishing any save,
    // there would otherwise be nothing to read.
    ASSERT_TRUE(saveSettingsFile(path, firstSavedSettings(), time));
    // The fixed seed repeats the same delays in every run, though where in a save the kill lands
    // still depends on scheduling.
    std::mt19937 random(12345);
    int sawFirst = 0;
    int sawSecond = 0;
    for (int round = 0; round < 12; ++round) {
        platform::ChildProcess saver;
        platform::startChild(saver, SETTINGS_SAVE_LOOP, {path.string()});
        // Waits from 20000 to 79999 microseconds, so the child has some time to start before it is
        // killed.
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + random() % 60000));
        platform::stopChild(saver);
        const std::optional<std::string> bytes = platform::readRegularFile(path);
        ASSERT_TRUE(bytes) << "round " << round;
        // Comparing the full text means a cut or mixed file matches neither version. The file and
        // whatever else the killed saver left carry over into the next round.
        ASSERT_TRUE(*bytes == settingsText(firstSavedSettings()) || *bytes == settingsText(secondSavedSettings()))
            << "round " << round << ":\n" << *bytes;
        (*bytes == settingsText(firstSavedSettings()) ? sawFirst : sawSecond)++;
    }
    EXPECT_GT(sawFirst + sawSecond, 0);
    // The killed savers' leases are taken over; their temporary files may stay, never the file's place.
    std::int64_t after = readSettingsFileTime(path);
    // Unlike the lease held by a live owner in the test before, one left by a dead process must
    // not block a save.
    EXPECT_TRUE(saveSettingsFile(path, secondSavedSettings(), after));
}
} // namespace
