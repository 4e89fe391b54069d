#pragma once
// A printer over Qt's print support: a printer of the system, or PDF files.

#include "platform/gdi/Printer.h"

#include <memory>
#include <string>

class QPrinter;

namespace ovl {

class TPainterDC;

/// A printer of the system by name, or, for an empty name, a PDF printer
/// that writes each document to OutputFileName.
class TQtPrinter : public TPrinter {
public:
    /// `printerName` as the system lists it; "" for PDF files.
    explicit TQtPrinter(const std::string& printerName);
    ~TQtPrinter() override;

    std::string Name() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    int PixelsPerInchX() const override;

    /// The PDF file of the next document; "" (the default) for the title,
    /// or "document", with ".pdf" in the user's documents folder.
    const std::string& OutputFileName() const { return FOutputFileName; }
    /// Sets OutputFileName; refused (EPrinterError) while printing.
    void SetOutputFileName(std::string fileName);
    /// True for a PDF printer.
    bool IsPdf() const;

protected:
    void DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;
    TDeviceContext& DoPageDC() override;

private:
    std::string PdfFileName() const;

    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<TPainterDC> FDC;
    std::string FOutputFileName;
    std::string FWrittenFile;
};

} // namespace ovl
