// Tovrin's start-up. The window does not exist yet: the program loads what is built,
// says so in one line and ends.
#include <cstdio>
#include <exception>

#include "core/board_coords.h"
#include "core/move_tree.h"
#include "core/text_util.h"

int main()
{
    try {
        // A text round trip, a coordinate and the fresh move tree prove the core library is linked and sane.
        requireValid(toUtf8(utf8ToWide("Tovrin")) == "Tovrin");
        requireValid(squareIndexAt("e2", 8, 0) == 52);
        requireValid(currentLineNodes().size() == 1);
        std::puts("Tovrin: core foundations built (text, files, positions and move tree); the window is not built yet.");
        return 0;
    } catch (const std::exception&) {
        return 2;
    }
}
