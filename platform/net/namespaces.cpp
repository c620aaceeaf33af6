#include "platform/net/namespaces.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace platform {

bool joinNetworkNamespace(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos) return false;
    const std::string path = "/run/netns/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool joined = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return joined;
}

bool isSuperUser()
{
    return ::geteuid() == 0;
}

} // namespace platform
