#pragma once
// The metafile stand-in: drawing calls recorded in the device pixels of a
// frame, replayed into any other device context, moved and stretched.

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphic.h"

#include <memory>
#include <vector>

namespace ovl {

class TMetafile;

/// The recording device: what is drawn on it goes into its metafile when it is
/// destroyed (or on Commit). Capability queries answer DT_METAFILE.
class TMetafileDC : public TDeviceContext {
public:
    /// Records for target; the frame is the target's size (or `frame` when given).
    explicit TMetafileDC(TMetafile& target);
    ~TMetafileDC() override;
    /// Hands what was recorded so far to the metafile (appended).
    void Commit();

protected:
    void Render(const TDrawCall& call) override;
    bool RenderBlit(const TBlitCall& call, const QImage* source) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

/// A canvas that records into a metafile (through a TMetafileDC it owns).
class TMetafileCanvas : public TCanvas {
public:
    explicit TMetafileCanvas(TMetafile& target);
    ~TMetafileCanvas() override;

private:
    TMetafileDC FDC;
};

/// A recorded picture. Its file form is not the system's vector format: saving
/// and loading raise EGdiError rather than write something no one can read.
class TMetafile : public TGraphic {
public:
    TMetafile();
    TMetafile(const TMetafile& other);
    TMetafile& operator=(const TMetafile& other);
    ~TMetafile() override;

    /// Plays the recording stretched from its frame into rect.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    /// The frame in pixels.
    void SetSize(int width, int height);
    bool Empty() const override { return FRecords.empty(); }
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    /// Replays 1:1 with the frame's top-left corner at logical (x, y) of dc.
    void Play(TDeviceContext& dc, int x = 0, int y = 0) const;
    /// Replays stretched into the logical rectangle r of dc.
    void PlayInto(TDeviceContext& dc, const TRect& r) const;
    /// Number of recorded calls (draws and blits).
    size_t RecordCount() const { return FRecords.size(); }
    void Clear() { FRecords.clear(); }

private:
    friend class TMetafileDC;
    struct TRecord;
    void Replay(TDeviceContext& dc, TPoint offset, double sx, double sy) const;

    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::shared_ptr<const TRecord>> FRecords;
};

} // namespace ovl
