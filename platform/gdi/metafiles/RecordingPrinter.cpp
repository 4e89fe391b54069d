/*
 * Gives each page a new recording context at the end of a list, and drawing goes to the last one.
 */
#include "platform/gdi/metafiles/RecordingPrinter.h"

namespace ovl {

TRecordingPrinter::TRecordingPrinter(TSize pageSize, int pixelsPerInch)
    : FPageSize(pageSize), FPixelsPerInch(pixelsPerInch)
{
}

std::string TRecordingPrinter::Name() const
{
    return "Recording printer";
}

void TRecordingPrinter::DoBeginDoc()
{
    // The previous document's pages last until here, so references to them end when a new document
    // begins.
    FPages.clear();
    FPages.push_back(
        std::make_unique<TRecordingDC>(FPageSize, TDeviceKind::dkPrinter, FPixelsPerInch));
}

void TRecordingPrinter::DoNewPage()
{
    FPages.push_back(
        std::make_unique<TRecordingDC>(FPageSize, TDeviceKind::dkPrinter, FPixelsPerInch));
}

void TRecordingPrinter::DoEndDoc()
{
    FPrinted.push_back(Title());
}

// The pages stay readable and no title is recorded.
void TRecordingPrinter::DoAbort() {}

// Needs a page in the list, so a document must have been begun.
TDeviceContext& TRecordingPrinter::DoPageDC()
{
    return *FPages.back();
}

} // namespace ovl
