#pragma once
// The clipboard forms of interfaces, databases and items: each is a
// property stream in one clipboard block of its own format.

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TBytesStream;
class TClipboardFormat;
class TPropertyStream;
class TPropertyStreamFormats;

/// Format of one interface (stream type "Mirrowal-DbInt").
TClipboardFormat DatabaseInterfaceClipboardFormat();
/// Format of one database ("DatabaseClassName" and the database record).
TClipboardFormat DatabaseClipboardFormat();
/// Format of one item ("DatabaseItemClassName" and the item record).
TClipboardFormat DatabaseItemClipboardFormat();

/// Puts what Write writes into a new property stream of StreamType, in the
/// default format of Formats, on the clipboard as the block of Format.
void CopyPropertyStreamToClipboard(const TClipboardFormat& Format,
                                   const TPropertyStreamFormats& Formats,
                                   const std::string& StreamType,
                                   const std::function<void(TPropertyStream&)>& Write);
/// The property stream in the clipboard's block of Format, over Holder
/// (which must outlive it). Raises "Неверный формат буфера обмена" when the
/// format is absent or the block is no property stream.
std::unique_ptr<TPropertyStream>
PastePropertyStreamFromClipboard(const TClipboardFormat& Format,
                                 const TPropertyStreamFormats& Formats,
                                 const std::string& StreamType, TBytesStream& Holder);
/// True when the clipboard holds Format; false also without a clipboard.
bool ClipboardHasFormat(const TClipboardFormat& Format);

} // namespace ovl
