#pragma once
// One drawing opened through the drawing viewer, as the data of map layers:
// its file, extent, title, comments and layer switches, drawn into a device
// context. Its stream form is the file name and the layer switches.

#include "geometry/transforms/AffineMatrix.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"
#include "records/RectRecords.h"
#include "typelibs/documents/DataFileIntf.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCoordinateTransformator;
class TDeviceContext;
class TStream;

inline constexpr const char* SDwgLoadError = "Ошибка загрузки файла чертежа DWG/DXF";

/// A drawing. Interface requests are answered without reference counting:
/// interface references never free it. Empty (nothing loaded) or loaded.
class TDwgDrawing : public TObject, public IDataFile, public ILayerData, public IDataLoadNotes {
public:
    /// An empty drawing.
    TDwgDrawing();
    /// Clear, then free.
    ~TDwgDrawing() override;
    TDwgDrawing(const TDwgDrawing&) = delete;
    TDwgDrawing& operator=(const TDwgDrawing&) = delete;

    /// A drawing loaded from AFileName (empty when the viewer refuses it).
    static std::unique_ptr<TDwgDrawing> CreateFromFile(const std::string& AFileName);
    /// A drawing read from its stream form; a file name that no longer exists
    /// is looked for by its name in RootPath (the document's folder).
    static std::unique_ptr<TDwgDrawing> CreateFromStream(TStream& S,
                                                         const std::string& RootPath = {});
    /// An empty drawing: the name is not used.
    static std::unique_ptr<TDwgDrawing> CreateNewFile(const std::string& AFileName);
    /// The same file opened again with the same layer switches.
    static std::unique_ptr<TDwgDrawing> CreateCopy(TDwgDrawing& ADrawing);

    /// Opens AFileName through the viewer; false when the viewer refuses it
    /// or there is no viewer. A damaged file raises Exception SDwgLoadError
    /// with the viewer's reason on the next line.
    bool LoadFromFile(const std::string& AFileName);
    /// Reads the stream form: the file name (looked for in RootPath when it
    /// no longer exists), then N switches of which the first min(N,
    /// LayerCount) apply; all N are read. A file that cannot be opened leaves
    /// the drawing empty.
    void LoadFromStream(TStream& S, const std::string& RootPath = {});
    /// Forgets the file and releases the viewer's drawing.
    void Clear();

    /// Draws the window ModelRect of drawing coordinates into CanvasRect
    /// (device pixels; its top shows ModelRect's Ymax); nothing when empty.
    void Draw(TDeviceContext& DC, const TModelRect& ModelRect, const TRect& CanvasRect);
    /// Draws through the view's transformator, coordinates as they are.
    void Draw(TDeviceContext& DC, TCoordinateTransformator& Transformator);
    /// Draws through the view's transformator after the extra transform
    /// Affines; Bounds become the extent under Affines.
    void Draw(TDeviceContext& DC, TCoordinateTransformator& Transformator,
              const TAffineMatrix& Affines);

    /// Number of layers; 0 when empty.
    int LayerCount() const;
    /// Whether layer Index is visible; false when empty or out of range.
    bool GetLayerVisible(int Index) const;
    /// Switches layer Index.
    void SetLayerVisible(int Index, bool Visible);

    bool FileLoaded() const { return FFileLoaded; }
    const std::string& FileName() const { return FFileName; }
    const std::string& Title() const { return FTitle; }
    const std::string& Comments() const { return FComments; }
    /// The background the drawing is drawn on (clNone: none).
    COLORREF Background() const { return FBackground; }
    void SetBackground(COLORREF Value) { FBackground = Value; }
    /// The drawing's extent; empty (EmptyModelRect) until known.
    const TModelRect& Bounds() const { return FBounds; }

    // ---- the file manager's data interface
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    /// Drawings are not saved: nothing.
    void Save() override {}
    void SaveAsToFile(const std::string&) override {}
    void SaveCopyTo(const std::string&) override {}
    /// Writes the stream form: file name, layer count, one switch byte per layer.
    void SaveToStream(TStream& S) override;
    /// 285.
    std::int32_t ImageIndex() override { return 285; }
    std::string GetFileName() override { return FFileName; }
    /// Never modified.
    bool GetModified() override { return false; }
    void SetModified(bool) override {}
    void NotifyChanged() override {}
    /// What the last load left out of the drawing shown (the viewer's notes).
    std::vector<std::string> GetLoadNotes() override { return FLoadNotes; }

private:
    void ReadBounds();

    bool FFileLoaded = false;
    std::string FFileName;
    std::string FTitle;
    std::string FComments;
    COLORREF FBackground = 0x1FFFFFFF;
    TModelRect FBounds = EmptyModelRect;
    std::int32_t FDWG = 0;
    std::vector<std::string> FLoadNotes;
};

} // namespace ovl
