// Forking a helper process and ending it hard; used to check crash safety of the file code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Runs body in a forked copy of this process, which then exits (0, or 1 when body threw).
// The copy dies with its parent. Returns its process id, or -1 when fork failed.
int forkAndRun(const std::function<void()>& body);

// Ids of the processes whose parent is this process, zombies included: what would be left
// behind if a child were not stopped and reaped.
std::vector<int> childProcessIds();
// The same for any process.
std::vector<int> childProcessIdsOf(int parent);
// Whether the process exists (a zombie still counts).
bool processExists(int pid);

// Starts program (no shell) with these variables added to our environment; the process id, or -1.
int startProgram(const std::filesystem::path& program,
                 const std::vector<std::pair<std::string, std::string>>& environment);
// Asks the process to end as a terminal's kill would (SIGTERM).
void askProcessToEnd(int pid);
// Waits for the process and reaps it: its exit code, or 128 + the signal that ended it. A process
// still running after limitMs is killed and reaped, and the answer is -1.
int waitForExitCode(int pid, int limitMs);

// SIGKILL, then waits for the process so that it leaves no zombie. Safe for -1.
void killAndReap(int pid);

// CPU time the process has used so far, all its threads together, in microseconds; -1 when it
// cannot be read.
std::int64_t processCpuMicros(int pid);

} // namespace platform
