// The yardstick of window-timing: the least an SDL program does to show a window with a painted
// frame, the way the program shows its own (a window surface sent straight to the X server, no
// renderer), and then nothing until it is closed or told to end.
#include <SDL.h>

#include <cstring>

namespace {
constexpr int windowWidth = 1350;
constexpr int windowHeight = 898;

void paint(SDL_Window* window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x40, 0x43, 0x47));
    SDL_UpdateWindowSurface(window);
}
} // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                          windowHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        SDL_Quit();
        return 1;
    }
    paint(window);
    SDL_Event event;
    // SDL turns SIGTERM and SIGINT into a quit event.
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            paint(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
