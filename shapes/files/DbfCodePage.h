#pragma once
// The code pages the texts of an attribute table (its values and column
// names) are read and written in, and how a table states its own: the
// ".cpg" file beside it, else the language driver byte of its header.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ovl {

class TCodePage;

/// The code page of a table: Windows-1251 (ours, the default), UTF-8,
/// Latin-1 and Windows-1252 built in, every other one GDAL reads (by a
/// ".cpg" name or Windows number, or by a language byte) through the
/// system's converter (iconv). It remembers how the table stated it, so
/// that a copy states it alike. A value: copies are cheap.
class TDbfCodePage {
public:
    /// Windows-1251, stated by ".cpg" "CP1251" and language byte 0xC9.
    TDbfCodePage();
    /// UTF-8, stated by ".cpg" "UTF-8" only (language byte 0).
    static TDbfCodePage Utf8();
    /// Windows-1252, stated by ".cpg" "CP1252" and language byte 0x03.
    static TDbfCodePage Cp1252();
    /// The code page a table states: its ".cpg" text Cpg (empty when it has
    /// none) first, else its LanguageDriver byte; Windows-1251 when neither
    /// states one. A statement no converter here knows gives Windows-1251
    /// too, with UnknownName() saying what was stated.
    static TDbfCodePage Of(std::string_view Cpg, std::uint8_t LanguageDriver);

    /// What the table stated that no converter here knows ("" when none):
    /// the ".cpg" text, or the language byte as "0xNN".
    const std::string& UnknownName() const { return FUnknownName; }
    /// The ".cpg" text a save writes: the table's own where it had one;
    /// "" where none may be written (a language byte no converter knows).
    const std::string& CpgText() const { return FCpg; }
    /// The language byte a save writes: the table's own where it stated
    /// the code page, else the one that states it (0 where none does).
    std::uint8_t LanguageDriver() const { return FLanguageDriver; }
    /// Whether the language byte alone states this code page as it is (a
    /// ".cpg" would add nothing).
    bool StatedByLanguageDriver() const;
    /// Whether both convert texts alike and are stated alike.
    bool operator==(const TDbfCodePage& Other) const;

    /// UTF-8 text of table Bytes; never fails (bytes that are no character
    /// of the code page are kept as the characters of their own values).
    std::string ToUtf8(std::string_view Bytes) const;
    /// Table bytes of UTF-8 Text; a character the code page lacks becomes '?'.
    std::string FromUtf8(std::string_view Text) const;
    /// Whether the code page holds every character of UTF-8 Text.
    bool Holds(std::string_view Text) const;
    /// Whether the code page holds every character of the start of UTF-8
    /// Text that a column of Width bytes keeps (what lies beyond is not
    /// written whatever the code page).
    bool HoldsWithin(std::string_view Text, std::size_t Width) const;
    /// The longest start of table Bytes of at most Width bytes that does not
    /// split a character.
    std::size_t Cut(std::string_view Bytes, std::size_t Width) const;

private:
    enum TKind : std::uint8_t { ckCp1251, ckUtf8, ckLatin1, ckCp1252, ckConverted };

    TDbfCodePage(TKind Kind, std::string Name, std::string Cpg, std::uint8_t LanguageDriver);
    /// Sets the kind (and the table) of the code page Page's converter name
    /// names; false when the converter does not know it.
    static bool Load(TDbfCodePage& Page);

    TKind FKind = ckCp1251;
    std::string FName;                           ///< the converter's name of the code page
    std::string FCpg;                            ///< ".cpg" text a save writes
    std::uint8_t FLanguageDriver = 0xC9;         ///< language byte a save writes
    std::string FUnknownName;                    ///< what was stated and not known
    std::shared_ptr<const TCodePage> FConverted; ///< ckConverted: the converter's tables
};

} // namespace ovl
