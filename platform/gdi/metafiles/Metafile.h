#pragma once
// The metafile stand-in: drawing calls recorded in the device pixels of a
// frame, replayed into any other device context, moved and stretched.

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphic.h"

#include <memory>
#include <string>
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

class TMetafileReader;

/// A picture of drawing calls: recorded through a TMetafileDC, or read from
/// the file form of an enhanced or placeable Windows metafile. A read one
/// keeps its bytes and saves them back unchanged; a recorded one has no file
/// form, and saving it raises EGdiError rather than write something no one
/// can read.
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
    bool Empty() const override { return FRecords.empty() && !FSource; }
    /// Reads an enhanced or placeable Windows metafile from the stream's
    /// position to its end; its size is the picture's at 96 pixels per inch.
    /// Raises EGdiError for bytes that are not one (the picture is unchanged).
    void LoadFromStream(TStream& stream) override;
    /// Writes the bytes a read metafile came from; raises EGdiError for a
    /// recorded one.
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TMetafile"; }

    /// Replays 1:1 with the frame's top-left corner at logical (x, y) of dc.
    void Play(TDeviceContext& dc, int x = 0, int y = 0) const;
    /// Replays stretched into the logical rectangle r of dc.
    void PlayInto(TDeviceContext& dc, const TRect& r) const;
    /// Number of recorded calls (draws and blits).
    size_t RecordCount() const { return FRecords.size(); }
    void Clear();
    /// The file form a read metafile plays from (shared by copies); nullptr
    /// for a recorded one.
    const TMetafileReader* Source() const { return FSource.get(); }
    /// The program that recorded the picture and what it shows, as an
    /// enhanced metafile's header names them ("" when not given).
    const std::string& CreatedBy() const { return FCreatedBy; }
    const std::string& Description() const { return FDescription; }
    /// Sets both texts of the header.
    void SetDescription(const std::string& createdBy, const std::string& description);

private:
    friend class TMetafileDC;
    struct TRecord;
    void Replay(TDeviceContext& dc, TPoint offset, double sx, double sy) const;

    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::shared_ptr<const TRecord>> FRecords;
    std::shared_ptr<const TMetafileReader> FSource;
    std::string FCreatedBy;
    std::string FDescription;
};

} // namespace ovl
