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
    // What was set last, by the joystick's button and axis numbers.
    std::array<Uint8, SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1> buttons{};
    std::array<Sint16, SDL_CONTROLLER_AXIS_MAX> axes{};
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
        const Uint8 state = (bits & b.bit) ? SDL_PRESSED : SDL_RELEASED;
        controller->buttons[static_cast<std::size_t>(b.button)] = state;
        SDL_JoystickSetVirtualButton(controller->joystick, b.button, state);
    }
}

namespace {
void setAxis(VirtualController* controller, SDL_GameControllerAxis axis, Sint16 value)
{
    controller->axes[static_cast<std::size_t>(axis)] = value;
    SDL_JoystickSetVirtualAxis(controller->joystick, axis, value);
}
} // namespace

void setVirtualStick(VirtualController* controller, std::int32_t x, std::int32_t y)
{
    setAxis(controller, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    // SDL's stick points down for positive values.
    setAxis(controller, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-y));
}

void setVirtualTrigger(VirtualController* controller, bool left, std::uint8_t value)
{
    // The controller reads the joystick's whole range as 0..32767.
    const int raw = -32768 + value * 65535 / 255;
    setAxis(controller, left ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
            static_cast<Sint16>(raw));
}

bool virtualStateTaken(VirtualController* controller)
{
    for (std::size_t b = 0; b < controller->buttons.size(); ++b) {
        if (SDL_JoystickGetButton(controller->joystick, static_cast<int>(b)) != controller->buttons[b]) return false;
    }
    for (std::size_t a = 0; a < controller->axes.size(); ++a) {
        if (SDL_JoystickGetAxis(controller->joystick, static_cast<int>(a)) != controller->axes[a]) return false;
    }
    return true;
}

std::vector<MotorRequest> motorRequests(VirtualController* controller)
{
    const std::lock_guard<std::mutex> hold(controller->lock);
    return controller->requests;
}

} // namespace platform
