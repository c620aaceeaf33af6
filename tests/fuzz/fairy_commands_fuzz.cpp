// Fairy's command reader, one input line after another as they would come down its pipe: every
// "validate" answers "valid 1" or "valid 0", a text it calls valid can be set up and described,
// every "state" lists well-formed, distinct move ids, and a position set up on top of the one
// before is described as a fresh session would describe it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "variant_engine/fairy_commands.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view firstWord(std::string_view line)
{
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) ++end;
    return line.substr(start, end - start);
}

bool isSquare(std::string_view s, char lastFile, char lastRank)
{
    return s.size() == 2 && s[0] >= 'a' && s[0] <= lastFile && s[1] >= '1' && s[1] <= lastRank;
}

// A chess id: two squares and an optional promotion letter; a shogi id: two squares or a drop,
// then an optional "+". Never a move from a square to itself.
bool wellFormedId(std::string_view id, Variant variant)
{
    if (variant == Variant::Chess) {
        if (id.size() == 5 && std::string_view("qrbn").find(id[4]) != std::string_view::npos) id.remove_suffix(1);
        return id.size() == 4 && isSquare(id.substr(0, 2), 'h', '8') && isSquare(id.substr(2), 'h', '8') &&
               id.substr(0, 2) != id.substr(2);
    }
    if (id.size() == 5 && id[4] == '+') id.remove_suffix(1);
    if (id.size() != 4 || !isSquare(id.substr(2), 'i', '9')) return false;
    if (id[1] == '@') return std::string_view("PLNSGBR").find(id[0]) != std::string_view::npos;
    return isSquare(id.substr(0, 2), 'i', '9') && id.substr(0, 2) != id.substr(2);
}

void checkState(std::string_view reply, Variant variant)
{
    if (reply == "state error\n") return;
    if (!reply.starts_with("state ") || !reply.ends_with('\n')) std::abort();
    const std::size_t bar = reply.find('|');
    if (bar == std::string_view::npos) std::abort();
    std::string_view list = reply.substr(bar + 1, reply.size() - bar - 2);
    list = list.substr(0, list.find('|'));
    std::set<std::string_view> ids;
    std::size_t at = 0;
    while (at < list.size()) {
        if (list[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(list.find(' ', at), list.size());
        const std::string_view item = list.substr(at, end - at);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos || colon + 1 == item.size()) std::abort();
        const std::string_view id = item.substr(0, colon);
        if (!wellFormedId(id, variant) || !ids.insert(id).second) std::abort();
        at = end;
    }
}

// A text "validate" accepted must set up as a position that "state" describes.
void checkAcceptedText(std::string_view text, Variant variant)
{
    FairySession session = newFairySession([](std::string_view) {});
    std::string replies;
    if (variant == Variant::Shogi) handleFairyCommand(session, "setoption name UCI_Variant value shogi", false, replies);
    handleFairyCommand(session, "position fen " + std::string(text), false, replies);
    handleFairyCommand(session, "state", false, replies);
    if (session.positionBroken || replies.starts_with("state error")) std::abort();
    checkState(replies, variant);
}

// Fairy plays only the moves a position line adds to the one before; what it then describes must
// be what a fresh session told only that line describes.
void checkSameAsFresh(FairySession& session, std::string_view line)
{
    std::string kept;
    handleFairyCommand(session, "state", false, kept);
    FairySession fresh = newFairySession([](std::string_view) {});
    std::string replies;
    if (session.variant == Variant::Shogi) handleFairyCommand(fresh, "setoption name UCI_Variant value shogi", false, replies);
    handleFairyCommand(fresh, line, false, replies);
    replies.clear();
    handleFairyCommand(fresh, "state", false, replies);
    if (replies != kept) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FairySession session = newFairySession([](std::string_view) {});
    std::string replies;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view command = firstWord(line);
        // A search starts the playing engine, a process of its own; "quit" ends the session.
        if (command == "go" || command == "quit") continue;

        replies.clear();
        handleFairyCommand(session, line, false, replies);
        if (command == "state") {
            checkState(replies, session.variant);
        } else if (command == "position") {
            checkSameAsFresh(session, line);
        } else if (command == "validate") {
            if (replies == "valid 1\n") {
                const std::size_t at = line.find("validate") + 8;
                checkAcceptedText(line.substr(at + 1), session.variant);
            } else if (replies != "valid 0\n") {
                std::abort();
            }
        }
    }
    return 0;
}
