// The hand-written record files of tests/records/fixtures and what they hold.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_util.h"
#include "records/kif_record.h"

// What a reader gave for a text.
struct RecordRead {
    bool ok = false;
    std::string root;
    std::vector<std::string> moves;
};

inline RecordRead readRecord(bool (*reader)(std::string_view, std::string&, std::vector<std::string>&),
                             const std::string& text)
{
    RecordRead result;
    result.ok = reader(text, result.root, result.moves);
    return result;
}

inline std::string fixtureBytes(const std::string& name)
{
    return readWholeFile(std::filesystem::path(RECORD_FIXTURES) / name);
}

// The start text of the handicap with this KIF name.
inline std::string handicapStart(std::string_view name)
{
    for (const KifHandicap& handicap : kifHandicaps)
        if (handicap.name == name) return std::string(handicap.startText);
    return {};
}

// game_utf8.kifu, game_sjis.kif and game.csa: the main line of one game.
inline const std::vector<std::string> fixtureGameMoves = {"c3c4", "g7g6", "b2h8+", "g9h8", "B@f5", "c9d8", "f5d7+", "d8d7"};

// custom_position.kif and custom_position.csa: a custom start and its moves.
inline const std::string fixtureCustomRoot = "4k4/9/9/9/9/9/9/9/+R3K3+L[Grpp] w - - 0 1";
inline const std::vector<std::string> fixtureCustomMoves = {"e1e2", "P@e5", "i1i2", "R@e8"};

// Games every writer must give back through its reader: the standard start, a handicap, the
// custom start, and promoted pieces of every kind with pieces in hand of both sides, gote to move.
struct RecordGame {
    std::string root;
    std::vector<std::string> moves;
};
inline const std::vector<RecordGame> roundTripGames = {
    {"", fixtureGameMoves},
    {"2sgkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1", {"e7e6", "e3e4", "e6e5", "e4e5"}},
    {"lnsgkgsn1/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1", {"c7c6", "c3c4"}},
    {fixtureCustomRoot, fixtureCustomMoves},
    {"4k4/9/+P+L+N+S1+B+R2/9/9/9/9/9/4K4[GSNLPgsnlp] b - - 0 1", {"e9f9", "g7g8", "f9e9", "g8g9"}},
    // A handicap whose name holds another's (飛香落ち, 香落ち), and pieces in hand several of a kind.
    {"lnsgkgsn1/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1", {"g7g6", "c3c4"}},
    {"4k4/9/9/9/9/9/9/9/4K4[GGPPPpppp] w - - 0 1", {"P@e5", "P@e6", "G@d2"}},
};
