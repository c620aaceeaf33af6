// What the engine tools share: reading a number option and starting up in the data folder.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "core/engine_play/checkers_engine_setup.h"
#include "core/text_util.h"

// A whole decimal number in low..high; anything else is "validation".
inline std::uint64_t readToolNumber(std::string_view text, std::uint64_t low, std::uint64_t high)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    requireValid(error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high);
    return value;
}

// Reads the options, makes their data folder current and sets up the checkers engine there.
// On failure prints the reason and the usage to standard error and returns false.
template <typename Options, typename ReadOptions>
bool startEngineTool(const char* name, const char* usage, ReadOptions readOptions, Options& options,
                     EngineContext& context)
{
    try {
        options = readOptions();
        std::filesystem::current_path(options.data);
        initCheckersEngine(context);
        return true;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\nusage: %s\n", name, failure.what(), usage);
        return false;
    }
}
