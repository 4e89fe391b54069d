/*
 * Calls drawn on a TMetafileDC wait in its pending list, each with the device state of that
 * moment, and join the metafile's records on Commit, which the destructor also runs. Replaying
 * walks the records in order, moved and scaled into another device context. A metafile loaded from
 * a stream keeps a parsed source, and playing or saving turns to that source first. The target
 * metafile must outlive the device or canvas recording into it.
 */
#include "platform/gdi/metafiles/Metafile.h"

#include "platform/gdi/GdiError.h"
#include "platform/gdi/metafiles/MetafileReader.h"
#include "platform/io/Stream.h"

#include <QImage>

namespace ovl {

namespace {

const char* const kNoFileForm = "Записанный метафайл не имеет файловой формы";

} // namespace

/// One recorded call: a drawing call or a blit (with its own copy of the source).
struct TMetafile::TRecord {
    bool IsBlit = false;
    TDrawCall Call;
    TBlitCall Blit;
    // Empty when the blit came without a source image; replay then passes nullptr.
    std::optional<QImage> Source;
    TDCState State;
};

struct TMetafileDC::TImpl {
    TMetafile* Target;
    std::vector<std::shared_ptr<const TMetafile::TRecord>> Pending;
};

TMetafileDC::TMetafileDC(TMetafile& target)
    : TDeviceContext(TDeviceKind::dkMetafile, TSize{target.Width(), target.Height()}),
      FImpl(std::make_unique<TImpl>())
{
    FImpl->Target = &target;
    // A metafile without a frame records anything: the frame is only its scale.
    if (target.Width() == 0 || target.Height() == 0)
        SetDeviceSize({1 << 20, 1 << 20});
}

TMetafileDC::~TMetafileDC()
{
    Commit();
}

void TMetafileDC::Commit()
{
    auto& records = FImpl->Target->FRecords;
    records.insert(records.end(), FImpl->Pending.begin(), FImpl->Pending.end());
    // Emptied so that the destructor's Commit does not append the same records again after an
    // explicit one.
    FImpl->Pending.clear();
}

void TMetafileDC::Render(const TDrawCall& call)
{
    auto record = std::make_shared<TMetafile::TRecord>();
    record->Call = call;
    // The state is stored with the call, so later changes to this device context do not alter what
    // is replayed.
    record->State = State();
    FImpl->Pending.push_back(std::move(record));
}

bool TMetafileDC::RenderBlit(const TBlitCall& call, const QImage* source)
{
    auto record = std::make_shared<TMetafile::TRecord>();
    record->IsBlit = true;
    record->Blit = call;
    record->State = State();
    if (source) {
        // Keep only the part that is read, with the source rectangle moved onto it.
        TRect s = call.Source;
        // A mirrored source keeps its direction: Left 30 and Right 10 copy 20 columns from x = 10,
        // and the stored rectangle then runs from 20 to 0.
        QRect part(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::abs(s.Width()),
                   std::abs(s.Height()));
        record->Source = source->copy(part);
        record->Blit.Source = {s.Left - part.left(), s.Top - part.top(), s.Right - part.left(),
                               s.Bottom - part.top()};
    }
    FImpl->Pending.push_back(std::move(record));
    return true;
}

TMetafileCanvas::TMetafileCanvas(TMetafile& target) : TCanvas(nullptr), FDC(target)
{
    // The base class is built before FDC, so the handle can be set only here.
    SetHandle(&FDC);
}

TMetafileCanvas::~TMetafileCanvas()
{
    // FDC is destroyed before the TCanvas base, which must not keep a handle to it.
    SetHandle(nullptr);
}

TMetafile::TMetafile() = default;
TMetafile::TMetafile(const TMetafile& other) = default;
TMetafile& TMetafile::operator=(const TMetafile& other) = default;
TMetafile::~TMetafile() = default;

void TMetafile::SetDescription(const std::string& createdBy, const std::string& description)
{
    FCreatedBy = createdBy;
    FDescription = description;
}

void TMetafile::SetSize(int width, int height)
{
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
}

void TMetafile::Replay(TDeviceContext& dc, TPoint offset, double sx, double sy) const
{
    for (const auto& r : FRecords) {
        if (r->IsBlit)
            dc.PlayRecordedBlit(r->Blit, r->State, r->Source ? &*r->Source : nullptr, offset, sx,
                                sy);
        else
            dc.PlayRecorded(r->Call, r->State, offset, sx, sy);
    }
}

void TMetafile::Play(TDeviceContext& dc, int x, int y) const
{
    if (FSource) {
        FSource->Play(dc, FSource->FrameOnto({x, y, x + FWidth, y + FHeight}));
        return;
    }
    Replay(dc, dc.LPtoDP(TPoint{x, y}), 1, 1);
}

void TMetafile::PlayInto(TDeviceContext& dc, const TRect& r) const
{
    if (FSource) {
        FSource->Play(dc, FSource->FrameOnto(r));
        return;
    }
    // A zero side would make the division below fail, so such a recording is played unscaled at
    // the top-left corner.
    if (FWidth == 0 || FHeight == 0) {
        Play(dc, r.Left, r.Top);
        return;
    }
    // A 200 by 100 frame played into a 100 by 300 rectangle gets the factors 0.5 and 3.
    Replay(dc, dc.LPtoDP(r.TopLeft()), double(r.Width()) / FWidth, double(r.Height()) / FHeight);
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const
{
    PlayInto(canvas.Handle(), rect);
}

// Drops the picture but keeps its size and header texts.
void TMetafile::Clear()
{
    FRecords.clear();
    FSource.reset();
}

void TMetafile::LoadFromStream(TStream& stream)
{
    const int64_t left = stream.Size() - stream.Position();
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(left, 0)));
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    // Parsing comes before any member changes, so an exception here leaves the old picture whole.
    auto source = std::make_shared<const TMetafileReader>(std::move(bytes));
    FRecords.clear();
    FWidth = source->PixelSize().cx;
    FHeight = source->PixelSize().cy;
    FSource = std::move(source);
}

void TMetafile::SaveToStream(TStream& stream) const
{
    if (!FSource)
        throw EGdiError(kNoFileForm);
    stream.WriteBuffer(FSource->Bytes().data(), int64_t(FSource->Bytes().size()));
}

std::unique_ptr<TGraphic> TMetafile::Clone() const
{
    // The copy shares the immutable records and source through their pointers; only the list
    // itself is duplicated.
    return std::make_unique<TMetafile>(*this);
}

} // namespace ovl
