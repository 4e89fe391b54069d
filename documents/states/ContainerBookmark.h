#pragma once
// A remembered view of a map view: its centre, scale and scale ratio under a
// description, with an id unique in its list.

#include "figures/UpdatableObject.h"
#include "platform/automation/TwinSlot.h"
#include "records/PointRecords.h"

#include <string>

namespace ovl {

class TStream;

class TContainerBookmark : public TOwnedObject {
public:
    /// ownerEvents: the bookmarks list (not owned).
    explicit TContainerBookmark(IObjectEvents* ownerEvents) : TOwnedObject(ownerEvents) {}

    /// The flat point at the centre of the view.
    const TFlatPoint& ViewCenter() const { return FViewCenter; }
    void SetViewCenter(const TFlatPoint& value) { FViewCenter = value; }
    /// Device pixels per flat unit.
    double ViewScale() const { return FViewScale; }
    void SetViewScale(double value) { FViewScale = value; }
    /// Vertical to horizontal scale.
    double ScaleXY() const { return FScaleXY; }
    void SetScaleXY(double value) { FScaleXY = value; }
    const std::string& Description() const { return FDescription; }
    void SetDescription(const std::string& value) { FDescription = value; }
    /// Unique among the bookmarks of one list; 0 for a bookmark made without
    /// a view.
    int Id() const { return FId; }
    void SetId(int value) { FId = value; }
    /// Reads the compact form of older documents: centre, scale, description
    /// and, from version 16 on, the id (else version1Id). A record cut
    /// short raises EReadError and changes nothing.
    void LoadFromStreamObsolete(TStream& stream, int version, int version1Id);
    TContainerBookmark* it() { return this; }

    /// The link to its automation twins, which never own it.
    TTwinSlot& ComSlot() { return FCom; }

private:
    TFlatPoint FViewCenter{0, 0};
    double FViewScale = 1.0;
    double FScaleXY = 1.0;
    std::string FDescription;
    int FId = 0;
    TTwinSlot FCom;
};

} // namespace ovl
