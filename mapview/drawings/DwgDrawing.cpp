/*
 * Opens a drawing through the viewer that DrawViewer() gives and keeps its handle in FDWG, where
 * zero means nothing is open. LoadFromFile obtains the handle and copies out the extent and texts,
 * Clear gives it back, and the layer and drawing methods pass it to the viewer. The stream form
 * holds a file name and layer switches rather than the content, so reading or copying a drawing
 * opens its file again. Drawing through a transformator sets the transform, rereads the extent,
 * maps it to device pixels and ends in the overload that takes rectangles.
 */
#include "mapview/drawings/DwgDrawing.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/drawings/DrawViewer.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ovl {

namespace {

/// The viewer's text in a buffer, up to its terminating zero.
std::string BufferText(const std::vector<char16_t>& buffer)
{
    // Without a zero in the buffer the search stops at its end, so the whole buffer counts as text
    // and nothing beyond it is read.
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    return Utf16ToUtf8(std::u16string_view(buffer.data(), size_t(end - buffer.begin())));
}

} // namespace

TDwgDrawing::TDwgDrawing() = default;

TDwgDrawing::~TDwgDrawing()
{
    Clear();
}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateFromFile(const std::string& AFileName)
{
    auto drawing = std::make_unique<TDwgDrawing>();
    drawing->LoadFromFile(AFileName);
    return drawing;
}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateFromStream(TStream& S, const std::string& RootPath)
{
    auto drawing = std::make_unique<TDwgDrawing>();
    drawing->LoadFromStream(S, RootPath);
    return drawing;
}

std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateNewFile(const std::string&)
{
    return std::make_unique<TDwgDrawing>();
}

// The copy goes through the stream form in memory and so gets a viewer handle of its own. No
// RootPath is passed, so the file is opened under the stored name.
std::unique_ptr<TDwgDrawing> TDwgDrawing::CreateCopy(TDwgDrawing& ADrawing)
{
    TMemoryStream stream;
    ADrawing.SaveToStream(stream);
    // Writing left the position at the end; reading has to start at the file name.
    stream.SetPosition(0);
    return CreateFromStream(stream);
}

HRESULT TDwgDrawing::QueryInterface(const TGUID& iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Both ids get the same IDataFile pointer, since several interface bases make one explicit
    // path necessary. The caller's reference is not counted, so the object has to outlive the
    // pointers handed out here.
    if (iid == IUnknown::IID || iid == IDataFile::IID) {
        *object = static_cast<IDataFile*>(this);
        return S_OK;
    }
    if (iid == ILayerData::IID) {
        *object = static_cast<ILayerData*>(this);
        return S_OK;
    }
    if (iid == IDataLoadNotes::IID) {
        *object = static_cast<IDataLoadNotes*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

bool TDwgDrawing::LoadFromFile(const std::string& AFileName)
{
    FFileLoaded = false;
    try {
        Clear();
        IDrawViewer* viewer = DrawViewer();
        // A missing viewer gives the same zero as a refused file: the method then returns false
        // instead of raising.
        FDWG = viewer ? viewer->Open(Utf8ToUtf16(AFileName)) : 0;
        FFileLoaded = FDWG != 0;
        if (FFileLoaded) {
            // The name is kept only for an opened file, so a refused one is later written to a
            // stream as an empty name.
            FFileName = AFileName;
            ReadBounds();
            std::vector<char16_t> buffer(kDrawViewerTextLength, u'\0');
            viewer->GetTitle(FDWG, buffer.data());
            FTitle = BufferText(buffer);
            // The buffer is reused: without the refill, a call that writes nothing would leave the
            // title to be read as the comments.
            std::fill(buffer.begin(), buffer.end(), u'\0');
            viewer->GetComments(FDWG, buffer.data());
            FComments = BufferText(buffer);
            FLoadNotes = viewer->GetLoadNotes(FDWG);
        }
    } catch (const std::exception& e) {
        // The reader's reason goes on the next line: the fixed message alone
        // would not tell a damaged file from one that cannot be read at all.
        Clear();
        throw Exception(std::string(SDwgLoadError) + "\n" + e.what());
    }
    return FFileLoaded;
}

void TDwgDrawing::ReadBounds()
{
    if (IDrawViewer* viewer = DrawViewer(); viewer && FDWG) {
        // The locals start from the present bounds, so a value that GetExtent does not write stays
        // as it was.
        double xmin = FBounds.Xmin;
        double ymin = FBounds.Ymin;
        double xmax = FBounds.Xmax;
        double ymax = FBounds.Ymax;
        viewer->GetExtent(FDWG, xmin, ymin, xmax, ymax);
        // The maximum Y goes second and the minimum last: an extent of X 0 to 100 and Y 0 to 50 is
        // stored as {0, 50, 100, 0}.
        FBounds = {xmin, ymax, xmax, ymin};
    }
}

void TDwgDrawing::Clear()
{
    FFileName.clear();
    FFileLoaded = false;
    FLoadNotes.clear();
    if (FDWG)
        if (IDrawViewer* viewer = DrawViewer())
            viewer->Release(FDWG);
    // The zero keeps a second Clear, such as the destructor's, from releasing the same handle
    // twice.
    FDWG = 0;
}

void TDwgDrawing::SaveToStream(TStream& S)
{
    WriteStreamString(S, FFileName);
    const int count = LayerCount();
    // The count goes ahead of the switches so that a reader can consume them all even if the file
    // has a different number of layers by then. An empty drawing writes 0 and no switches.
    WriteStreamInteger(S, count);
    for (int i = 0; i < count; ++i)
        WriteStreamBoolean(S, GetLayerVisible(i));
}

void TDwgDrawing::LoadFromStream(TStream& S, const std::string& RootPath)
{
    std::string name = ReadStreamString(S);
    // A document moved with its drawings finds them beside it.
    std::error_code ec;
    if (!name.empty() && !RootPath.empty() && !std::filesystem::exists(name, ec)) {
        // Only the last part of the stored name is kept: /old/plan.dxf with RootPath /new is tried
        // as /new/plan.dxf.
        const std::filesystem::path moved =
            std::filesystem::path(RootPath) / std::filesystem::path(name).filename();
        if (std::filesystem::exists(moved, ec))
            name = moved.string();
    }
    // The file has to be open before the switches are read, because LayerCount and SetLayerVisible
    // work on its handle.
    LoadFromFile(name);
    const std::int32_t stored = ReadStreamInteger(S);
    const int count = LayerCount();
    // With 5 stored switches and 3 layers, all five are read and the first three applied, which
    // leaves the stream just after this drawing's data.
    for (std::int32_t i = 0; i < stored; ++i) {
        const bool visible = ReadStreamBoolean(S);
        if (i < count)
            SetLayerVisible(int(i), visible);
    }
}

int TDwgDrawing::LayerCount() const
{
    std::int32_t count = 0;
    if (IDrawViewer* viewer = DrawViewer(); viewer && FDWG)
        viewer->GetLayerCount(FDWG, count);
    return count;
}

bool TDwgDrawing::GetLayerVisible(int Index) const
{
    std::int32_t cell = 0;
    if (IDrawViewer* viewer = DrawViewer(); viewer && FDWG)
        viewer->GetLayerVisible(FDWG, Index, cell);
    // Only the low byte of the cell decides: 0x01 is visible, 0x100 is not.
    return (cell & 0xFF) != 0;
}

void TDwgDrawing::SetLayerVisible(int Index, bool Visible)
{
    if (IDrawViewer* viewer = DrawViewer(); viewer && FDWG)
        viewer->SetLayerVisible(FDWG, Index, Visible ? 1 : 0);
}

void TDwgDrawing::Draw(TDeviceContext& DC, const TModelRect& ModelRect, const TRect& CanvasRect)
{
    IDrawViewer* viewer = DrawViewer();
    if (!FFileLoaded || !viewer)
        return;
    // The viewer draws on the context set here, so it is set before Draw and taken away
    // afterwards; the handle then keeps no pointer to a context that may be gone.
    viewer->SetDeviceContext(FDWG, &DC);
    viewer->SetDestination(FDWG, CanvasRect.Left, CanvasRect.Top, CanvasRect.Right,
                           CanvasRect.Bottom);
    viewer->SetWindow(FDWG, ModelRect.Xmin, ModelRect.Ymin, ModelRect.Xmax, ModelRect.Ymax);
    viewer->SetBackground(FDWG, FBackground);
    viewer->Draw(FDWG);
    viewer->SetDeviceContext(FDWG, nullptr);
}

void TDwgDrawing::Draw(TDeviceContext& DC, TCoordinateTransformator& Transformator)
{
    // The default matrix replaces whatever transform an earlier call left on the handle.
    Draw(DC, Transformator, TAffineMatrix{});
}

void TDwgDrawing::Draw(TDeviceContext& DC, TCoordinateTransformator& Transformator,
                       const TAffineMatrix& Affines)
{
    IDrawViewer* viewer = DrawViewer();
    if (!FFileLoaded || !viewer)
        return;
    viewer->SetTransform(FDWG, Affines);
    // The extent is read again after SetTransform, because the new transform changes it and both
    // the mapping and the window below use FBounds.
    ReadBounds();
    if (IsEmptyModelRect(FBounds))
        return;
    // With p1 at (10, 200) and p2 at (110, 50), the rectangle below has left 10, top 50, right 110
    // and bottom 200. The X values are sorted, so a mirrored X axis still gives left before right.
    const TPoint p1 = Transformator.PointModelToDevice({FBounds.Xmin, FBounds.Ymin});
    const TPoint p2 = Transformator.PointModelToDevice({FBounds.Xmax, FBounds.Ymax});
    // The top comes from the extent's maximum Y whichever way the device's Y runs.
    const TRect rect{std::min(p1.X, p2.X), p2.Y, std::max(p1.X, p2.X), p1.Y};
    Draw(DC, FBounds, rect);
}

} // namespace ovl
