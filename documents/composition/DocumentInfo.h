#pragma once
// The texts, background colour and preview of a document's content, read
// without opening the document (file dialogs show them).

#include "base/values/Colors.h"

#include <memory>
#include <string>

namespace ovl {

class TBitmap;
class TPropertyStream;

/// What ReadDocumentInfo reads of a document's content.
struct TDocumentInfo {
    std::string Caption;
    std::string Author;
    std::string Company;
    std::string Description;
    /// Default white.
    TColor BackColor = 0xFFFFFF;
    /// The stored preview; null when there is none or it cannot be read.
    std::unique_ptr<TBitmap> Preview;
};

/// Reads from the current directory of stream "Caption", "Author",
/// "Company", "Description" (default empty), "BackColor" (default white) and
/// the image item "Preview" into info; a preview that is missing or not a
/// bitmap leaves info.Preview null. True when a preview was read.
bool ReadDocumentInfo(TPropertyStream& stream, TDocumentInfo& info);

} // namespace ovl
