#pragma once
// The common parent of the map view's measuring modes: they describe
// themselves from a row of texts, track their figure on a left press, report
// every step of the cursor while tracking and clear the view's status
// message when they go.

#include "mapview/modes/BuiltinModeTexts.h"
#include "records/PointRecords.h"

#include <span>

namespace ovl {

class TContainerModeMeasure : public TContainerModeHandler {
public:
    /// texts must outlive the mode (constants do); cursor: a screen cursor.
    TContainerModeMeasure(const TBuiltinModeTexts& texts, int cursor,
                          const TContainerModeClass& modeClass, TModeContainer* container,
                          void* data)
        : TContainerModeHandler(modeClass, container, data), FTexts(texts), FCursor(cursor)
    {
    }
    /// Clears the view's status message.
    ~TContainerModeMeasure() override;
    TContainerModeMeasure(const TContainerModeMeasure&) = delete;
    TContainerModeMeasure& operator=(const TContainerModeMeasure&) = delete;

    /// Enabled while the mode has a view.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// The mode's cursor, without caption.
    int GetCursor(TShiftState /*shift*/, int /*x*/, int /*y*/) override { return FCursor; }
    /// The left button tracks the figure; the view is invalidated afterwards,
    /// also when the track fails.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// While tracking with a point fixed: reports the measurement.
    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    /// Tracks the measured figure on view.
    virtual void TrackFigure(TCustomContainer& view) = 0;
    /// Reports the figure of the fixed points and the cursor (flat).
    virtual void Report(TCustomContainer& view, std::span<const TFlatPoint> fixed,
                        const TFlatPoint& current) = 0;

private:
    const TBuiltinModeTexts& FTexts;
    int FCursor;
};

} // namespace ovl
