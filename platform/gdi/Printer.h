#pragma once
// A printer as the system's printing code drives it: a document begun and
// ended (or aborted), pages one after another, each drawn through a device
// context in the printer's pixels.

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <string>

namespace ovl {

/// A printer was used out of order (a page outside a document, a second
/// document begun) or refused the document.
class EPrinterError : public Exception {
public:
    using Exception::Exception;
};

/// The base of the printers. Not thread-safe.
class TPrinter {
public:
    TPrinter() = default;
    virtual ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    /// The printer's name as the system lists it.
    virtual std::string Name() const = 0;
    /// The width of the printable part of a page, in device pixels.
    virtual int PageWidth() const = 0;
    /// The height of the printable part of a page, in device pixels.
    virtual int PageHeight() const = 0;
    /// Device pixels per inch across the page.
    virtual int PixelsPerInchX() const = 0;

    /// The title of the next document (shown in the queue, kept in a PDF).
    const std::string& Title() const { return FTitle; }
    /// Sets Title; refused (EPrinterError) while printing.
    void SetTitle(std::string title);

    /// True between BeginDoc and EndDoc or Abort.
    bool Printing() const { return FPrinting; }
    /// True when the last document was aborted.
    bool Aborted() const { return FAborted; }
    /// The page being drawn, from 1.
    int PageNumber() const { return FPageNumber; }

    /// Starts a document on its first page.
    void BeginDoc();
    /// Ends the page and starts the next one.
    void NewPage();
    /// Ends the document and hands it to the printer.
    void EndDoc();
    /// Drops the document; nothing of it is printed.
    void Abort();
    /// The device context of the current page, owned by the printer and
    /// valid until the next NewPage, EndDoc or Abort.
    TDeviceContext& PageDC();

protected:
    /// Raises EPrinterError while printing: settings of a document are
    /// made before it begins.
    void CheckIdle() const;

    virtual void DoBeginDoc() = 0;
    virtual void DoNewPage() = 0;
    virtual void DoEndDoc() = 0;
    virtual void DoAbort() = 0;
    virtual TDeviceContext& DoPageDC() = 0;

private:
    void CheckPrinting() const;

    std::string FTitle;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
};

/// The system's default printer, or, on a machine without one, a printer
/// that writes PDF files (see TQtPrinter).
std::unique_ptr<TPrinter> DefaultPrinter();

} // namespace ovl
