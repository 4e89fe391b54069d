#pragma once
// Saving a drawing database as a page of PDF or as an SVG picture, drawn by
// the drawing renderer; the formats without a writer here refuse clearly.

#include <string>

namespace ovl {

class TDrawingDatabase;

/// Writes the model space as one PDF page the size of its extent in
/// millimetres (scaled to fit 10 to 5000 mm), PDF 1.4 for `pdfVersion` 14
/// and PDF 1.6 otherwise (the nearest Qt writes to 1.5). Raises
/// EDrawingError for a drawing without content; the old file survives any
/// failure.
void SaveDrawingAsPdf(const TDrawingDatabase& database, const std::string& fileName,
                      int pdfVersion);
/// Writes the model space as an SVG picture of its extent (drawing units,
/// 1000 pixels along the longer side). Raises and keeps the old file as
/// SaveDrawingAsPdf.
void SaveDrawingAsSvg(const TDrawingDatabase& database, const std::string& fileName);
/// DWF has no writer here: always raises EDrawingError, before any file is touched.
void SaveDrawingAsDwf(const TDrawingDatabase& database, const std::string& fileName, int dwfFormat,
                      int dwfVersion);

} // namespace ovl
