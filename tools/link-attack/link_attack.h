// What the parts of link-attack share: the host it attacks (run in a process of its own so that
// its thread's CPU time and the process's memory are its own), the honest computers that play
// through it meanwhile, and the figures each run prints.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/child_process.h"

// The host process as the run sees it.
struct HostProcess {
    platform::ChildProcess child;
    std::uint16_t port = 0;
    std::string pin;                  // the certificate fingerprint's first 16 bytes
    std::array<std::string, 3> codes; // invitation codes by LinkRole
    std::string pending;              // output read but not yet taken as lines
};

// What the host process reports about itself.
struct HostReport {
    std::int64_t cpuMicros = -1; // the host network thread's CPU time
    std::int64_t rssKb = -1;
    std::int64_t peakRssKb = -1;
    std::vector<std::string> names; // the joined computers' names, as the Link tab lists them
};

// Starts this program in host mode (drainMs: how often its stand-in UI takes the events; 0 never).
bool startHostProcess(HostProcess& host, std::int64_t drainMs);
// One line to the host process: "match G A B", "publish BYTES", "report", "stop".
void tellHost(HostProcess& host, const std::string& line);
bool readHostReport(HostProcess& host, HostReport& report);
void stopHostProcess(HostProcess& host);

// The host mode's body: runs until "stop" or the end of standard input.
int runHostMode(std::int64_t drainMs);

// What a mode's process does until standard input ends or handle returns false: hands it each
// line read, and takes the Link events every drainMs (0: never), as a UI would.
void serveStandardInput(std::int64_t drainMs, const std::function<bool(const std::string&)>& handle);

// Two well-behaved players that join, play a game, lose the connection of one in the middle of
// it and come back with RESUME, again and again until the time is up.
struct HonestFigures {
    std::size_t joinsTried = 0;
    std::size_t joined = 0;
    std::size_t resumesTried = 0;
    std::size_t resumed = 0;
    std::size_t gamesStarted = 0;
    std::size_t gamesFinished = 0;
    std::vector<std::int64_t> roundTripsMicros; // PING to PONG and MOVE to STATE
    std::vector<std::string> denials;           // what a refused join or resume was told
};
void playHonestly(HostProcess& host, std::uint64_t seconds, HonestFigures& figures);

// The attacks on the host, each on threads of its own until stop is set.
struct HostAttack {
    const char* name;
    const char* what;     // one line for the table
    std::int64_t drainMs; // the host's UI: takes the events this often, 0 never
};
extern const std::vector<HostAttack> hostAttacks;
// Runs the attack until stop is set; returns a line of its own figures.
std::string runHostAttack(const std::string& name, HostProcess& host, const std::atomic<bool>& stop);

// The attacks on a joining computer and on discovery; each returns its figures line.
std::string runClientAttack(const std::string& name, std::uint64_t seconds, const std::string& self);
int runClientMode(const std::string& invitation, std::int64_t drainMs);

// Memory of this process or another, from /proc (kB; -1 when it cannot be read).
std::int64_t statusKb(const std::string& pid, const char* field);

// The value below which the share (0..1) of the samples lie; -1 when there are none.
std::int64_t quantile(std::vector<std::int64_t> samples, double share);
