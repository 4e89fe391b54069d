/*
 * Carries data between the program and Qt's clipboard. A constructed TClipboard holds the
 * application's QClipboard pointer, which its readers and writers share. Binary data travel as one
 * block per format: SetBlock wraps the payload through MakeClipboardBlock and stores it under the
 * format's MIME type, and GetBlock fetches those bytes and unwraps them with ReadClipboardBlock.
 * The two stream routines at the end sit on top of that pair, each making a short-lived TClipboard
 * for one transfer.
 */
#include "platform/ui/Clipboard.h"

#include "platform/io/Stream.h"
#include "platform/qt/QtString.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace ovl {

namespace {

constexpr const char* SNoApplication = "The clipboard needs a running application";
constexpr const char* kSvgMimeType = "image/svg+xml";

QString MimeOf(const TClipboardFormat& format)
{
    return QString::fromLatin1(format.MimeType());
}

} // namespace

TClipboard::TClipboard()
{
    // QGuiApplication::clipboard() needs a live GUI application, so a missing one, or a plain
    // QCoreApplication, is turned into an exception first.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw EClipboardError(SNoApplication);
    FClipboard = QGuiApplication::clipboard();
}

TClipboard::~TClipboard()
{
    // The connection has no receiver object that would end it, so without this the callback would
    // go on firing after the object is gone.
    QObject::disconnect(FChangeConnection);
}

bool TClipboard::HasFormat(const TClipboardFormat& format) const
{
    const QMimeData* data = FClipboard->mimeData();
    return data && data->hasFormat(MimeOf(format));
}

void TClipboard::SetBlock(const TClipboardFormat& format, std::span<const uint8_t> payload)
{
    const std::vector<uint8_t> block = MakeClipboardBlock(payload);
    // The clipboard owns the data once it took them; until then they are ours.
    auto data = std::make_unique<QMimeData>();
    data->setData(MimeOf(format), QByteArray(reinterpret_cast<const char*>(block.data()),
                                             static_cast<qsizetype>(block.size())));
    FClipboard->setMimeData(data.release());
}

bool TClipboard::GetBlock(const TClipboardFormat& format, std::vector<uint8_t>& payload) const
{
    const QMimeData* data = FClipboard->mimeData();
    if (!data || !data->hasFormat(MimeOf(format)))
        return false;
    // The named copy keeps the bytes alive while the span below points into them.
    const QByteArray bytes = data->data(MimeOf(format));
    return ReadClipboardBlock(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size())),
                              payload);
}

bool TClipboard::HasText() const
{
    const QMimeData* data = FClipboard->mimeData();
    return data && data->hasText();
}

std::string TClipboard::AsText() const
{
    return FromQString(FClipboard->text());
}

void TClipboard::SetAsText(const std::string& text)
{
    FClipboard->setText(ToQString(text));
}

bool TClipboard::HasImage() const
{
    const QMimeData* data = FClipboard->mimeData();
    return data && data->hasImage();
}

QImage TClipboard::Image() const
{
    return FClipboard->image();
}

void TClipboard::SetImage(const QImage& image)
{
    FClipboard->setImage(image);
}

void TClipboard::SetPicture(const QImage& image, const QByteArray& svg)
{
    // Both forms go into one QMimeData because each setMimeData replaces the whole contents; two
    // calls would leave just the second form.
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(kSvgMimeType, svg);
    FClipboard->setMimeData(data);
}

QByteArray TClipboard::Svg() const
{
    const QMimeData* data = FClipboard->mimeData();
    return data ? data->data(kSvgMimeType) : QByteArray();
}

void TClipboard::Clear()
{
    FClipboard->clear();
}

void TClipboard::SetOnChange(std::function<void()> onChange)
{
    // Dropping the old connection first keeps one callback at most; otherwise a second call would
    // leave both running.
    QObject::disconnect(FChangeConnection);
    if (onChange)
        FChangeConnection = QObject::connect(FClipboard, &QClipboard::dataChanged,
                                             [call = std::move(onChange)] { call(); });
}

void CopyStreamToClipboard(const TClipboardFormat& Format, TStream& Stream, int64_t Size)
{
    // With 100 bytes and the position at 40 this takes 60; a position past the end is clamped to
    // 0, which then returns without touching the clipboard.
    if (Size < 0)
        Size = std::max<int64_t>(0, Stream.Size() - Stream.Position());
    if (Size == 0)
        return;
    // Checked before the buffer is allocated, so an oversized request fails without claiming the
    // memory.
    CheckClipboardPayloadSize(Size);
    // Without a clipboard the stream is left where it was.
    TClipboard clipboard;
    std::vector<uint8_t> payload(static_cast<size_t>(Size));
    // Read in full before SetBlock, so a failing stream leaves the old clipboard contents in
    // place.
    Stream.ReadBuffer(payload.data(), Size);
    clipboard.SetBlock(Format, payload);
}

bool PasteStreamFromClipboard(const TClipboardFormat& Format, TStream& Stream)
{
    // The TClipboard is made inside the try, so a missing application also comes back as false.
    try {
        std::vector<uint8_t> payload;
        if (!TClipboard().GetBlock(Format, payload))
            return false;
        Stream.WriteBuffer(payload.data(), static_cast<int64_t>(payload.size()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ovl
