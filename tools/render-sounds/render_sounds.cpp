// Writes the 30 synthesised sound effects as WAV files at full level, to listen to or measure:
// sound-00.wav .. sound-29.wav, by effect id.
//   render-sounds [folder]   (default: the current folder)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/sound/sound_synth.h"

int main(int argc, char** argv)
{
    try {
        const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
        std::filesystem::create_directories(folder);
        const auto sounds = std::make_unique<RenderedSounds>();
        renderSoundEffects(*sounds);
        for (int id = 0; id < soundEffectCount; ++id) {
            char name[32];
            std::snprintf(name, sizeof name, "sound-%02d.wav", id);
            const auto path = folder / name;
            const auto& image = sounds->images[static_cast<std::size_t>(id)][soundVolumeSteps];
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
            if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
            std::printf("%s\n", path.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render-sounds: %s\n", e.what());
        return 2;
    }
}
