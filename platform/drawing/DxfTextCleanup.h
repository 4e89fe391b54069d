#pragma once
// The texts of a DXF file made fit for the drawing database: values in the
// file's encoding as UTF-8, names without the characters the database
// refuses, handles in the form their references compare.

#include "platform/rtl/CodePage.h"

#include <string>
#include <string_view>

namespace ovl::dxf {

/// How a file spells its texts, by its header.
struct TDxfEncoding {
    /// From version 2007 (AC1021) the texts are UTF-8.
    bool Utf8 = false;
    /// Before that, the code page the header names (DxfCodePageNumber);
    /// Latin-1 without one. Not owned.
    const TCodePage* Page = nullptr;
};

/// The Windows code page of a $DWGCODEPAGE value: the number it ends with
/// ("ANSI_1250" 1250, "ANSI_932" 932) when the system converts that code
/// page; 1251 for a file that names none, as this system's own drawings
/// were written; 1252 for a name without a number known, as ezdxf reads it.
int DxfCodePageNumber(std::string_view name);

/// UTF-8 of a text value `raw` spelled in `encoding`; \U+XXXX escapes are
/// decoded in every encoding, bytes that are no UTF-8 in a UTF-8 file are
/// taken by the code page. The caret code ^I is a tab, as ezdxf and GDAL
/// read it.
std::string Decode(std::string_view raw, const TDxfEncoding& encoding);

/// Name `s` as the database can hold it: forbidden characters become "_",
/// at most 255 bytes (whole characters), never empty. A leading "*" (the
/// drawing's own blocks) is kept when `block`.
std::string SafeName(std::string s, bool block);

/// A handle as the groups that name it compare: blanks off, upper case.
std::string HandleKey(std::string_view value);

} // namespace ovl::dxf
