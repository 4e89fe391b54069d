/*
 * Keeps the order of a print job: the public calls check the printing state, then hand the device
 * work to the Do methods of the derived printer. One flag, set by BeginDoc and cleared by EndDoc
 * or Abort, decides which calls are allowed. A call out of order raises EPrinterError.
 */
#include "platform/gdi/Printer.h"

#include "platform/gdi/QtPrinter.h"

#include <QPrinterInfo>

namespace ovl {

namespace {

constexpr const char* SNotPrinting = "Printing not in progress";
constexpr const char* SPrinting = "Printing in progress";

} // namespace

TPrinter::~TPrinter() = default;

void TPrinter::CheckIdle() const
{
    if (FPrinting)
        throw EPrinterError(SPrinting);
}

void TPrinter::SetTitle(std::string title)
{
    CheckIdle();
    FTitle = std::move(title);
}

void TPrinter::CheckPrinting() const
{
    if (!FPrinting)
        throw EPrinterError(SNotPrinting);
}

void TPrinter::BeginDoc()
{
    CheckIdle();
    DoBeginDoc();
    // Set only after DoBeginDoc returns, so a refused document leaves the printer idle.
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    CheckPrinting();
    DoNewPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    CheckPrinting();
    // Cleared first, so the printer is idle again even when DoEndDoc raises.
    FPrinting = false;
    DoEndDoc();
}

void TPrinter::Abort()
{
    CheckPrinting();
    FPrinting = false;
    FAborted = true;
    DoAbort();
}

TDeviceContext& TPrinter::PageDC()
{
    CheckPrinting();
    return DoPageDC();
}

std::unique_ptr<TPrinter> DefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return std::make_unique<TQtPrinter>(info.printerName().toStdString());
    return std::make_unique<TQtPrinter>(std::string());
}

} // namespace ovl
