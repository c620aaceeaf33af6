#include "shell/draw/start_up_job.h"

#include <stdexcept>
#include <utility>

StartUpJob::~StartUpJob()
{
    if (thread.joinable()) thread.join();
}

void startJob(StartUpJob& job, std::function<void()> work)
{
    if (job.thread.joinable()) throw std::runtime_error("validation");
    job.failure = nullptr;
    job.thread = std::thread([&job, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            job.failure = std::current_exception();
        }
    });
}

void joinJob(StartUpJob& job)
{
    if (job.thread.joinable()) job.thread.join();
    if (job.failure) std::rethrow_exception(std::exchange(job.failure, nullptr));
}
