// A piece of start-up work on a thread of its own, so that the UI thread starts the window system
// meanwhile. The join rethrows what the work failed with; a job still running when its record goes
// is joined, never detached.
#pragma once

#include <exception>
#include <functional>
#include <thread>

struct StartUpJob {
    std::thread thread;
    std::exception_ptr failure;

    StartUpJob() = default;
    StartUpJob(const StartUpJob&) = delete;
    StartUpJob& operator=(const StartUpJob&) = delete;
    ~StartUpJob();
};

// Throws std::runtime_error("validation") while the job's last work has not been joined.
void startJob(StartUpJob& job, std::function<void()> work);
// Waits for the work, if any, and rethrows its failure once.
void joinJob(StartUpJob& job);
