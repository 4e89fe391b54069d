#pragma once
// Shortcut values as Qt key sequences, for the menus and bars that show them.

#include "platform/rtl/ShortCut.h"

#include <QKeySequence>

namespace ovl {

/// The key sequence of shortCut; empty for 0 and for keys Qt has no code for.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

} // namespace ovl
