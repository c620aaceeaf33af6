// Forking a helper process and ending it hard; used to check crash safety of the file code.
#pragma once

#include <functional>
#include <vector>

namespace platform {

// Runs body in a forked copy of this process, which then exits (0, or 1 when body threw).
// The copy dies with its parent. Returns its process id, or -1 when fork failed.
int forkAndRun(const std::function<void()>& body);

// Ids of the processes whose parent is this process, zombies included: what would be left
// behind if a child were not stopped and reaped.
std::vector<int> childProcessIds();

// SIGKILL, then waits for the process so that it leaves no zombie. Safe for -1.
void killAndReap(int pid);

} // namespace platform
