#pragma once
// The texts of a DXF file made fit for the drawing database: values in the
// file's encoding as UTF-8, names without the characters the database
// refuses, handles in the form their references compare.

#include <string>
#include <string_view>

namespace ovl::dxf {

/// How a file spells its texts, by its header.
struct TDxfEncoding {
    /// From version 2007 (AC1021) the texts are UTF-8.
    bool Utf8 = false;
    /// Before that, Windows-1251 (no code page or ANSI_1251) or else Latin-1.
    bool Cp1251 = true;
};

/// UTF-8 of a text value `raw` spelled in `encoding`; \U+XXXX escapes are
/// decoded in every encoding, bytes that are no UTF-8 in a UTF-8 file are
/// taken by the code page.
std::string Decode(std::string_view raw, const TDxfEncoding& encoding);

/// Name `s` as the database can hold it: forbidden characters become "_",
/// at most 255 bytes (whole characters), never empty. A leading "*" (the
/// drawing's own blocks) is kept when `block`.
std::string SafeName(std::string s, bool block);

/// A handle as the groups that name it compare: blanks off, upper case.
std::string HandleKey(std::string_view value);

} // namespace ovl::dxf
