/*
 * Ties font types to named clipboard formats, for choosing the format of a font and for testing
 * what the clipboard offers. The choice compares the type as a single value, while the test takes
 * it as a bit mask.
 */
#include "exfonts/fonts/ExFontClipboard.h"

#include "exfonts/fonts/StateFactory.h"
#include "platform/ui/Clipboard.h"

#include <QGuiApplication>

namespace ovl {

const char* const CFExFontSymbol = "KalvoExFont Symbol";
const char* const CFExFontLine = "KalvoExFont Line";
const char* const CFExFontPolygon = "KalvoExFont Polygon";
const char* const CFExFontFiguresBlock = "KalvoExFont Figures Block";

TClipboardFormat ExFontClipboardFormat(std::int32_t ExFontType)
{
    switch (ExFontType) {
    case ExFontTypeSymbols:
        return TClipboardFormat(CFExFontSymbol);
    case ExFontTypeLines:
        return TClipboardFormat(CFExFontLine);
    default:
        return TClipboardFormat(CFExFontPolygon);
    }
}

bool IsExFontSymbolsInClipboard(std::int32_t ExFontType)
{
    if (QGuiApplication::instance() == nullptr)
        return false;
    const TClipboard clipboard;
    // The first format found settles the answer even when it is false: with symbols and lines both
    // present, a mask of 2 gives false.
    if (clipboard.HasFormat(TClipboardFormat(CFExFontSymbol)))
        return (ExFontType & ExFontTypeSymbols) != 0;
    if (clipboard.HasFormat(TClipboardFormat(CFExFontLine)))
        return (ExFontType & ExFontTypeLines) != 0;
    if (clipboard.HasFormat(TClipboardFormat(CFExFontPolygon)))
        return (ExFontType & ExFontTypeFills) != 0;
    return false;
}

} // namespace ovl
