#pragma once
// The code pages the texts of an attribute table (its values and column
// names) are read and written in, and how a table states its own: the
// ".cpg" file beside it, else the language driver byte of its header.

#include <cstdint>
#include <string>
#include <string_view>

namespace ovl {

/// The code pages of tables we read and write. Windows-1251 is ours and the
/// default; the others are those the other writers of the format use most.
enum class TDbfCodePage : std::uint8_t { Cp1251, Utf8, Latin1, Cp1252 };

/// The code page a table states: its ".cpg" text Cpg (blanks and letter case
/// ignored; empty when there is none) first, else its LanguageDriver byte;
/// Windows-1251 when neither names one of ours.
TDbfCodePage DbfCodePageOf(std::string_view Cpg, std::uint8_t LanguageDriver);
/// The language driver byte that states CodePage (0, "none", for UTF-8,
/// which only the ".cpg" states).
std::uint8_t DbfLanguageDriverOf(TDbfCodePage CodePage);
/// The ".cpg" text that states CodePage.
const char* DbfCpgTextOf(TDbfCodePage CodePage);

/// UTF-8 text of table Bytes in CodePage; never fails (malformed UTF-8
/// bytes are kept as their Latin-1 characters).
std::string DbfTextToUtf8(std::string_view Bytes, TDbfCodePage CodePage);
/// Table bytes in CodePage of UTF-8 Text; a character the code page lacks
/// becomes '?'.
std::string Utf8ToDbfText(std::string_view Text, TDbfCodePage CodePage);
/// Whether CodePage holds every character of UTF-8 Text (UTF-8 holds all).
bool DbfCodePageHolds(TDbfCodePage CodePage, std::string_view Text);
/// The longest start of table Bytes in CodePage of at most Width bytes that
/// does not split a character.
std::size_t DbfTextCut(std::string_view Bytes, TDbfCodePage CodePage, std::size_t Width);

} // namespace ovl
