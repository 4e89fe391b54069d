#pragma once
// The common parent of the map view's navigation modes (zoom in, zoom out,
// pan): they are offered only while the view has something to navigate.

#include "mapview/BuiltinModeTexts.h"

namespace ovl {

class TContainerModeNavigation : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;

    /// The texts of a navigation mode and its cursors with the left button
    /// up and down.
    struct TNavigationTexts {
        TBuiltinModeTexts Mode;
        int CursorUp;
        const char* CursorCaptionUp;
        int CursorDown;
        const char* CursorCaptionDown;
    };

protected:
    /// GetModeDefinition from texts: enabled while the mode has a view whose
    /// full extent is not empty.
    void DescribeNavigation(const TNavigationTexts& texts, std::string& caption,
                            std::string& description, std::string& hint, TImageIndex& imageIndex,
                            bool& enabled, TShortCut& shortCut) const;
    /// The composite cursor (the cursor table's 999 while it shows captions,
    /// else the base cursor) of the state ssLeft in shift gives.
    static int NavigationCursor(const TNavigationTexts& texts, TShiftState shift);
};

} // namespace ovl
