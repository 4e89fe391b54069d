#pragma once
// The map document: what map views show, with its texts, colours, units,
// scale range, standard scales and depository, stored in a document file
// (a depot with "DocumentInfo", "DocumentPreview" and "Content") or as XML.

#include "base/values/Colors.h"
#include "base/values/ModelUnit.h"
#include "documents/DocumentTexts.h"
#include "documents/composition/CompositionComponent.h"
#include "documents/composition/CompositionTransformationStep.h"
#include "documents/states/ContainerBookmarks.h"
#include "documents/states/StandardScale.h"
#include "geometry/transforms/SystemAxes.h"
#include "mapview/core/ViewComposition.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Exception.h"
#include "typelibs/documents/DataFileIntf.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBitmap;
class TCompositionExtender;
class TDepository;
class TDepotDir;
class TDocumentsUnit;
class TPrinter;
class TTickClock;
class TPropertyStream;
class TStream;
class TUndoManager;

inline constexpr const char* SCompositionStreamType = "Trelvanex-Composition";
inline constexpr const char* SUntitledComposition = "Безымянный";
/// A document that cannot be read: its name, then the cause.
inline constexpr const char* SCompositionReadError = "Ошибка чтения документа %s: %s";
/// Stored data of an extender that is not attached (its name, the document).
inline constexpr const char* SUnknownExtender =
    "Данные неизвестного расширения документа пропущены: %s (%s)";
/// Caption of the smooth painter's progress (the factor twice).
inline constexpr const char* SSmoothPaintingProgress = "Улучшение изображения методом %dx%d...";
/// A document read from a stream has no name of its own.
inline constexpr const char* SCompositionStreamName = "(поток)";

/// A document could not be read; nothing of it was loaded.
class ECompositionError : public Exception {
public:
    using Exception::Exception;
};

/// The map document. As data of the file manager it answers IDataFile,
/// without reference counting: the document's owner frees it.
class TComposition : public TCompositionComponent, public TViewComposition, public IDataFile {
public:
    /// The size of the document preview in pixels (square).
    static constexpr int PreviewSize = 256;
    static constexpr TColor DefaultBackColor = 0xFFFFFF;
    static constexpr double DefaultMinScale = 1e-10;
    static constexpr double DefaultMaxScale = 1e10;

    using TSaveEvent = std::function<void(TComposition& sender, TPropertyStream& stream)>;
    using TFullExtentEvent = std::function<void(TComposition& sender, TFlatRect& extent)>;
    using TUpdateContentEvent = std::function<void(
        TComposition& sender, TCanvas& canvas, TCoordinateTransformator& flatTransformator,
        TDrawPhase drawPhase, TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
        bool& updateFinished)>;
    using TDrawEvent = std::function<void(TComposition& sender, TCanvas& canvas,
                                          TCoordinateTransformator& flatTransformator)>;

    /// A new document of unit (which lists it while it lives); ownerEvents
    /// may be null.
    explicit TComposition(TDocumentsUnit& unit, ICompositionComponentEvents* ownerEvents = nullptr);
    ~TComposition() override;
    std::string ClassName() const override { return "TComposition"; }
    TDocumentsUnit& Unit() const { return FUnit; }

    /// Called with a new document before it is loaded or saved.
    using TSetupCompositionEvent = std::function<void(TComposition& composition)>;

    /// A new document, set up, then saved as fileName unless that is empty.
    static std::unique_ptr<TComposition> CreateNewFile(TDocumentsUnit& unit,
                                                       const std::string& fileName,
                                                       const TSetupCompositionEvent& setup);
    /// A new document, set up, then loaded from fileName.
    static std::unique_ptr<TComposition> CreateFromFile(TDocumentsUnit& unit,
                                                        const std::string& fileName,
                                                        const TSetupCompositionEvent& setup);
    /// A new document, set up, then loaded from stream.
    static std::unique_ptr<TComposition> CreateFromStream(TDocumentsUnit& unit, TStream& stream,
                                                          const TSetupCompositionEvent& setup);
    /// A new document of source's unit, set up, then holding what source's
    /// SaveTo writes.
    static std::unique_ptr<TComposition> CreateCopy(TComposition& source,
                                                    const TSetupCompositionEvent& setup);

    // -- Files and streams ---------------------------------------------------

    /// SaveAsToFile(FileName()).
    void Save() override;
    /// Writes the document to fileName, which becomes its file; Modified
    /// becomes false.
    void SaveAsToFile(const std::string& fileName) override;
    /// Writes a copy; FileName and Modified stay as they are. A file with the
    /// XML extension gets the XML form, any other a depot. The old file stays
    /// whole under its name until the new one is complete. A text that the
    /// content's stored format cannot hold (the old format's Windows-1251)
    /// raises EPropertyStreamError naming its item, and nothing is written.
    /// A name beginning with a colon is a depot in a database (which this
    /// platform cannot reach: its error passes on and no file is made).
    void SaveCopyToFile(const std::string& fileName);
    /// Reads a document file (a depot; failing that, a property file; the XML
    /// extension: the XML form). ECompositionError naming the file when it
    /// cannot be read; then nothing of it was loaded. Records no undo step.
    void LoadFromFile(const std::string& fileName);
    /// Writes the document as the bytes of a depot at the stream's position.
    void SaveToStream(TStream& stream) override;
    /// Reads what SaveToStream wrote (or a bare property stream of older
    /// writers); errors as LoadFromFile.
    void LoadFromStream(TStream& stream);
    /// Writes the content into the stream's current directory.
    void SaveTo(TPropertyStream& stream);
    /// Reads the content from the stream's current directory. Values out of
    /// range raise ECompositionError; what was read before stays.
    virtual void LoadFrom(TPropertyStream& stream);
    /// Writes "DocumentInfo", "DocumentPreview" and "Content" into dir.
    virtual void SaveToDepotDir(TDepotDir& dir);
    /// Reads "Content" of dir when present.
    virtual void LoadFromDepotDir(TDepotDir& dir);

    // -- IDataFile ---------------------------------------------------------------

    /// SaveCopyToFile.
    void SaveCopyTo(const std::string& fileName) override { SaveCopyToFile(fileName); }
    /// The document's image in the standard image list: 45.
    std::int32_t ImageIndex() override { return 45; }
    std::string GetFileName() override { return FFileName; }
    bool GetModified() override { return FModified; }
    /// Nothing: a document's views learn of its changes by its reports.
    void NotifyChanged() override {}
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }

    // -- Properties ------------------------------------------------------------

    const std::string& FileName() const { return FFileName; }
    /// The folder of the file being loaded or saved; empty otherwise.
    const std::string& RootPath() const { return FRootPath; }
    bool Modified() const { return FModified; }
    /// Stores value; becoming true adds ccPage and fires OnModified.
    void SetModified(bool value) override;
    /// True: the document keeps an undo manager of its own.
    bool OwnUndoManager() const { return FUndoManager != nullptr; }
    void SetOwnUndoManager(bool value);
    /// The own undo manager; null when the document has none of its own.
    TUndoManager* UndoManager() const { return FUndoManager.get(); }
    /// The own undo manager, else the owner's; null when none.
    TUndoManager* GetUndoManager() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    const std::string& Author() const { return FAuthor; }
    void SetAuthor(const std::string& value);
    const std::string& Company() const { return FCompany; }
    void SetCompany(const std::string& value);
    const std::string& Description() const { return FDescription; }
    void SetDescription(const std::string& value);
    /// The background colour (a COLORREF), white by default.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor value);
    bool ShowScrollBars() const { return FShowScrollBars; }
    void SetShowScrollBars(bool value);
    TModelUnit SourceUnit() const override { return FSourceUnit; }
    void SetSourceUnit(TModelUnit value);
    TModelUnit DistanceUnit() const override { return FDistanceUnit; }
    void SetDistanceUnit(TModelUnit value);
    TModelUnit SquareUnit() const override { return FSquareUnit; }
    void SetSquareUnit(TModelUnit value);
    TSystemAxes SystemAxes() const override { return FSystemAxes; }
    void SetSystemAxes(TSystemAxes value);
    /// Radians.
    double SystemAxesRotation() const { return FSystemAxesRotation; }
    void SetSystemAxesRotation(double value);
    double MinScale() const override { return FMinScale; }
    double MaxScale() const override { return FMaxScale; }
    /// Sets both ends of the scale range (0 < minScale <= maxScale). Any
    /// other range raises ECompositionError: a view held to it could take no
    /// scale at all, and every zoom of it would fail.
    void SetScaleRange(double minScale, double maxScale);
    /// A file with this extension (any letter case) is stored as XML.
    const std::string& ExtensionXML() const { return FExtensionXML; }
    void SetExtensionXML(const std::string& value) { FExtensionXML = value; }
    /// Caption; else the caption made from the file name; else "Безымянный".
    std::string DisplayCaption() const;
    /// DisplayCaption, " *" when modified, and the shortened file name.
    std::string Title() const;

    int StandardScaleCount() const { return int(FStandardScales.size()); }
    /// Standard scale index (0 .. StandardScaleCount() - 1); owned by the
    /// document.
    TStandardScale& StandardScales(int index) const { return *FStandardScales.at(size_t(index)); }
    /// Appends a standard scale.
    TStandardScale& AddStandardScale(double scale, int keyIndex);
    /// Removes and frees the standard scale at index; std::out_of_range
    /// outside the list.
    void DeleteStandardScale(int index);
    void ClearStandardScales();
    /// One line per standard scale: its description, or its scale text alone.
    std::vector<std::string> StandardScalesStrings(bool withDescriptions) const;
    /// The bookmarks of the map views (owned).
    TContainerBookmarks& Bookmarks() const { return *FBookmarks; }
    /// The extenders attached to the document, in registration order.
    int ExtenderCount();
    TCompositionExtender& Extenders(int index);
    /// The extender of that name; null when none.
    TCompositionExtender* ExtenderByName(const std::string& extenderName);
    /// Appends the document's axes step when the axes are not X right, Y up
    /// or the rotation is not zero. layer is ignored here.
    void AddTransformationSteps(const void* layer, TTransformationSteps& list) override;
    /// The document's own step of the coordinate chain (owned).
    TCompositionTransformationStep& SystemAxesTransformationStep()
    {
        return FSystemAxesTransformationStep;
    }
    /// The named values of the document, made on first use.
    TDepository& Depository();
    /// The link to its automation twin, which never owns it.
    TTwinSlot& ComSlot() { return FCom; }
    /// The preview made by the last save or read by the last load; null
    /// when none.
    const TBitmap* Preview() const { return FPreview.get(); }
    /// Copies value (null frees the preview).
    void SetPreview(const TBitmap* value);

    // -- Events ----------------------------------------------------------------

    std::function<void(TComposition& sender)> OnModified;
    TSaveEvent OnSave;
    TSaveEvent OnLoad;
    TFullExtentEvent OnGetFullExtent;
    TUpdateContentEvent OnUpdateContent;
    TDrawEvent OnBeforeContentDraw;
    TDrawEvent OnAfterContentDraw;

    // -- Views and painting ----------------------------------------------------

    /// The empty rectangle, then what OnGetFullExtent makes of it.
    TFlatRect FullFlatExtent() override;
    /// The content protocol: hooks around the phases and OnUpdateContent; an
    /// update never re-enters itself.
    void UpdateContent(TCanvas& canvas, TCompositionCache* cache,
                       TCoordinateTransformator& flatTransformator, TDrawPhase drawPhase,
                       TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
                       bool& updateFinished) override;
    /// Paints the whole composition in one go through transformator.
    void Paint(TCanvas& canvas, TCoordinateTransformator& transformator);
    /// PaintSmooth with smoothFactor when smooth, else Paint.
    void Paint(TCanvas& canvas, TCoordinateTransformator& transformator, bool smooth,
               std::uint8_t smoothFactor);
    /// Paint through a new flat transformator of these values (viewScale in
    /// device pixels per flat unit).
    void Paint(TCanvas& canvas, const TRect& deviceRect, const TFlatPoint& viewOrigin,
               double viewScale, double scaleXY, double sizeFactor, TModelUnit flatUnit,
               bool smooth, std::uint8_t smoothFactor);
    /// The whole extent, its width fitted to deviceRect's, origin at its
    /// top-left; painting errors are swallowed.
    void PaintAll(TCanvas& canvas, const TRect& deviceRect, double scaleXY, double sizeFactor,
                  TModelUnit flatUnit, bool smooth, std::uint8_t smoothFactor);
    /// The whole extent fitted and centred into (0, 0, width, height),
    /// smooth with factor 4.
    void PaintAllSmooth(TCanvas& canvas, int width, int height);
    /// The smooth painter, resumable: tiles from tileIndex down (callers
    /// start with INT_MAX: the top-left tile first) are each painted
    /// smoothFactor times larger (0: the unit's default; 2, 4, 8 or 16, any
    /// other draws nothing) and averaged down. When clock passes
    /// timeOverTick after a tile, done is false and tileIndex tells where to
    /// go on. With showProgress a progress operation of the tiles left
    /// (SSmoothPaintingProgress) runs while this call paints. With a
    /// container (may be null) its background and grid join each tile and
    /// its window is repainted.
    void UpdateContentSmooth(TCanvas& canvas, TCoordinateTransformator& transformator,
                             TTickClock& clock, TTickCount timeOverTick, std::uint8_t smoothFactor,
                             int& tileIndex, bool& done, bool showProgress,
                             TMapView* container) override;
    /// The smooth painter to its end without deadline or view.
    void PaintSmooth(TCanvas& canvas, TCoordinateTransformator& transformator,
                     std::uint8_t smoothFactor);
    /// PaintSmooth through a new flat transformator of these values.
    void PaintSmooth(TCanvas& canvas, const TRect& deviceRect, const TFlatPoint& viewOrigin,
                     double viewScale, double scaleXY, double sizeFactor, TModelUnit flatUnit,
                     std::uint8_t smoothFactor);
    /// The full extent on one page of printer, as large as it fits.
    void Print(TPrinter& printer, const std::string& title);
    /// flatRect on one page of printer, as large as it fits; nothing for an
    /// empty rectangle. A failure aborts the job and reaches the caller.
    void Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
               TModelUnit flatUnit) override;
    /// flatRect at viewScale (device pixels per flat unit) and scaleXY on as
    /// many pages as needed, column by column; failures as above.
    void Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
               double viewScale, double scaleXY, TModelUnit flatUnit);
    /// The first view showing the document; null when none.
    TMapView* GetContainer() const { return ContainerCount() > 0 ? Containers(0) : nullptr; }
    /// Asks every view showing the document to repaint its window.
    void InvalidateContainers();
    /// Each view showing the document: its block extent, then a full refresh.
    void RefreshContainers();
    /// Grows with every change of the document or a page (ccDocument,
    /// ccPage): the pictures its views keep of layers are stale then.
    std::uint64_t PaintGeneration() const { return FPaintGeneration; }
    /// A new picture of the document, PreviewSize square; null when there is
    /// nothing to show or painting fails.
    std::unique_ptr<TBitmap> CreatePreviewPicture();

protected:
    void ProcessChanges(TCompositionChanges& changes) override;
    /// Called when Modified changes.
    virtual void ModifiedChanged() {}
    /// The caption of a new document; empty here.
    virtual std::string GetDefaultCaption() const { return {}; }
    /// Runs before a save: realSave for a save as the document's file,
    /// false for a copy or a stream; nothing here.
    virtual void BeforeSave(bool /*realSave*/) {}
    virtual void SaveProperties(TPropertyStream& stream);
    virtual void LoadProperties(TPropertyStream& stream);
    virtual void DoBeforeContentDraw(TCanvas& canvas, TCoordinateTransformator& transformator);
    virtual void DoAfterContentDraw(TCanvas& canvas, TCoordinateTransformator& transformator);

private:
    template <class T>
    void SetRecorded(T& field, const T& value, const char* undoCaption, TCompositionChange change,
                     void (TComposition::*setter)(T));
    void SetTextRecorded(std::string& field, const std::string& value, const char* undoCaption,
                         void (TComposition::*setter)(const std::string&));
    // Writes the document to fileName (see SaveCopyToFile) after BeforeSave.
    void WriteToFile(const std::string& fileName);
    // The content without making a new preview.
    void WriteContent(TPropertyStream& stream);
    void SaveStandardScales(TPropertyStream& stream) const;
    void SaveExtenders(TPropertyStream& stream);
    void LoadExtenders(TPropertyStream& stream);
    void LogUnknownExtenders(TPropertyStream& stream);
    // Extenders are attached on first use, when the document's class is
    // final: a constructor cannot tell the class of what it builds.
    void AttachExtenders();
    void LoadStandardScales(TPropertyStream& stream);
    // Runs load under a locked undo manager and, when it fails, puts the
    // document back as it was and raises ECompositionError naming name.
    void LoadGuarded(const std::string& name, const std::function<void()>& load);
    void LoadFromDepotFile(const std::string& fileName);
    void LoadFromPropertyFile(const std::string& fileName);
    void LoadFromXmlFile(const std::string& fileName);
    void MakePreview();

    TDocumentsUnit& FUnit;
    bool FModified = false;
    std::unique_ptr<TUndoManager> FUndoManager;
    std::string FCaption;
    std::string FDescription;
    std::string FAuthor;
    std::string FCompany;
    TColor FBackColor = DefaultBackColor;
    bool FShowScrollBars = true;
    std::unique_ptr<TBitmap> FPreview;
    std::string FFileName;
    std::string FExtensionXML = ".XML";
    TSystemAxes FSystemAxes = saXright_Yup;
    double FSystemAxesRotation = 0;
    TModelUnit FSourceUnit = muUnknown;
    TModelUnit FDistanceUnit = muUnknown;
    TModelUnit FSquareUnit = muUnknown;
    TCompositionTransformationStep FSystemAxesTransformationStep;
    std::vector<std::unique_ptr<TStandardScale>> FStandardScales;
    std::unique_ptr<TContainerBookmarks> FBookmarks;
    std::vector<std::unique_ptr<TCompositionExtender>> FExtenders;
    bool FExtendersAttached = false;
    double FMinScale = DefaultMinScale;
    double FMaxScale = DefaultMaxScale;
    std::unique_ptr<TDepository> FDepository;
    std::string FRootPath;
    bool FInUpdate = false;
    std::uint64_t FPaintGeneration = 0;
    TTwinSlot FCom;
};

} // namespace ovl
