#pragma once
// The drawing viewer over DXF files: each opened file is read whole into a
// drawing database and drawn by the drawing renderer. DWG files are refused
// (no reader for them exists here), with the reason in the log.

#include "mapview/drawings/DrawViewer.h"

#include <map>
#include <memory>

namespace ovl {

/// The DXF viewer. Handles count from 1 and are never reused while it lives.
class TDxfDrawViewer : public IDrawViewer {
public:
    TDxfDrawViewer();
    ~TDxfDrawViewer() override;

    /// Opens a DXF file; 0 for a missing file and for DWG. A damaged DXF
    /// raises EDrawingError naming the line.
    HDWG Open(const std::u16string& fileName) override;
    void Release(HDWG handle) override;
    void SetDeviceContext(HDWG handle, TDeviceContext* dc) override;
    void SetBackground(HDWG handle, COLORREF color) override;
    /// Draws into the device context set before (nothing without one); the
    /// context's clip and pixels outside the drawing are kept.
    void Draw(HDWG handle) override;
    void SetDestination(HDWG handle, int left, int top, int right, int bottom) override;
    void SetWindow(HDWG handle, double xmin, double ymin, double xmax, double ymax) override;
    /// Visible: neither switched off nor frozen.
    void GetLayerVisible(HDWG handle, int index, std::int32_t& cell) override;
    /// On thaws and switches on; off switches off.
    void SetLayerVisible(HDWG handle, int index, std::int32_t visible) override;
    void GetLayerCount(HDWG handle, std::int32_t& count) override;
    /// The header's extent when it has one, else the bounds of what the model
    /// space draws; under the extra transform, the box of its four corners.
    void GetExtent(HDWG handle, double& xmin, double& ymin, double& xmax, double& ymax) override;
    void SetTransform(HDWG handle, const TAffineMatrix& matrix) override;
    void GetTitle(HDWG handle, char16_t* buffer) override;
    void GetComments(HDWG handle, char16_t* buffer) override;
    /// The kinds of entities the reader keeps but does not draw, with counts.
    std::vector<std::string> GetLoadNotes(HDWG handle) override;

private:
    struct TOpenDrawing;
    TOpenDrawing* Find(HDWG handle) const;

    std::map<HDWG, std::unique_ptr<TOpenDrawing>> FDrawings;
    HDWG FNextHandle = 1;
};

} // namespace ovl
