#include "platform/gamepad_testing/virtual_controller.h"

#include <SDL2/SDL.h>

#include <array>
#include <mutex>

#include "platform/clock.h"
#include "platform/gamepad/controller_buttons.h"
#include "platform/gamepad/game_controllers.h"

namespace platform {

struct VirtualController {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
    std::mutex lock;
    std::vector<MotorRequest> requests;
};

namespace {
// The joystick's buttons are the controller's in SDL's order, A to D-pad right; its axes are
// the left stick, the right stick and the two triggers.
constexpr int buttonCount = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
constexpr int axisCount = SDL_CONTROLLER_AXIS_MAX;

int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* controller = static_cast<VirtualController*>(userdata);
    const std::lock_guard<std::mutex> hold(controller->lock);
    controller->requests.push_back({low, high, monotonicMicros()});
    return 0;
}

int deviceIndex(SDL_JoystickID id)
{
    const int devices = SDL_NumJoysticks();
    for (int device = 0; device < devices; ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == id) return device;
    }
    return -1;
}
} // namespace

VirtualController* plugVirtualController(const std::string& name)
{
    // Each controller holds the library, so that it outlives the program's own stop.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    auto* controller = new VirtualController;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = axisCount;
    desc.nbuttons = buttonCount;
    // With these masks SDL maps the joystick as a game controller by itself.
    desc.button_mask = (1u << buttonCount) - 1;
    desc.axis_mask = (1u << axisCount) - 1;
    desc.name = name.c_str();
    desc.userdata = controller;
    desc.Rumble = recordRumble;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device >= 0) controller->joystick = SDL_JoystickOpen(device);
    if (!controller->joystick) {
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        delete controller;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    controller->id = SDL_JoystickInstanceID(controller->joystick);
    // Triggers at rest sit at the bottom of the joystick's range.
    setVirtualTrigger(controller, true, 0);
    setVirtualTrigger(controller, false, 0);
    return controller;
}

void unplugVirtualController(VirtualController* controller)
{
    if (!controller) return;
    SDL_JoystickClose(controller->joystick);
    const int device = deviceIndex(controller->id);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    delete controller;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void setVirtualButtons(VirtualController* controller, std::uint16_t bits)
{
    for (const ControllerButtonBit& b : controllerButtonBits) {
        SDL_JoystickSetVirtualButton(controller->joystick, b.button, (bits & b.bit) ? SDL_PRESSED : SDL_RELEASED);
    }
}

void setVirtualStick(VirtualController* controller, std::int32_t x, std::int32_t y)
{
    SDL_JoystickSetVirtualAxis(controller->joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    // SDL's stick points down for positive values.
    SDL_JoystickSetVirtualAxis(controller->joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y));
}

void setVirtualTrigger(VirtualController* controller, bool left, std::uint8_t value)
{
    // The controller reads the joystick's whole range as 0..32767.
    const int raw = -32768 + value * 65535 / 255;
    SDL_JoystickSetVirtualAxis(controller->joystick,
                               left ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                               static_cast<Sint16>(raw));
}

std::vector<MotorRequest> motorRequests(VirtualController* controller)
{
    const std::lock_guard<std::mutex> hold(controller->lock);
    return controller->requests;
}

} // namespace platform
