#pragma once
// A legend row of a renderer: its visibility as a check box on the row's
// icon, its caption as the row's name.

#include "controls/inspector/PropertyControlRows.h"

namespace ovl {

class TRenderer;

class TRendererLegendRow : public TPropertyBoolean {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyBoolean::TPropertyBoolean;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    /// The renderer the row shows (not owned; may be null).
    TRenderer* Renderer() const { return FRenderer; }
    void SetRenderer(TRenderer* renderer) { FRenderer = renderer; }
    void Assign(const TProperty* source) override;

private:
    TRenderer* FRenderer = nullptr;
};

} // namespace ovl
