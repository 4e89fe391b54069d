#pragma once
// A printer for tests: each page is a recording device context, kept after
// the document ends.

#include "platform/gdi/Printer.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

/// A printer of a fixed page size and resolution that records what each
/// page is given.
class TRecordingPrinter : public TPrinter {
public:
    /// Pages of `pageSize` device pixels at `pixelsPerInch` (A4 at 300 dpi
    /// by default).
    explicit TRecordingPrinter(TSize pageSize = {2480, 3508}, int pixelsPerInch = 300);

    std::string Name() const override;
    int PageWidth() const override { return FPageSize.cx; }
    int PageHeight() const override { return FPageSize.cy; }
    int PixelsPerInchX() const override { return FPixelsPerInch; }

    /// The pages of the current or last document, in order.
    const std::vector<std::unique_ptr<TRecordingDC>>& Pages() const { return FPages; }
    /// The titles of the documents ended, in order (aborted ones are not).
    const std::vector<std::string>& Printed() const { return FPrinted; }

protected:
    void DoBeginDoc() override;
    void DoNewPage() override;
    void DoEndDoc() override;
    void DoAbort() override;
    TDeviceContext& DoPageDC() override;

private:
    TSize FPageSize;
    int FPixelsPerInch;
    std::vector<std::unique_ptr<TRecordingDC>> FPages;
    std::vector<std::string> FPrinted;
};

} // namespace ovl
