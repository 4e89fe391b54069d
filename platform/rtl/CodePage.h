#pragma once
// A code page of the texts in stored files (Windows', DOS, ISO-8859, KOI8,
// Mac, the East Asian double-byte ones...), to and from UTF-8. Built from
// the system's converters (iconv) once per code page object; the code pages
// of one or two bytes a character then convert by tables, with no locale and
// no system call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// One code page. Copyable value (a double-byte one holds tables of about
/// half a megabyte: share it rather than copy it per text); converting is
/// const and may run on several threads at once.
class TCodePage {
public:
    /// What a byte that starts no character of the code page reads as.
    enum TBrokenByte {
        bbReplacement, ///< U+FFFD
        bbOwnValue     ///< the code point of the byte's own value
    };

    /// The code page of Windows number `number` (874, 932, 936, 949, 950,
    /// 1250..1258 and the other ones the system converts); nullopt when the
    /// system has no converter for it.
    static std::optional<TCodePage> OfWindowsNumber(int number);
    /// Whether OfWindowsNumber(number) gives a code page; cheaper than it.
    static bool IsKnown(int number);
    /// The code page the system's converter knows by `name` ("CP866",
    /// "KOI8-R", "ISO-8859-5", "MACINTOSH", "BIG5", "GB18030"...); nullopt
    /// when it knows none by that name. Unlike a Windows page, its bytes
    /// below 0x80 read as the converter reads them.
    static std::optional<TCodePage> Named(const std::string& name);

    /// The Windows number; 0 for a code page made by Named.
    int Number() const { return FNumber; }
    /// The converter's name ("CP1251" for Windows' 1251).
    const std::string& Name() const { return FName; }
    /// Whether characters may take more than one byte.
    bool DoubleByte() const { return !FPairs.empty() || FLonger; }
    /// The UTF-8 text of `bytes`. A byte the code page leaves unassigned
    /// becomes the code point of the same value (so that every byte string
    /// survives a round trip); a byte that starts no character of a
    /// multi-byte code page (a broken pair) becomes what `broken` says.
    std::string ToUtf8(std::string_view bytes, TBrokenByte broken = bbReplacement) const;
    /// The code point of the character at `pos` of `bytes`, moving `pos`
    /// past it (one or two bytes; U+FFFD and one byte for a broken pair);
    /// `pos` must be inside `bytes`.
    char32_t Next(std::string_view bytes, std::size_t& pos) const;
    /// Appends the bytes of code point `c` to `out`; false, appending
    /// nothing, when the code page has no such character.
    bool Append(std::string& out, char32_t c) const;
    /// The longest start of `bytes` of at most `width` bytes that splits no
    /// character (and stops before a byte that starts none).
    std::size_t Cut(std::string_view bytes, std::size_t width) const;

private:
    TCodePage() = default;
    /// The tables of the code page the converter knows by FName; false when
    /// it knows none. Bytes below 0x80 read as ASCII where asciiLow.
    bool Build(bool asciiLow);
    /// The character at `pos` of `bytes` into `c`, moving `pos` past it;
    /// false, moving `pos` past one byte, when that byte starts none.
    bool TryNext(std::string_view bytes, std::size_t& pos, char32_t& c) const;
    /// TryNext for a code page of longer characters: false, moving `pos` past
    /// one byte, when the bytes at `pos` start no character.
    bool NextLonger(std::string_view bytes, std::size_t& pos, char32_t& c) const;

    int FNumber = 0;
    std::string FName;
    /// Characters may take more than two bytes (GB18030, EUC-JP): converted
    /// through the system's converter text by text, no tables.
    bool FLonger = false;
    /// The code point of each single byte; 0 marks the lead byte of a pair.
    std::vector<char32_t> FSingle;
    /// The code points of the pairs by (lead << 8 | trail); 0 where none.
    std::vector<char32_t> FPairs;
    /// Every character the code page has, sorted by code point, with its
    /// bytes (one, or two as lead << 8 | trail).
    std::vector<std::pair<char32_t, unsigned>> FBytes;
};

} // namespace ovl
