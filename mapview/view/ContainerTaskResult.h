#pragma once
// A drawable result of a task that a map view shows over its picture until it
// is replaced.

#include "platform/rtl/Object.h"

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TCustomContainer;

/// Owned by the view that shows it.
class TContainerTaskResult : public TObject {
public:
    TContainerTaskResult() = default;
    ~TContainerTaskResult() override = default;
    TContainerTaskResult(const TContainerTaskResult&) = delete;
    TContainerTaskResult& operator=(const TContainerTaskResult&) = delete;

    /// The view while it draws the result, else null.
    TCustomContainer* Container() const { return FContainer; }
    void SetContainer(TCustomContainer* container) { FContainer = container; }

    /// Draws the result on canvas through transformator (flat coordinates).
    virtual void Draw(TCanvas& canvas, TCoordinateTransformator& transformator) = 0;
    /// Left to each kind of result; the view never calls it.
    virtual void Execute() = 0;

private:
    TCustomContainer* FContainer = nullptr;
};

} // namespace ovl
