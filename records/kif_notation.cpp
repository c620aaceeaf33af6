#include "records/kif_notation.h"

#include "records/kif_record.h"

const std::array<std::string_view, 9> kifFileDigits = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
const std::array<std::string_view, 9> kifRankKanji = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const std::array<std::string_view, 8> kifPlainNames = {"歩", "香", "桂", "銀", "金", "角", "飛", "玉"};
const std::array<std::string_view, 8> kifPromotedNames = {"と", "成香", "成桂", "成銀", "金", "馬", "龍", "玉"};
const std::array<std::string_view, 8> kifDiagramPromotedNames = {"と", "杏", "圭", "全", "金", "馬", "龍", "玉"};

const std::array<KifEnding, 9> kifEndings = {{
    {"投了", EndingSide::MoverLoses, endResignation},
    {"詰み", EndingSide::MoverLoses, endFromPosition},
    {"切れ負け", EndingSide::MoverLoses, endTimeForfeit},
    {"反則負け", EndingSide::MoverLoses, endFromPosition},
    {"反則勝ち", EndingSide::MoverWins, endFromPosition},
    {"入玉勝ち", EndingSide::MoverWins, endEnteringKing},
    {"千日手", EndingSide::Draw, endFromPosition},
    {"持将棋", EndingSide::Draw, endAgreedDraw},
    {"中断", EndingSide::Suspended, endFromPosition},
}};

// Gote (the stronger side) gives up its pieces and moves first; sente keeps the whole set.
const std::array<KifHandicap, 15> kifHandicaps = {{
    {"香落ち", "lnsgkgsn1/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"右香落ち", "1nsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"角落ち", "lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"飛車落ち", "lnsgkgsnl/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"飛香落ち", "lnsgkgsn1/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"二枚落ち", "lnsgkgsnl/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"三枚落ち", "lnsgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"四枚落ち", "1nsgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"五枚落ち", "2sgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"左五枚落ち", "1nsgkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"六枚落ち", "2sgkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"左七枚落ち", "2sgkg3/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"右七枚落ち", "3gkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"八枚落ち", "3gkg3/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"十枚落ち", "4k4/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
}};

std::string kifCountText(std::size_t count)
{
    if (count < 2) return {};
    std::string text = count >= 10 ? "十" : "";
    if (count % 10 != 0) text += kifRankKanji[count % 10 - 1];
    return text;
}

std::string kifPieceName(char letter, bool promoted)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t index = kifPieceLetters.find(upper);
    if (index == std::string_view::npos) return "?";
    return std::string(promoted ? kifPromotedNames[index] : kifPlainNames[index]);
}
