#include "platform/gamepad/game_controllers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

#include "platform/gamepad/controller_buttons.h"

namespace platform {
namespace {

struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};
std::array<Slot, padSlots> slots;
bool started = false;

void closeSlot(Slot& slot)
{
    if (slot.controller) SDL_GameControllerClose(slot.controller);
    slot = Slot{};
}

bool heldByASlot(SDL_JoystickID id)
{
    return std::any_of(slots.begin(), slots.end(), [id](const Slot& slot) { return slot.controller && slot.id == id; });
}

void openNewController(Slot& slot)
{
    const int devices = SDL_NumJoysticks();
    for (int device = 0; device < devices; ++device) {
        if (!SDL_IsGameController(device)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
        if (id < 0 || heldByASlot(id)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(device);
        if (!controller) continue;
        slot.controller = controller;
        slot.id = id;
        return;
    }
}

std::uint8_t triggerLevel(SDL_GameController* controller, SDL_GameControllerAxis axis)
{
    // SDL reads a trigger 0..32767; the input code counts 0..255, to the nearest step.
    const int value = std::max<int>(0, SDL_GameControllerGetAxis(controller, axis));
    return static_cast<std::uint8_t>((value * 255 + 32767 / 2) / 32767);
}

} // namespace

bool startGameControllers()
{
    if (started) return true;
    // The polling thread alone updates the controllers; the window's event wait must not, nor
    // fill the window's queue with controller events nobody reads.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    started = true;
    return true;
}

void stopGameControllers()
{
    if (!started) return;
    for (Slot& slot : slots) closeSlot(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
}

void updateGameControllers()
{
    if (started) SDL_GameControllerUpdate();
}

bool readGameController(int slot, PadReading& reading)
{
    if (!started || slot < 0 || slot >= padSlots) return false;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    if (s.controller && !SDL_GameControllerGetAttached(s.controller)) closeSlot(s);
    if (!s.controller) openNewController(s);
    if (!s.controller) return false;
    reading = PadReading{};
    for (const ControllerButtonBit& b : controllerButtonBits) {
        if (SDL_GameControllerGetButton(s.controller, b.button)) reading.buttons |= b.bit;
    }
    reading.leftTrigger = triggerLevel(s.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    reading.rightTrigger = triggerLevel(s.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    reading.leftX = SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's stick points down for positive values.
    reading.leftY = -static_cast<std::int32_t>(SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTY));
    return true;
}

void rumbleGameController(int slot, std::uint16_t level, std::uint32_t durationMs)
{
    if (!started || slot < 0 || slot >= padSlots) return;
    SDL_GameController* controller = slots[static_cast<std::size_t>(slot)].controller;
    if (controller) SDL_GameControllerRumble(controller, level, level, level == 0 ? 0 : durationMs);
}

} // namespace platform
