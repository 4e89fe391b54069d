/*
 * Moves property streams to and from the clipboard through a byte stream in memory. Copying writes
 * the whole stream first and touches the clipboard last, so a failure while writing leaves the
 * clipboard as it was. Pasting detects the stream format from the bytes and hands back an opened
 * stream that still reads from the caller's buffer.
 */
#include "databases/interfaces/DatabaseClipboard.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/linked/LinkedDatabaseTexts.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardFormat.h"

namespace ovl {

TClipboardFormat DatabaseInterfaceClipboardFormat()
{
    return RegisterClipboardFormat("Trelvanex Database Interface");
}

TClipboardFormat DatabaseClipboardFormat()
{
    return RegisterClipboardFormat("Trelvanex Database");
}

TClipboardFormat DatabaseItemClipboardFormat()
{
    return RegisterClipboardFormat("Trelvanex Database Item");
}

void CopyPropertyStreamToClipboard(const TClipboardFormat& Format,
                                   const TPropertyStreamFormats& Formats,
                                   const std::string& StreamType,
                                   const std::function<void(TPropertyStream&)>& Write)
{
    TBytesStream Bytes;
    {
        std::unique_ptr<TPropertyStream> P =
            Formats.DefaultPropertyStreamClass().Create(BorrowStream(Bytes), StreamType);
        Write(*P);
        // The stream must be finished and destroyed before Bytes is copied, hence the inner block.
        P->CloseAll();
    }
    // Writing leaves the position at the end, so it goes back to the start for the copy.
    Bytes.SetPosition(0);
    CopyStreamToClipboard(Format, Bytes, -1);
}

std::unique_ptr<TPropertyStream>
PastePropertyStreamFromClipboard(const TClipboardFormat& Format,
                                 const TPropertyStreamFormats& Formats,
                                 const std::string& StreamType, TBytesStream& Holder)
{
    // An empty block counts as a missing one, so the format search below has bytes to look at.
    if (!PasteStreamFromClipboard(Format, Holder) || Holder.Size() == 0)
        throw Exception(SBadClipboardFormat);
    Holder.SetPosition(0);
    const TPropertyStreamClass* Class = Formats.FindPropertyStreamClass(Holder, StreamType);
    if (Class == nullptr)
        throw Exception(SBadClipboardFormat);
    try {
        std::unique_ptr<TPropertyStream> P = Class->Create(BorrowStream(Holder), StreamType);
        P->OpenRoot();
        // The root is already open, so the caller can read values at once, but only while Holder
        // lives.
        return P;
    } catch (const Exception&) {
        throw Exception(SBadClipboardFormat);
    }
}

bool ClipboardHasFormat(const TClipboardFormat& Format)
{
    // A clipboard that fails to answer counts as one without the format, so a mere query does not
    // raise.
    try {
        return TClipboard().HasFormat(Format);
    } catch (const Exception&) {
        return false;
    }
}

} // namespace ovl
