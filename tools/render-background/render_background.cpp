// Writes the window backdrop as PNG files to look at: the canvas size itself and the
// canvas scaled into a larger window.
//   render_background [folder]   (default: the current folder)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "shell/draw/background_art.h"
#include "shell/draw/offscreen.h"

int main(int argc, char** argv)
{
    try {
        const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
        std::filesystem::create_directories(folder);
        renderWindowBackground();
        const auto native = folder / "background-1260x810.png";
        writeImagePng(windowBackground, native);
        std::printf("%s\n", native.c_str());
        const auto larger = folder / "background-1890x1215.png";
        writeImagePng(paintCanvasToImage(1890, 1215, [] { drawWindowBackground(); }), larger);
        std::printf("%s\n", larger.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_background: %s\n", e.what());
        return 2;
    }
}
