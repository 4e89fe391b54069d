/*
 * Answers system colour queries from the Qt palette, so painting code that asks by index follows
 * the desktop theme. UsePaletteSystemColors installs the lookup as the colour source. Indexes
 * without a palette role, and programs without a GUI application, get the classic colours.
 */
#include "base/gui/SystemColors.h"

#include "base/values/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace ovl {

namespace {

struct TRole {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// Several indexes may share a role, as COLOR_MENU and COLOR_MENUBAR do; an index listed twice
// would use its first row.
const TRole Roles[] = {
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
};

} // namespace

COLORREF PaletteSystemColor(int index)
{
    // QGuiApplication may be absent, as in a console program, and then there is no palette to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ClassicSystemColor(index);
    for (const TRole& r : Roles)
        if (r.Index == index) {
            // Read afresh on each call, so a palette change shows at the next query; alpha is
            // dropped.
            const QColor c = QGuiApplication::palette().color(r.Group, r.Role);
            return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
        }
    return ClassicSystemColor(index);
}

void UsePaletteSystemColors()
{
    SetSystemColorSource(&PaletteSystemColor);
}

} // namespace ovl
