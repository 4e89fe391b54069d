#pragma once
// The system clipboard: blocks of registered formats, text and images, and
// the two routines that move a stream's bytes through a block.

#include "platform/ui/ClipboardError.h"
#include "platform/ui/ClipboardFormat.h"

#include <QByteArray>
#include <QImage>
#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QClipboard;

namespace ovl {

class TStream;

/// The application's clipboard (QGuiApplication's). Every setter replaces
/// the whole contents. Needs a running application; without one the
/// constructor raises EClipboardError.
class TClipboard {
public:
    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    /// True when the clipboard holds data of `format`.
    bool HasFormat(const TClipboardFormat& format) const;
    /// Puts `payload` on the clipboard as the one block of `format`.
    void SetBlock(const TClipboardFormat& format, std::span<const uint8_t> payload);
    /// The payload of the block of `format` in `payload`; false (payload
    /// untouched) when the format is absent or its block is damaged.
    bool GetBlock(const TClipboardFormat& format, std::vector<uint8_t>& payload) const;

    /// True when the clipboard holds text.
    bool HasText() const;
    /// The text on the clipboard (UTF-8), "" when none.
    std::string AsText() const;
    /// Puts `text` (UTF-8) on the clipboard.
    void SetAsText(const std::string& text);

    /// True when the clipboard holds an image.
    bool HasImage() const;
    /// The image on the clipboard, a null image when none.
    QImage Image() const;
    /// Puts `image` on the clipboard.
    void SetImage(const QImage& image);
    /// Puts `image` and its vector form (`svg`, an SVG document) on the
    /// clipboard at once; a reader takes the one it prefers.
    void SetPicture(const QImage& image, const QByteArray& svg);
    /// The SVG document on the clipboard, empty when none.
    QByteArray Svg() const;

    /// Empties the clipboard.
    void Clear();

    /// Called whenever the clipboard's contents change, by this program or
    /// another; an empty function stops the calls. They end with this object.
    void SetOnChange(std::function<void()> onChange);

private:
    QClipboard* FClipboard = nullptr;
    QMetaObject::Connection FChangeConnection;
};

/// Puts `Size` bytes of `Stream`, from its position, on the clipboard as
/// the block of `Format`; a Size below 0 takes the rest of the stream, 0
/// does nothing. A stream that gives fewer bytes, or a clipboard that cannot
/// take them, raises and leaves the clipboard as it was.
void CopyStreamToClipboard(const TClipboardFormat& Format, TStream& Stream, int64_t Size);

/// Writes the payload of the clipboard's block of `Format` to `Stream` at
/// its position. False when the format is absent, its block is damaged or
/// anything else fails; the stream may then hold part of it.
bool PasteStreamFromClipboard(const TClipboardFormat& Format, TStream& Stream);

} // namespace ovl
