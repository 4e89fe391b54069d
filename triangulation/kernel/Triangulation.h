#pragma once
// The triangulation: a figure base of five input sets that users edit and of
// the built model (nodes, triangles, hard ribs) derived from them on the
// integer grid, with the state that its build, files and analyses share.

#include "base/values/Colors.h"
#include "figures/FigureBase.h"
#include "triangulation/kernel/TrnMesh.h"
#include "typelibs/documents/DataFileIntf.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TShapeMultipart;
class TObject;
class TStream;
class IXMLNode;
class TCustomGridData;
class TStringList;
class TTrnArea;
class TTrnBreak;
class TTrnSource;
class TTrnAreaSet;
class TTrnBreakSet;
class TTrnContent;
class TTrnFigureList;
class TTrnModifier;
enum TTrnModifierKind : std::uint8_t;
struct TTrnDeletingLists;
class TTrnFigure;
class TTrnFlipSet;
class TTrnModifierSet;
class TTrnNode;
class TTrnModelArena;
class TTrnNodeSet;
class TTrnRibSet;
class TTrnSourceSet;
class TTriangleSet;
class TTrnTriangle;

/// The caption of a triangulation.
inline constexpr const char* STriangulationCaption = "Триангуляция";
/// Undo captions of the triangulation's own steps.
inline constexpr TResStringRec STrnClear{"Очистка триангуляции"};
inline constexpr TResStringRec STrnRemoveSources{"Удаление исходных данных"};
inline constexpr TResStringRec STrnLoading{"Загрузка триангуляции"};
inline constexpr TResStringRec STrnToSources{"Преобразование в исходные данные"};
inline constexpr TResStringRec STrnToBreaks{"Преобразование в структурные линии"};
inline constexpr TResStringRec STrnAddSource{"Добавление новой исходной точки"};
inline constexpr TResStringRec STrnAddArea{"Добавление нового региона"};
inline constexpr TResStringRec STrnAddAreas{"Добавление новых регионов"};
inline constexpr TResStringRec STrnAddBreak{"Добавление новой структурной линии"};
inline constexpr TResStringRec STrnAddBreaks{"Добавление новых структурных линий"};
/// Raised by the settings for values no triangulation can keep.
inline constexpr const char* STrnBadCompressionLevel = "Недопустимая степень сжатия триангуляции";
inline constexpr const char* STrnBadRibDirection =
    "Предпочтительное направление рёбер должно быть конечным числом";
inline constexpr const char* STrnBadAnglePrecision =
    "Точность предпочтительного направления рёбер должна быть числом, не бесконечностью";
/// Raised by the figure forms of the adding methods for a missing figure.
inline constexpr const char* STrnNoPolygon = "Полигон не задан";
inline constexpr const char* STrnNoPolyline = "Полилиния не задана";
/// The image of a triangulation client in the standard image list.
inline constexpr std::int32_t TrnImageIndex = 1304;

/// Compression of a triangulation file's body; None stores it plain.
enum class TTrnCompressionLevel : std::uint8_t { None, Fastest, Default, Max };

/// A triangulated irregular network. It owns its eight sets; the model sets
/// are read-only for users and changed only by the model's operations.
class TTriangulation : public TFigureBase, public TTrnMesh, public IDataFile, public ILayerData {
public:
    /// Told after an element of the XML export was written completely, with
    /// the element's figure and its XML element.
    using TTriangulationExportCallback = std::function<void(TTrnFigure* TrnFigure, IXMLNode Node)>;

    /// An empty, loaded, unbuilt triangulation of tfDouble reporting to
    /// AEvents (not owned, may be nullptr).
    explicit TTriangulation(IFigureBaseEvents* AEvents);
    /// Frees the model and the input without recording undo.
    ~TTriangulation() override;

    /// The sets in field order: sources, structural lines, regions, flips,
    /// modifiers, nodes, triangles, ribs.
    int FigureSetCount() const override { return 8; }
    TFigureSet* GetFigureSet(int Index) const override;
    std::string Caption() const override { return STriangulationCaption; }

    /// The sets; a triangulation made from a file reads it first.
    TTrnSourceSet& GetSources() const { return EnsureDataLoaded(), *FSources; }
    TTrnBreakSet& GetBreaks() const { return EnsureDataLoaded(), *FBreaks; }
    TTrnAreaSet& GetAreas() const { return EnsureDataLoaded(), *FAreas; }
    TTrnFlipSet& GetFlips() const { return EnsureDataLoaded(), *FFlips; }
    TTrnModifierSet& GetModifiers() const { return EnsureDataLoaded(), *FModifiers; }
    TTrnNodeSet& GetNodes() const { return EnsureDataLoaded(), *FNodes; }
    TTriangleSet& GetTriangles() const { return EnsureDataLoaded(), *FTriangles; }
    TTrnRibSet& GetRibs() const { return EnsureDataLoaded(), *FRibs; }
    /// Reads FFileName when it has not been read yet (the undo history is
    /// emptied and locked meanwhile), then calls DataLoaded. Every public
    /// reader of the content calls it first.
    void EnsureDataLoaded() const final
    {
        if (!FDataLoaded)
            LoadDeferred();
    }

    // -- Contents kept by undo steps ---------------------------------------------

    /// A copy of the model (nodes, ribs, triangles and the model state)
    /// whose elements name this triangulation's own input elements, made
    /// through the file format; for the undo of an operation that changes
    /// the model in place.
    std::unique_ptr<TTrnContent> CopyModel();
    /// Puts Content (a whole content or a model copy) in place of the same
    /// parts (after a pending file read) and returns what stood there;
    /// records no undo and keeps the history.
    std::unique_ptr<TTrnContent> ExchangeContent(std::unique_ptr<TTrnContent> Content);
    /// Records Content for undo: restoring exchanges it with what stands
    /// then, which is recorded the same way for redo. Freed at once when
    /// nothing records.
    void RememberContent(std::unique_ptr<TTrnContent> Content);

    // -- Streams and files -------------------------------------------------------

    /// Writes the triangulation (input, model or both, by SaveMode) at the
    /// stream's position in the triangulation file format.
    void SaveToStream(TStream& AStream, TTriangulationSaveMode SaveMode);
    /// Replaces the whole content from the stream's position as one undo
    /// step, which keeps the replaced elements themselves: undo and redo
    /// swap them back, so the history before the load stays usable. A
    /// stream of the old format is read with LoadFromOldStream. A
    /// foreign signature raises ETrnInvalidSignature and a newer version
    /// EVersionMismatch, both before anything changed; a damaged or cut body
    /// raises ETrnFileError and leaves the triangulation empty.
    void LoadFromStream(TStream& AStream);
    /// Reads the old format (source points only) and builds the model, as
    /// one undo step as LoadFromStream; any error after the signature leaves
    /// the triangulation empty and passes.
    void LoadFromOldStream(TStream& AStream);

    /// A copy of ATriangulation, input and model, without owner events.
    static std::unique_ptr<TTriangulation> CreateCopy(TTriangulation& ATriangulation);
    /// A triangulation read from S, without owner events.
    static std::unique_ptr<TTriangulation> CreateFromStream(TStream& S);
    /// An empty triangulation whose file AFileName is written at once.
    static std::unique_ptr<TTriangulation> CreateNewFile(const std::string& AFileName);
    /// A triangulation of the file AFileName, read at the first access to a
    /// set; the file's header is checked now (EFOpenError when it cannot be
    /// opened, the load's errors for a header that is not a triangulation's).
    static std::unique_ptr<TTriangulation> CreateFromFile(const std::string& AFileName);
    /// Makes AFileName the triangulation's file, read at the first access
    /// to a set (what CreateFromFile does); Clear drops the pending read.
    void DeferLoad(const std::string& AFileName);
    /// A new triangulation (no events) holding what SaveMode saves of this.
    std::unique_ptr<TTriangulation> MakeCopy(TTriangulationSaveMode SaveMode);

    /// Reads the file AFileName when NeedLoadItems (nothing otherwise); the
    /// triangulation is unmodified afterwards.
    void LoadFromFile(const std::string& AFileName, bool NeedLoadItems);
    /// Writes the whole triangulation to AFileName through a temporary
    /// ".t~~" that replaces the old file only when complete (as SaveCopyTo,
    /// but a ".tr~" stays).
    void SaveToFile(const std::string& AFileName);
    /// Writes a copy to AFileName safely: a temporary ".t~~" first, which
    /// replaces the old file only when complete; a stale ".tr~" goes. On
    /// failure the old file stays and no temporary is left. FFileName stays.
    void SaveCopyTo(const std::string& AFileName) override;
    /// SaveCopyTo, then AFileName becomes the triangulation's file.
    void SaveAsToFile(const std::string& AFileName) override;
    /// SaveAsToFile to the triangulation's own file.
    void Save() override;

    // -- Conversions of the model into input --------------------------------------

    /// Replaces the input by one source per node (model position, height,
    /// id), in one undo step.
    void TrnToSources();
    /// Replaces the input by one two-point structural line per triangle
    /// edge (with VisibleOnly only of visible surface triangles), in one undo
    /// step.
    void TrnToBreaks(bool VisibleOnly);

    // -- Adding input elements ---------------------------------------------------------
    // X and Y of sources, lines and regions pass the flat rounding. Points
    // and PartCounts hold all parts one after another; Zs, when not empty,
    // one height per point (EqualZ otherwise). Each call is one undo step.

    /// A new source at Pos (flat-rounded in place) with height AZ.
    TTrnSource* AddSource(TModelPoint& Pos, double AZ, std::int32_t AId, bool WithoutZ);
    /// A new region of PartNumber contours; nullptr for a negative
    /// PartNumber. A point the storage cannot hold raises after the step
    /// closed, the points before it stored.
    TTrnArea* AddPolygon(std::span<const TModelPoint> Points, std::span<const int> PartCounts,
                         int PartNumber, double EqualZ, std::span<const double> Zs);
    /// One structural line per part; the last one (nullptr for no part or a
    /// negative PartNumber). Raises as AddPolygon.
    TTrnBreak* AddPolyline(std::span<const TModelPoint> Points, std::span<const int> PartCounts,
                           int PartNumber, bool Smooth, double EqualZ, std::span<const double> Zs);
    /// The single-part forms.
    TTrnArea* AddPolygon(std::span<const TModelPoint> Points, double EqualZ,
                         std::span<const double> Zs);
    TTrnBreak* AddPolyline(std::span<const TModelPoint> Points, bool Smooth, double EqualZ,
                           std::span<const double> Zs);
    /// One modifier per part (points not rounded, kind and colour stored
    /// as given); the last one. nullptr, with no undo step, for no part.
    /// ETrnException for a kind outside TTrnModifierKind, before anything
    /// changes; a failing point raises after the step closed.
    TTrnModifier* AddModifier(std::span<const TModelPoint> Points, std::span<const int> PartCounts,
                              int PartNumber, TTrnModifierKind Kind, TColor Color);
    TTrnModifier* AddModifier(std::span<const TModelPoint> Points, TTrnModifierKind Kind,
                              TColor Color);
    /// The figure forms, with the figure's heights when it has them;
    /// ETrnException STrnNoPolygon / STrnNoPolyline for nullptr. With
    /// AddToAreaList False the region belongs to no set: the caller owns it.
    TTrnArea* AddPolygonFigure(TShapeMultipart* Polygon, double EqualZ, bool AddToAreaList);
    TTrnBreak* AddPolylineFigure(TShapeMultipart* Polyline, bool Smooth, double EqualZ);
    TTrnModifier* AddModifierFigure(TShapeMultipart* Polyline, TTrnModifierKind Kind, TColor Color);

    // -- The data-client interfaces -------------------------------------------------------

    /// Both interfaces, without reference counting (AddRef and Release
    /// answer -1).
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    void SaveToStream(TStream& Stream) override;
    std::int32_t ImageIndex() override { return TrnImageIndex; }
    std::string GetFileName() override { return FFileName; }
    bool GetModified() override { return Modified(); }
    void SetModified(bool Value) override { TFigureBase::SetModified(Value); }
    /// NotifyDataClientChanged with the triangulation.
    void NotifyChanged() override;

    /// Empties the model: not built, no nodes, triangles or ribs, no cache,
    /// no cached hashes or profiles. Records no undo.
    void Reset();
    /// Drops the hashes and profiles, the model and (as one undo step) all
    /// input; a pending file read is dropped instead of done.
    void Clear();
    /// Drops the built state: not built, the profiles forgotten, the ribs'
    /// structural lists and the triangles' region lists freed; nodes and
    /// triangles stay. Nothing while FKeepBuiltCount is positive.
    void Invalidate();
    /// Empties the five input sets in one undo step; the built state stays
    /// as it was.
    void RemoveSources();
    /// Clears the triangulation and takes the new storage format; nothing
    /// for the present format or a value outside the enumeration.
    void SetDataFormat(TTriangulationFormat Value);
    /// The tolerances; negative values store 0.
    void SetSourcePrecision(std::int32_t Value);
    void SetCrossPrecision(std::int32_t Value);
    void SetLinePrecision(std::int32_t Value);
    /// Sets source Index (position, height, id, no-height flag) after the
    /// format check of the named format (a pending file read comes first);
    /// drops the built state.
    void SetSourceInt(int Index, std::int32_t X, std::int32_t Y, std::int32_t Z, std::int32_t Id,
                      bool WithoutZ);
    void SetSourceSgl(int Index, std::int32_t Id, float X, float Y, float Z, bool WithoutZ);
    void SetSourceDbl(int Index, std::int32_t Id, double X, double Y, double Z, bool WithoutZ);
    /// Deletes profile-cache entries from the end until at most Count stay.
    void TrimProfileCache(int Count);
    /// Forgets every cached model digest (all sixteen slots zero).
    void ClearHashes();

    // -- Building (TrnBuild.cpp) --------------------------------------------------

    /// Builds the model from every input element: the sources in a shuffled
    /// order drawn from FSourceOrderSeed, then CustomBuild(New, Delaunay,
    /// progress, no forced cut, regions classified). With CatchExceptions a
    /// failure is written to the log and leaves an empty, unbuilt model;
    /// otherwise it is raised.
    void Build(bool CatchExceptions);
    /// As Build without region classification; failures are raised.
    void BuildNoAreaClassify();
    /// The two build passes over the given elements (each list may be
    /// nullptr): first the elements with heights (New, NoDeloneTest,
    /// AllRibHard, NoAreaClassify and NeedProgress as given, with the
    /// flips), then, on that surface, the elements the first pass did not
    /// take, with interpolated heights and cut triangles (with the
    /// modifiers). A first pass that finds fewer than three points with
    /// heights leaves the second pass out. Leaves the undo history as it was;
    /// a failing pass leaves an empty model and raises.
    void CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                     bool NoAreaClassify, std::vector<TFigure*>* WorkSources,
                     std::vector<TFigure*>* WorkLines, std::vector<TFigure*>* WorkAreas,
                     std::vector<TFigure*>* WorkFlips, std::vector<TFigure*>* WorkModifiers);
    /// Flips soft ribs towards FPreferredRibDirection while the smallest
    /// angles of the two triangles stay within FPreferredAnglePrecision;
    /// nothing while the precision is negative.
    void ApplyPreferredRibDirection();
    /// ETrnException unless the format is tfInteger, tfSingle, tfDouble.
    void CheckIntegerFormat() const;
    void CheckSingleFormat() const;
    void CheckDoubleFormat() const;

    // -- Grid models and hiding (TrnGridModel.cpp) ------------------------------

    /// Replaces the model (and the input, as Clear does) by the grid's: one
    /// node per block of SkipCountX + 1 by SkipCountY + 1 cells (negative
    /// counts as 0) at the block's top-left corner with the block's mean
    /// height, rows from the top, two clockwise triangles per square of
    /// nodes. The model is built; it has no ribs and no search cache. A
    /// failure leaves an empty model and is raised.
    void BuildFromGrid(TCustomGridData& Grid, int SkipCountX, int SkipCountY);
    /// Hides visible triangles with a side without a visible neighbour and an
    /// angle at that side below MinAngle (radians); with Recursive their
    /// neighbours are tested again as they become boundary triangles. The
    /// number of triangles hidden; no undo is recorded.
    int HideBoundaryTriangles(double MinAngle, bool Recursive);
    /// Hides every visible triangle with a plan side longer than
    /// MaxRibLength (model units); the number hidden. No undo is recorded.
    int HideLongTriangles(double MaxRibLength);

    // -- XML export (TrnXmlExport.cpp) -----------------------------------------------

    /// Writes the triangulation as the document element of a new XML file
    /// (indented when AFormat); ExportCallback may be empty. Raises what the
    /// XML layer and the file system raise.
    void ExportToXmlFile(const std::string& AFileName, TTriangulationSaveMode SaveMode,
                         bool AFormat, const TTriangulationExportCallback& ExportCallback);
    /// Appends the element Triangulation under Node with the sections that
    /// SaveMode asks for. Leaves each exported figure's tag at its index.
    void ExportToXmlNode(IXMLNode Node, TTriangulationSaveMode SaveMode,
                         const TTriangulationExportCallback& ExportCallback);

    /// A new node appended to the node set, which owns it.
    TTrnNode& NewNode();
    /// The model's storage: the triangle and rib sets, read first when the
    /// triangulation waits for its file.
    int TriangleCount() const override;
    TTrnTriangle* TriangleAt(int Index) const override;
    TTrnTriangle& NewTriangle() override;
    TTrnRib& NewRib() override;
    void DeleteRib(TTrnRib& Rib) override;
    int RibCount() const override;
    TTrnRib* RibAt(int Index) const override;

    /// The file the triangulation belongs to.
    const std::string& GetFileName() const { return FFileName; }

    // -- Settings ------------------------------------------------------------------

    /// Whether the content of the file has been read (false only between
    /// CreateFromFile and the first access to a set).
    bool IsDataLoaded() const { return FDataLoaded; }
    /// Duration of the last build pass in milliseconds; 0 while building.
    std::uint32_t BuildTime() const { return FBuildTime; }
    /// Seed of the source order of Build: one input always gives one model.
    std::uint64_t SourceOrderSeed() const { return FSourceOrderSeed; }
    void SetSourceOrderSeed(std::uint64_t Value) { FSourceOrderSeed = Value; }
    /// Compression of the file body (default none).
    TTrnCompressionLevel CompressionLevel() const { return FCompressionLevel; }
    /// ETrnException for a value outside TTrnCompressionLevel, which no
    /// file could store.
    void SetCompressionLevel(TTrnCompressionLevel Value);
    /// Whether long operations report progress (default true).
    bool UseProgress() const { return FUseProgress; }
    void SetUseProgress(bool Value) { FUseProgress = Value; }
    /// Tolerances of point insertion, of structural line crossings and of
    /// points on structural lines, in grid units; never negative (see
    /// SetSourcePrecision).
    std::int32_t SourcePrecision() const { return FSourcePrecision; }
    std::int32_t CrossPrecision() const { return FCrossPrecision; }
    std::int32_t LinePrecision() const { return FLinePrecision; }
    /// Colour of every triangle after a full build (default clNone).
    TColor DefaultColor() const { return FDefaultColor; }
    void SetDefaultColor(TColor Value) { FDefaultColor = Value; }
    /// Coincident points become duplicate nodes instead of being dropped
    /// (default false).
    bool AllowNodeDuplicates() const { return FAllowNodeDuplicates; }
    void SetAllowNodeDuplicates(bool Value) { FAllowNodeDuplicates = Value; }
    /// Ribs do not record the structural elements they come from (default
    /// false).
    bool IgnoreRibSourceLines() const { return FIgnoreRibSourceLines; }
    void SetIgnoreRibSourceLines(bool Value) { FIgnoreRibSourceLines = Value; }
    /// Crossing structural lines raise ETrnStructCross instead of being
    /// split (default false).
    bool ForbidStructCross() const { return FForbidStructCross; }
    void SetForbidStructCross(bool Value) { FForbidStructCross = Value; }
    /// Ribs keep their lists of structural elements after the build
    /// (default false).
    bool PrepareRibStructs() const { return FPrepareRibStructs; }
    void SetPrepareRibStructs(bool Value) { FPrepareRibStructs = Value; }
    /// Preferred direction of soft ribs in degrees (default 135).
    double PreferredRibDirection() const { return FPreferredRibDirection; }
    /// ETrnException for a direction that is not a finite number.
    void SetPreferredRibDirection(double Value);
    /// Tolerance of the preferred direction in percent; negative: off
    /// (default -1).
    double PreferredAnglePrecision() const { return FPreferredAnglePrecision; }
    /// ETrnException for NaN or an infinite tolerance (any negative value,
    /// -infinity too, switches the preference off).
    void SetPreferredAnglePrecision(double Value);

    // -- State the model's operations keep here -----------------------------------

    /// Computed profiles; the list owns its objects.
    TStringList& ProfileCache() const { return *FProfileCache; }
    /// The cached hash state: sixteen 16-byte digests, all-zero while not
    /// computed; cleared with every change of the model (ClearHashes).
    const std::array<std::uint8_t, 256>& HashCache() const { return FHashes; }
    /// Keeps Digest (16 bytes) in slot Slot (0 .. 15) of the hash cache.
    void CacheHash(int Slot, std::span<const std::uint8_t, 16> Digest);
    /// Work list of the Z-error analysis (not owned).
    std::vector<TTrnNode*>& ZErrorEnumNodes() { return FZErrorEnumNodes; }
    /// While a keep is open, Invalidate keeps the built state: opened by
    /// the model operations that change the flip list in step with the
    /// model. Each BeginKeepBuilt is closed by one EndKeepBuilt.
    void BeginKeepBuilt() { ++FKeepBuiltCount; }
    void EndKeepBuilt() { --FKeepBuiltCount; }
    /// Opens a (nested) interactive node deletion: the first makes the work
    /// lists.
    void BeginNodeDeleting();
    /// Closes one; the last frees the work lists, an inner one empties them.
    /// Nothing when none is open.
    void EndNodeDeleting();
    /// The work lists of the open node deletion; nullptr when none is open.
    TTrnDeletingLists* DeletingLists() const { return FDeletingLists.get(); }
    /// The nesting of interactive node deletion.
    std::int32_t DeletingCount() const { return FDeletingCount; }

    /// The arena the model's nodes and triangles live in: that of the node
    /// or triangle set's storage, a new one when neither has any yet.
    std::shared_ptr<TTrnModelArena> ModelArena() const;

protected:
    /// Runs after the file of a file-based triangulation was read (base:
    /// nothing).
    virtual void DataLoaded() {}

private:
    /// The worker of AddPolygon: the region is listed in the area set only
    /// with AddToAreaList.
    TTrnArea* AddArea(std::span<const TModelPoint> Points, std::span<const int> PartCounts,
                      bool AddToAreaList, std::span<const double> Zs, double EqualZ,
                      int PartNumber);

private:
    /// CustomBuild's two passes. SourceSlots, when given, holds for each
    /// source of the source set, in the set's order, its position in
    /// WorkSources, which then lists the whole set (a shuffled copy): the
    /// build reads the sources in memory order from it without sorting
    /// their addresses, and lets it go once they are read.
    void RunBuildPasses(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                        bool NoAreaClassify, std::vector<TFigure*>* WorkSources,
                        std::vector<std::uint32_t>* SourceSlots, std::vector<TFigure*>* WorkLines,
                        std::vector<TFigure*>* WorkAreas, std::vector<TFigure*>* WorkFlips,
                        std::vector<TFigure*>* WorkModifiers);
    /// The sources in the build order drawn from FSourceOrderSeed, and in
    /// Slots, for each source of the set in its order, its position there.
    std::vector<TFigure*> ShuffledSources(std::vector<std::uint32_t>& Slots) const;

    /// The eight sets in field order.
    std::array<TTrnFigureList*, 8> AllSets() const;
    /// The five input sets in field order.
    std::array<TTrnFigureList*, 5> InputSets() const;
    /// The build that follows reading the old format.
    void RebuildAfterOldLoad();
    /// Writes the triangulation to a temporary ".t~~" beside AFileName and
    /// moves it into place only when complete; on failure the old file stays
    /// and no temporary is left.
    void ReplaceFileWith(const std::string& AFileName);
    /// Appends Triangle to List when it is visible and a side without a
    /// visible neighbour has an adjacent angle below MinAngle.
    static void CheckBoundaryTriangle(TTrnTriangle* Triangle, double MinAngle,
                                      std::vector<TTrnTriangle*>& List);
    /// Empties the five input sets in one undo step named Caption.
    void ClearInput(const TUndoCaption& Caption);

    /// The update of a load (TrnFile.cpp): one undo step that keeps the
    /// content it replaces.
    class TLoadUpdate;
    /// Takes the content out (with the input or the model alone; that part
    /// is empty and the model unbuilt afterwards), recording no undo and
    /// keeping the history.
    std::unique_ptr<TTrnContent> TakeContent(bool WithInput);
    /// Puts a content taken before into the emptied parts.
    void PutContent(TTrnContent& Content);
    /// The undo method of RememberContent; owns Value (a TTrnContent).
    void RestoreContent(TObject* Value);
    /// Frees what a failed read left; no undo record names it, so the
    /// history stays.
    void DropLoaded();
    /// The read of EnsureDataLoaded (TrnConstruction.cpp).
    void LoadDeferred() const;

    /// The content of FFileName has been read.
    bool FDataLoaded = true;
    std::string FFileName;
    /// Duration of the last build in milliseconds.
    std::uint32_t FBuildTime = 0;
    /// Seed of the source order of Build: one input always gives one model.
    std::uint64_t FSourceOrderSeed = 0x9E3779B97F4A7C15ull;
    /// Compression of the file body.
    TTrnCompressionLevel FCompressionLevel = TTrnCompressionLevel::None;
    /// Long operations report progress.
    bool FUseProgress = true;
    /// Tolerances of point insertion, of structural line crossings and of
    /// points on structural lines, in grid units.
    std::int32_t FSourcePrecision = 0;
    std::int32_t FCrossPrecision = 10;
    std::int32_t FLinePrecision = 10;
    /// Colour of every triangle after a full build.
    TColor FDefaultColor = clNone;
    /// Coincident points become duplicate nodes instead of being dropped.
    bool FAllowNodeDuplicates = false;
    /// Ribs do not record the structural elements they come from.
    bool FIgnoreRibSourceLines = false;
    /// Crossing structural lines raise ETrnStructCross.
    bool FForbidStructCross = false;
    /// Ribs keep their lists of structural elements after the build.
    bool FPrepareRibStructs = false;
    /// Cached hash state: sixteen 16-byte digests, all-zero while not
    /// computed; cleared with every change of the model.
    std::array<std::uint8_t, 256> FHashes{};
    /// While positive, Invalidate keeps the built state: set by the model
    /// operations that change the flip list in step with the model.
    std::int32_t FKeepBuiltCount = 0;
    /// Work list of the Z-error analysis (not owned).
    std::vector<TTrnNode*> FZErrorEnumNodes;
    /// Preferred direction of soft ribs in degrees.
    double FPreferredRibDirection = 135;
    /// Tolerance of the preferred direction in percent; negative: off.
    double FPreferredAnglePrecision = -1;
    /// Computed profiles; the list owns its objects.
    std::unique_ptr<TStringList> FProfileCache;
    /// Work lists of interactive node deletion and their nesting.
    std::unique_ptr<TTrnDeletingLists> FDeletingLists;
    std::int32_t FDeletingCount = 0;

    std::unique_ptr<TTrnSourceSet> FSources;
    std::unique_ptr<TTrnBreakSet> FBreaks;
    std::unique_ptr<TTrnAreaSet> FAreas;
    std::unique_ptr<TTrnFlipSet> FFlips;
    std::unique_ptr<TTrnModifierSet> FModifiers;
    std::unique_ptr<TTrnNodeSet> FNodes;
    std::unique_ptr<TTriangleSet> FTriangles;
    std::unique_ptr<TTrnRibSet> FRibs;
};

} // namespace ovl
