/*
 * Prints through one QPrinter, set up in the constructor for a system printer or, for an empty
 * name, for PDF output. DoBeginDoc names the document and opens a painter device context on the
 * printer; that same context serves each page until DoEndDoc or DoAbort releases it. TPrinter
 * checks the order of calls, and the Do methods rely on that.
 */
#include "platform/gdi/QtPrinter.h"

#include "platform/gdi/PainterDC.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

#include <cstdio>

namespace ovl {

namespace {

constexpr const char* SCannotPrint = "The printer \"%s\" does not take the document";
constexpr const char* SNoPage = "The printer cannot start a new page";
constexpr const char* SPdfPrinter = "PDF";
constexpr const char* SDefaultDocument = "document";

} // namespace

TQtPrinter::TQtPrinter(const std::string& printerName)
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    if (printerName.empty())
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
    else
        FPrinter->setPrinterName(ToQString(printerName));
}

TQtPrinter::~TQtPrinter()
{
    // Done here because DoAbort can no longer be reached once the base destructor runs.
    if (Printing())
        Abort();
}

bool TQtPrinter::IsPdf() const
{
    return FPrinter->outputFormat() == QPrinter::PdfFormat;
}

std::string TQtPrinter::Name() const
{
    return IsPdf() ? SPdfPrinter : FromQString(FPrinter->printerName());
}

int TQtPrinter::PageWidth() const
{
    return FPrinter->width();
}

int TQtPrinter::PageHeight() const
{
    return FPrinter->height();
}

int TQtPrinter::PixelsPerInchX() const
{
    return FPrinter->logicalDpiX();
}

void TQtPrinter::SetOutputFileName(std::string fileName)
{
    CheckIdle();
    FOutputFileName = std::move(fileName);
}

std::string TQtPrinter::PdfFileName() const
{
    if (!FOutputFileName.empty())
        return FOutputFileName;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An untitled document becomes document.pdf; the title Report gives Report.pdf.
    const std::string name = Title().empty() ? SDefaultDocument : Title();
    return FromQString(QDir(folder).filePath(ToQString(name + ".pdf")));
}

void TQtPrinter::DoBeginDoc()
{
    // The document name and output file have to be set before the painter opens, since that starts
    // the document.
    FPrinter->setDocName(ToQString(Title()));
    // Forgets the previous document's file, so that DoAbort cannot remove it.
    FWrittenFile.clear();
    if (IsPdf()) {
        FWrittenFile = PdfFileName();
        FPrinter->setOutputFileName(ToQString(FWrittenFile));
    }
    try {
        FDC = std::make_unique<TPainterDC>(*FPrinter, TDeviceKind::dkPrinter);
    } catch (const Exception&) {
        throw EPrinterError(Format(SCannotPrint, Name()));
    }
}

void TQtPrinter::DoNewPage()
{
    if (!FPrinter->newPage())
        throw EPrinterError(SNoPage);
}

void TQtPrinter::DoEndDoc()
{
    // Ending the painter finishes the document.
    FDC.reset();
}

void TQtPrinter::DoAbort()
{
    // Aborting comes before the painter ends, because ending it would finish the document.
    FPrinter->abort();
    FDC.reset();
    // A PDF cut short is no document.
    if (!FWrittenFile.empty())
        std::remove(FWrittenFile.c_str());
}

TDeviceContext& TQtPrinter::DoPageDC()
{
    return *FDC;
}

} // namespace ovl
