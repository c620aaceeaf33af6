// Helpers for tests that run engine programs: a current folder for the test's lifetime (the
// programs are started as "./Fairy" and "./Stockfish"), and the check that no child is left.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process_basics.h"

// Makes folder current and restores the previous one afterwards.
struct CurrentFolder {
    std::filesystem::path previous;

    explicit CurrentFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
};

// Only the core tests build the stand-in engines.
#ifdef FAKE_ENGINE_DIR
inline const std::filesystem::path fakeEngineFolder = FAKE_ENGINE_DIR;
#endif
inline const std::filesystem::path programFolder = TOVRIN_PROGRAM_DIR;

// Every child must have been stopped and reaped: none running, none a zombie.
inline void expectNoChildProcesses()
{
    EXPECT_EQ(platform::childProcessIds(), std::vector<int>{});
}

// A file of exactly size bytes.
inline void writeSizedFile(const std::filesystem::path& path, std::size_t size)
{
    std::filesystem::remove(path);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string zeros(size, '\0');
    ASSERT_EQ(std::fwrite(zeros.data(), 1, zeros.size(), file), zeros.size());
    std::fclose(file);
}

// How an action ended: "ok", "range" for a range error, else the failure's message.
inline std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::out_of_range&) {
        return "range";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "ok";
}
