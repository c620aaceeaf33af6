#include "link/peer_names.h"

#include <set>

#include "core/text_util.h"

namespace {

constexpr std::size_t aliasBytes = 160;
constexpr std::size_t longestUtf8Sequence = 4;
constexpr char32_t zeroWidthNonJoiner = 0x200C;
constexpr char32_t zeroWidthJoiner = 0x200D;

// Accented and stroked Latin letters by their base letter ('.' for none), from U+00C0 and from
// U+1E00 (Vietnamese among them).
constexpr std::u16string_view latinFrom00C0 =
    u"AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"
    u"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKk.LlLlLlL"
    u"lLlNnNnNn...OoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz."
    u"bBBb...Cc.DDd....FfG...IKkl..NnOOo..Pp.....tTtTUu.VYyZz........."
    u".....D..L..N.AaIiOoUuUuUuUuUu.AaAa..GgGgKkOoOo..j.D.Gg..NnAa..Oo"
    u"AaAaEeEeIiIiOoOoRrRrUuUuSsTt..HhNd..ZzAaEeOoOoOoOoYylnt...ACcLTs"
    u"z..B..EeJj.qRrYy";
constexpr std::u16string_view latinFrom1E00 =
    u"AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    u"MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    u"WwWwWwWwWwXxXxYyZzZzZzhtwya.....AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    u"EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy....Yy";

// Cyrillic and Greek letters drawn as the Latin letter beside them.
struct LookAlike {
    char32_t letter;
    char16_t latin;
};
constexpr LookAlike lookAlikes[] = {
    {0x0391, u'A'}, {0x0392, u'B'}, {0x0395, u'E'}, {0x0396, u'Z'}, {0x0397, u'H'}, {0x0399, u'I'},
    {0x039A, u'K'}, {0x039C, u'M'}, {0x039D, u'N'}, {0x039F, u'O'}, {0x03A1, u'P'}, {0x03A4, u'T'},
    {0x03A5, u'Y'}, {0x03A7, u'X'}, {0x03B1, u'a'}, {0x03B9, u'i'}, {0x03BD, u'v'}, {0x03BF, u'o'},
    {0x03C1, u'p'}, {0x03C5, u'u'}, {0x0405, u'S'}, {0x0406, u'I'}, {0x0408, u'J'}, {0x0410, u'A'},
    {0x0412, u'B'}, {0x0415, u'E'}, {0x041A, u'K'}, {0x041C, u'M'}, {0x041D, u'H'}, {0x041E, u'O'},
    {0x0420, u'P'}, {0x0421, u'C'}, {0x0422, u'T'}, {0x0423, u'Y'}, {0x0425, u'X'}, {0x0430, u'a'},
    {0x0435, u'e'}, {0x043E, u'o'}, {0x0440, u'p'}, {0x0441, u'c'}, {0x0443, u'y'}, {0x0445, u'x'},
    {0x0455, u's'}, {0x0456, u'i'}, {0x0458, u'j'}, {0x04AE, u'Y'}, {0x04BB, u'h'}, {0x04C0, u'I'},
    {0x04CF, u'l'}, {0x0501, u'd'}, {0x051A, u'Q'}, {0x051B, u'q'}, {0x051C, u'W'}, {0x051D, u'w'},
};

std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first limit bytes, less a character the limit would cut in two.
std::string_view cutAtCharacter(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) return text;
    std::size_t start = limit - 1;
    while (start > 0 && limit - start < longestUtf8Sequence && isContinuationByte(text[start])) --start;
    const bool split = !isContinuationByte(text[start]) &&
                       start + utf8SequenceLength(static_cast<unsigned char>(text[start])) > limit;
    return text.substr(0, split ? start : limit);
}

std::u32string codePoints(std::u16string_view text)
{
    std::u32string points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            points.push_back(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(u);
        }
    }
    return points;
}

std::u16string utf16(std::u32string_view points)
{
    std::u16string text;
    for (char32_t c : points) {
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return text;
}

// Characters that take no room and draw nothing (format characters, fillers, tags, variation
// selectors of the supplement, line and paragraph separators). The two joiners are kept where
// they join: between letters they shape scripts and emoji.
bool isInvisible(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool isJoiner(char32_t c)
{
    return c == zeroWidthNonJoiner || c == zeroWidthJoiner;
}

bool isBlank(char32_t c)
{
    return c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Combining marks that sit on Latin, Greek, Cyrillic and kana letters, and variation selectors.
bool isMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A || (c >= 0xE0100 && c <= 0xE01EF);
}

// Invisible characters out, and a joiner with no visible character on either side.
std::u16string dropInvisible(std::u16string_view text)
{
    const std::u32string points = codePoints(text);
    std::u32string kept;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        if (isInvisible(c)) continue;
        if (isJoiner(c)) {
            const bool after = !kept.empty() && !isJoiner(kept.back()) && !isBlank(kept.back());
            std::size_t next = i + 1;
            while (next < points.size() && isInvisible(points[next])) ++next;
            const bool before = next < points.size() && !isJoiner(points[next]) && !isBlank(points[next]);
            if (!after || !before) continue;
        }
        kept.push_back(c);
    }
    return utf16(kept);
}

char32_t lookAlikeOf(char32_t c)
{
    if (c >= 0xC0 && c < 0xC0 + latinFrom00C0.size() && latinFrom00C0[c - 0xC0] != u'.') return latinFrom00C0[c - 0xC0];
    if (c >= 0x1E00 && c < 0x1E00 + latinFrom1E00.size() && latinFrom1E00[c - 0x1E00] != u'.')
        return latinFrom1E00[c - 0x1E00];
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21; // full-width forms
    for (const LookAlike& pair : lookAlikes) {
        if (pair.letter == c) return pair.latin;
    }
    return c;
}

// Cut to the units; a joiner the cut leaves at the end goes too.
std::u16string fitName(std::u16string_view text, std::size_t units)
{
    return cleanName(dropInvisible(cleanName(text, units)), units);
}

} // namespace

std::u16string peerNameFromAlias(std::string_view alias, std::int32_t peerId)
{
    std::u16string name = fitName(dropInvisible(utf8ToWide(cutAtCharacter(alias, aliasBytes))), peerNameUnits);
    if (name.empty()) {
        name.push_back(u'#'); // appended, not u"#" + ...: g++ 12 warns falsely of an overlap there
        name += utf8ToWide(std::to_string(peerId));
    }
    return name;
}

std::u16string nameLookalikeKey(std::u16string_view name)
{
    std::u32string key;
    for (char32_t c : codePoints(name)) {
        if (isMark(c) || isJoiner(c) || isInvisible(c)) continue;
        if (isBlank(c)) {
            if (!key.empty() && key.back() != U' ') key.push_back(U' ');
            continue;
        }
        c = lookAlikeOf(c);
        if (c == U'I' || c == U'|') c = U'l';
        key.push_back(c);
    }
    if (!key.empty() && key.back() == U' ') key.pop_back();
    return utf16(key);
}

std::u16string distinctPeerName(const std::u16string& name, const std::vector<std::u16string>& taken)
{
    std::set<std::u16string> keys;
    for (const std::u16string& other : taken) keys.insert(nameLookalikeKey(other));
    if (keys.count(nameLookalikeKey(name)) == 0) return name;
    for (std::size_t number = 2;; ++number) {
        std::u16string suffix(1, u' ');
        suffix += utf8ToWide(std::to_string(number));
        const std::u16string candidate = fitName(name, peerNameUnits - suffix.size()) + suffix;
        if (keys.count(nameLookalikeKey(candidate)) == 0) return candidate;
    }
}
