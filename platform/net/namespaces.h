// Network namespaces made by `ip netns add`: tests use them to stand for separate computers on
// one network.
#pragma once

#include <string>

namespace platform {

// The calling thread's sockets from now on live in the named namespace (/run/netns/<name>);
// the rest of the process stays where it was. Needs the privilege to change namespaces.
bool joinNetworkNamespace(const std::string& name);

// Whether the process runs with the super-user's effective id.
bool isSuperUser();

} // namespace platform
