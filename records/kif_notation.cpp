#include "records/kif_notation.h"

#include "records/kif_record.h"

const std::array<std::string_view, 9> kifFileDigits = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
const std::array<std::string_view, 9> kifRankKanji = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const std::array<std::string_view, 8> kifPlainNames = {"歩", "香", "桂", "銀", "金", "角", "飛", "玉"};
const std::array<std::string_view, 8> kifPromotedNames = {"と", "成香", "成桂", "成銀", "金", "馬", "龍", "玉"};
const std::array<std::string_view, 8> kifDiagramPromotedNames = {"と", "杏", "圭", "全", "金", "馬", "龍", "玉"};

const std::array<KifHandicap, 6> kifHandicaps = {{
    {"香落ち", "lnsgkgsn1/", "lnsgkgsn1/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"角落ち", "lnsgkgsnl/1r7/", "lnsgkgsnl/1r7/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"飛車落ち", "lnsgkgsnl/7b1/", "lnsgkgsnl/7b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"二枚落ち", "lnsgkgsnl/9/", "lnsgkgsnl/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"四枚落ち", "1nsgkgsn1/", "1nsgkgsn1/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
    {"六枚落ち", "2sgkgs2/", "2sgkgs2/9/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] b - - 0 1"},
}};

std::string kifPieceName(char letter, bool promoted)
{
    const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::size_t index = kifPieceLetters.find(upper);
    if (index == std::string_view::npos) return "?";
    return std::string(promoted ? kifPromotedNames[index] : kifPlainNames[index]);
}
