// Which of SDL's controller buttons sets which button bit of PadReading. For the platform's own
// code only: it names SDL's types.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

#include "platform/gamepad/game_controllers.h"

namespace platform {

struct ControllerButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};

inline constexpr std::array<ControllerButtonBit, 14> controllerButtonBits = {{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, padDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, padDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, padDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, padDpadRight},
    {SDL_CONTROLLER_BUTTON_START, padStart},
    {SDL_CONTROLLER_BUTTON_BACK, padBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, padLeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, padRightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, padLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, padRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, padA},
    {SDL_CONTROLLER_BUTTON_B, padB},
    {SDL_CONTROLLER_BUTTON_X, padX},
    {SDL_CONTROLLER_BUTTON_Y, padY},
}};

} // namespace platform
