// Child processes that talk over pipes: the engine programs and our own helpers.
// The child gets its own process group and dies with us; stop kills the whole group.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ChildProcess {
    int pid = -1;      // -1 while no child runs
    int inputFd = -1;  // write end of the child's standard input
    int outputFd = -1; // read end of the child's standard output (and standard error, when merged)
};

enum class ChildOutput { Data, Timeout, Closed };

// Where the child's standard error goes: into the output pipe (engines report there too), or
// nowhere, for a helper whose output is an answer that warnings must not spoil.
enum class ChildErrors { Merged, Discarded };

// Starts program with the given arguments (no shell, no PATH search); arguments exclude the
// program name itself. Throws "validation" when the pipes or the process cannot be created or
// the program cannot be executed. Ignores SIGPIPE for the whole process, so a write to a child
// that has gone fails instead of killing us.
void startChild(ChildProcess& child, const std::filesystem::path& program,
                const std::vector<std::string>& arguments = {}, ChildErrors errors = ChildErrors::Merged);

// Writes the text and a line feed. Throws "engine closed" when the child has closed its input
// (it may have exited already), "validation" on any other failure or when no child runs.
void writeLineToChild(ChildProcess& child, std::string_view text);

// Appends whatever output arrives within timeoutMs (at most one read). Closed once the
// output has ended, or when no child runs.
ChildOutput readFromChild(ChildProcess& child, std::string& output, int timeoutMs);

// After its output has closed: waits up to timeoutMs for the child to exit (killing its group
// after that), reaps it and closes the pipes. Its exit status 0..255, or -1 when a signal ended
// it or no child ran.
int finishChild(ChildProcess& child, int timeoutMs);

// Kills the child's process group and reaps the child, but leaves the pipes open: a thread
// blocked reading the output sees its end and can be joined before the pipes are closed.
// Safe when no child runs.
void killChild(ChildProcess& child);

// Kills the child's process group, reaps the child and closes the pipes. Safe on a record
// that never started or whose start failed; the record can be started again afterwards.
void stopChild(ChildProcess& child);

} // namespace platform
