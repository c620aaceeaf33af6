// A test that plays and analyses with the real engines of the program folder (Stockfish, our
// Fairy and the checkers engine with the shipped data files), as the engine worker does.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/engine_play/checkers_engine_setup.h"
#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "tests/support/engine_folder.h"

class RealEnginesTest : public ::testing::Test {
protected:
    std::unique_ptr<CurrentFolder> folder;
    std::unique_ptr<EngineContext> context;
    PositionState state;        // the position of the last request answered
    std::uint64_t elapsedMs = 0; // how long its engine answer took, on the worker's clock

    void SetUp() override
    {
        folder = std::make_unique<CurrentFolder>(programFolder);
        context = std::make_unique<EngineContext>();
        initCheckersEngine(*context);
    }

    void TearDown() override
    {
        context.reset();
        folder.reset();
        expectNoChildProcesses();
    }

    // The rules query and then the engine answer of one job, as the worker runs them.
    EngineResult answer(const EngineRequest& request)
    {
        state = queryPositionState(*context, request);
        const std::uint64_t start = tickCount();
        EngineResult result = runEngineRequest(*context, request, state);
        elapsedMs = tickCount() - start;
        return result;
    }
};
