/*
 * Fills a TDocumentInfo from named stream items, with defaults for the texts and colour, and
 * decodes the preview through a memory stream. A standard exception while decoding becomes a null
 * preview, so the texts already read still reach the caller.
 */
#include "documents/composition/DocumentInfo.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamPicture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"

namespace ovl {

namespace {

// The preview item read back; null when absent or not a bitmap.
std::unique_ptr<TBitmap> ReadPreviewItem(TPropertyStream& stream)
{
    TPictureBytes picture;
    if (!stream.ReadImage("Preview", &picture) || picture.Empty())
        return nullptr;
    try {
        TBytesStream bytes;
        picture.SaveToStream(bytes);
        // Saving leaves the position after the written bytes; loading has to start from the first.
        bytes.SetPosition(0);
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromStream(bytes);
        return bitmap;
    } catch (const std::exception&) {
        return nullptr; // a damaged preview only loses the picture
    }
}

} // namespace

bool ReadDocumentInfo(TPropertyStream& stream, TDocumentInfo& info)
{
    info.Caption = stream.ReadString("Caption", "");
    info.Author = stream.ReadString("Author", "");
    info.Company = stream.ReadString("Company", "");
    info.Description = stream.ReadString("Description", "");
    info.BackColor = stream.ReadInteger("BackColor", 0xFFFFFF);
    info.Preview = ReadPreviewItem(stream);
    // False speaks of the preview alone: the other fields are filled either way.
    return info.Preview != nullptr;
}

} // namespace ovl
