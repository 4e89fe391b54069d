#pragma once
// A layered composition with the two origins of map-sheet grids: the local
// one and the state one, each either its own or the default.

#include "documents/composition/LayeredComposition.h"

namespace ovl {

class TGeoComposition : public TLayeredComposition {
public:
    /// The defaults every document uses unless it keeps points of its own.
    static constexpr TModelPoint DefaultLocalPlanetableTopLeft{-3000, 20000};
    static constexpr TModelPoint DefaultStatePlanetableTopLeft{-12000, 26000};

    using TLayeredComposition::TLayeredComposition;
    std::string ClassName() const override { return "TGeoComposition"; }

    /// Whether the stored origins are used; false at creation. Neither this
    /// nor the points are written with the document.
    bool OtherPlanetableSystem() const { return FOtherPlanetableSystem; }
    void SetOtherPlanetableSystem(bool value) { FOtherPlanetableSystem = value; }
    const TModelPoint& LocalPlanetableTopLeft() const { return FLocalPlanetableTopLeft; }
    void SetLocalPlanetableTopLeft(const TModelPoint& value) { FLocalPlanetableTopLeft = value; }
    const TModelPoint& StatePlanetableTopLeft() const { return FStatePlanetableTopLeft; }
    void SetStatePlanetableTopLeft(const TModelPoint& value) { FStatePlanetableTopLeft = value; }
    /// The stored origin with OtherPlanetableSystem, else the default.
    TModelPoint UsedLocalPlanetableTopLeft() const
    {
        return FOtherPlanetableSystem ? FLocalPlanetableTopLeft : DefaultLocalPlanetableTopLeft;
    }
    TModelPoint UsedStatePlanetableTopLeft() const
    {
        return FOtherPlanetableSystem ? FStatePlanetableTopLeft : DefaultStatePlanetableTopLeft;
    }

private:
    bool FOtherPlanetableSystem = false;
    TModelPoint FLocalPlanetableTopLeft = DefaultLocalPlanetableTopLeft;
    TModelPoint FStatePlanetableTopLeft = DefaultStatePlanetableTopLeft;
};

} // namespace ovl
