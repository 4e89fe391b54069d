#pragma once
// The common parent of the map view's navigation modes (zoom in, zoom out,
// pan): they describe themselves from a row of texts, show a composite
// cursor of the left button's state, run their navigation on a left press
// and are offered only while the view has something to navigate.

#include "mapview/modes/BuiltinModeTexts.h"

namespace ovl {

class TContainerModeNavigation : public TContainerModeHandler {
public:
    /// The texts of a navigation mode and its cursors with the left button
    /// up and down.
    struct TNavigationTexts {
        TBuiltinModeTexts Mode;
        int CursorUp;
        const char* CursorCaptionUp;
        int CursorDown;
        const char* CursorCaptionDown;
    };

    /// texts must outlive the mode (constants do).
    TContainerModeNavigation(const TNavigationTexts& texts, const TContainerModeClass& modeClass,
                             TModeContainer* container, void* data)
        : TContainerModeHandler(modeClass, container, data), FTexts(texts)
    {
    }

    /// Enabled while the mode has a view whose full extent is not empty.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    int GetCursor(TShiftState shift, int /*x*/, int /*y*/) override
    {
        return NavigationCursor(FTexts, shift);
    }
    /// The left button runs the navigation.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;

protected:
    /// The composite cursor (the cursor table's 999 while it shows captions,
    /// else the base cursor) of the state ssLeft in shift gives.
    static int NavigationCursor(const TNavigationTexts& texts, TShiftState shift);
    /// The view's interactive zoom or pan.
    virtual void RunNavigation(TCustomContainer& view) = 0;

private:
    const TNavigationTexts& FTexts;
};

} // namespace ovl
