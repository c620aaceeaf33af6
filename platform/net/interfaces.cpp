#include "platform/net/interfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/net/os_address.h"

namespace platform {

std::vector<InterfaceAddress> interfaceIPv4Addresses()
{
    std::vector<InterfaceAddress> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        InterfaceAddress item;
        item.address = socketAddressFrom(entry->ifa_addr);
        // IFF_RUNNING as well: an interface that is up without a carrier cannot be reached.
        item.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        found.push_back(item);
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace platform
