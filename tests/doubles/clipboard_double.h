// Stand-in for the system clipboard: each copy is recorded, newest last.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::u16string> clipboardCopies;
