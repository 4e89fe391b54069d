#pragma once
// A scale the user picks from the document's list, with an optional keyboard
// shortcut (Ctrl+1 .. Ctrl+9, Ctrl+0).

#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/ShortCut.h"

#include <string>

namespace ovl {

class TStandardScale : public TObject {
public:
    /// Entries of the key table: 0 none, 1..9 Ctrl+1..Ctrl+9, 10 Ctrl+0.
    static constexpr int KeyCount = 11;

    /// Scale 1.0, no shortcut.
    TStandardScale() = default;
    TStandardScale(double scale, int keyIndex) : FScale(scale), FKeyIndex(keyIndex) {}

    /// The view scale (device pixels per flat unit).
    double Scale() const { return FScale; }
    void SetScale(double value) { FScale = value; }
    /// Index into the key table; any value is kept, those outside 0..10
    /// have no shortcut.
    int KeyIndex() const { return FKeyIndex; }
    void SetKeyIndex(int value) { FKeyIndex = value; }
    /// The shortcut of KeyIndex; 0 for none.
    TShortCut Key() const;
    /// The scale text, then " (" + the shortcut's text + ")" when it has one.
    std::string Description() const;
    TStandardScale* it() { return this; }
    /// The link to its automation twins, which never own it.
    TTwinSlot& ComSlot() { return FCom; }

private:
    double FScale = 1.0;
    int FKeyIndex = 0;
    TTwinSlot FCom;
};

} // namespace ovl
