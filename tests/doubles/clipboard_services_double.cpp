#include "records/clipboard_services.h"
#include "tests/doubles/clipboard_double.h"

std::vector<std::u16string> clipboardCopies;

void copyTextToClipboard(std::u16string_view text)
{
    clipboardCopies.emplace_back(text);
}
