// The Link client's data seam, defined once here beside its declaration. The Link code supplies
// only the functions.
#include "core/link_client_services.h"

// Written by the Link client's replay of moves the host confirmed.
std::uint8_t applyingRemoteMove = 0;

// Written by the Link code and the engine matches.
std::array<std::u16string, 2> linkPlayerNames;
