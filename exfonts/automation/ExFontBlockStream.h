#pragma once
// Fonts carried inside documents, read from and written to a client's
// IStream as a font block: int32 length, then the whole font file.

#include "platform/automation/Unknown.h"

namespace ovl {

class ExFontManager;
class TExFont;

/// Message of a failed or short write to the client's stream.
inline constexpr const char* SExFontStreamWriteError = "Ошибка записи в поток";

/// Reads the items of a font that has a file and has not read them yet; a
/// font without a file (a new one) holds its items in memory already.
void LoadExFontItems(TExFont& Font);
/// Reads a font block at the position of Stream, an object that must offer
/// IStream (else EOleException), and appends the font to Manager under a
/// name no other font has. Raises Exception "Ошибка чтения из потока" for a
/// failed or short read and the font's read errors; nothing is appended
/// then.
TExFont* LoadFontFromStream(ExFontManager& Manager, const ComPtr<IUnknown>& Stream, bool Hidden);
/// Writes Font (its items loaded first) as a font block at the position of
/// Stream; raises "Ошибка записи в поток" for a failed or short write.
void SaveFontToStream(TExFont& Font, const ComPtr<IUnknown>& Stream);

} // namespace ovl
