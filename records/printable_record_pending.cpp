// Stand-in for the printable record until it is built: no text, so an ".html" save is refused
// and the previous file stays.
#include "records/record_bytes.h"

std::string writeHtmlRecord()
{
    return {};
}
