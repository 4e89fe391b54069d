#pragma once
// The composition that vector layers and the editing map view work with.

#include "documents/composition/GeoComposition.h"

namespace ovl {

class TDatabaseInterfaces;

class TVectorComposition : public TGeoComposition {
public:
    using TGeoComposition::TGeoComposition;
    std::string ClassName() const override { return "TVectorComposition"; }

    /// Whether drawn and edited points go to the grid.
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool value) { FSnapToGrid = value; }
    /// Whether only points near a grid node go to it.
    bool SnapToGridOnlyNear() const { return FSnapToGridOnlyNear; }
    void SetSnapToGridOnlyNear(bool value) { FSnapToGridOnlyNear = value; }

    /// The database interfaces the lookups of layer datasets resolve in
    /// (not owned); none here.
    virtual TDatabaseInterfaces* DatabaseInterfaces() const { return nullptr; }

protected:
    /// The inherited properties, then "SnapToGrid" and "SnapToGridOnlyNear".
    void SaveProperties(TPropertyStream& stream) override;
    void LoadProperties(TPropertyStream& stream) override;

private:
    bool FSnapToGrid = false;
    bool FSnapToGridOnlyNear = true;
};

} // namespace ovl
