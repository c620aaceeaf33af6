// Wide text made safe for HTML: shared by the tournament's printable export and the printable
// game record.
#pragma once

#include <string>
#include <string_view>

// UTF-8 with & < > " and ' written as character references; every other byte as it is.
std::string htmlEscape(std::u16string_view text);
