#pragma once
// What the vector layers ask of the view that edits their figures: the
// read-only figures it refuses (showing them first). The model finds it among
// its composition's views; the view library's editing view implements it.

#include <vector>

namespace ovl {

class TMapView;
class TFigure;
class TVectorLayer;

/// Refuses an edit of a read-only figure.
inline constexpr const char* SFigureProtected =
    "Редактирование невозможно, т.к. фигура защищена от изменений";

class TFigureEditingView {
public:
    TFigureEditingView() = default;
    TFigureEditingView(const TFigureEditingView&) = delete;
    TFigureEditingView& operator=(const TFigureEditingView&) = delete;

    /// The editing view that view (a composition's view, may be null) is;
    /// nullptr for none or a view that only shows figures.
    static TFigureEditingView* Of(TMapView* view);

    /// The map view this is.
    virtual TMapView& MapView() = 0;
    /// Raises SFigureProtected when Figure of Layer is read-only, after showing it.
    virtual void CheckFigureReadOnly(TVectorLayer& Layer, TFigure* Figure) = 0;
    /// CheckFigureReadOnly for each figure in turn.
    virtual void CheckFiguresReadOnly(TVectorLayer& Layer,
                                      const std::vector<TFigure*>& Figures) = 0;

protected:
    ~TFigureEditingView() = default;
};

} // namespace ovl
