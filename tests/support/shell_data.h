// What offscreen frame tests and benchmarks load before painting: the texts and dialogue as the
// program does at start-up, the persona's picture and the rendered backdrop.
#pragma once

#include <filesystem>
#include <utility>

#include "core/text_tables.h"
#include "platform/draw/pixel_image.h"
#include "shell/draw/background_art.h"
#include "shell/draw/chrome.h"

inline void loadShellData()
{
    const std::filesystem::path data = std::filesystem::path(TOVRIN_SOURCE_DIR) / "data";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data); // the dialogue files are read from the current folder
    loadStartUpTexts();
    std::filesystem::current_path(previous);
    if (auto picture = platform::readPng(data / "Tovrin.png")) windowPicture = std::move(*picture);
    renderWindowBackground();
}
