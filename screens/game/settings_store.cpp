#include "screens/game/settings_store.h"

#include "core/shell_services.h"
#include "platform/crypto/sealed_box.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/screen_settings.h"
#include "shell/key_bindings.h"
#include "shell/screen_seams.h"
#include "shell/settings_file.h"

std::filesystem::path settingsFilePath;
std::int64_t settingsFileTime = 0;

namespace {
SavedSettings currentSettings()
{
    SavedSettings settings;
    settings.keys = keyBindings;
    settings.pads = padBindings;
    settings.motionLevel = motionLevel;
    settings.reducedMotion = reducedMotion;
    settings.stickRepeatDelay = stickRepeatDelay;
    settings.stickRepeatSpeed = stickRepeatSpeed;
    settings.stickDeadZone = stickDeadZone;
    settings.vibrationOn = vibrationOn;
    settings.arrowLevels = arrowLevels;
    return settings;
}

void applySettings(const SavedSettings& settings)
{
    keyBindings = settings.keys;
    padBindings = settings.pads;
    motionLevel = settings.motionLevel;
    reducedMotion = settings.reducedMotion;
    stickRepeatDelay = settings.stickRepeatDelay;
    stickRepeatSpeed = settings.stickRepeatSpeed;
    stickDeadZone = settings.stickDeadZone;
    vibrationOn = settings.vibrationOn;
    arrowLevels = settings.arrowLevels;
}
} // namespace

void loadSettings()
{
    if (settingsFilePath.empty()) {
        const std::filesystem::path folder = platform::userDataFolder();
        if (!folder.empty()) settingsFilePath = folder / settingsFileName;
    }
    settingsFileTime = 0;
    if (settingsFilePath.empty()) return;
    SavedSettings settings = currentSettings();
    loadSettingsFile(settingsFilePath, settings, settingsFileTime);
    applySettings(settings);
}

bool saveSettings()
{
    return saveSettingsFile(settingsFilePath, currentSettings(), settingsFileTime);
}
