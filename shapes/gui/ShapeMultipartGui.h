#pragma once
// The property pages of polylines and polygons: a "Геометрия" group with the
// length, perimeter and area, the parts with their point counts, every point
// with its coordinates and the segment to the next point, each value
// editable; row menus act through the map view (highlight a part, point,
// segment or angle, pick a point on the map, draw a new part, delete a point
// or a part).

#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyContainer.h"
#include "figures/UndoTypes.h"
#include "shapes/gui/ShapeFigureGui.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ovl {

class TProgramUnits;
class TPropertyIdTable;
class TShapeMultipart;

/// Row captions of the pages.
inline constexpr const char* SPageInfo = "Информация";
inline constexpr const char* SPageLength = "Общая длина = %s %s";
inline constexpr const char* SPagePerimeter = "Периметр = %s %s";
inline constexpr const char* SPageArea = "Площадь = %s %s";
inline constexpr const char* SPageParts = "Контуры";
inline constexpr const char* SPagePartCount = "Число контуров";
inline constexpr const char* SPagePart = "Контур №%d";
inline constexpr const char* SPagePointCount = "Число точек";
inline constexpr const char* SPagePoint = "Точка №%d: %s;%s, %s";
inline constexpr const char* SPageRibLength = "До узла №%d, %s";
inline constexpr const char* SPageRibDirection = "Направление на узел №%d, °";
inline constexpr const char* SPageRibTurn = "Поворот (угол %d-%d-%d), °";
inline constexpr const char* SPageRibBearing = "Дирекционный угол на узел №%d, °";
/// Verb captions.
inline constexpr const char* SPageNewPart = "Создать новый контур";
inline constexpr const char* SPageHighlightPart = "Подсветить контур";
inline constexpr const char* SPageDeletePart = "Удалить контур";
inline constexpr const char* SPagePickPoint = "Указать на чертеже";
inline constexpr const char* SPageDeletePoint = "Удалить узел";
inline constexpr const char* SPageHighlightSegment = "Подсветить отрезок";
inline constexpr const char* SPageHighlightAngle = "Подсветить угол";
/// Undo caption of the live changes of the pick and draw verbs.
inline constexpr TResStringRec SPageTrackCoordinates{"Изменение координат фигуры"};

/// Identity of IShapeMultipartPropertiesSupport.
inline constexpr std::string_view IID_IShapeMultipartPropertiesSupport =
    "{754280F7-9A40-4E39-8DB3-0BE60D89D6A8}";

/// What the rows and verbs of the pages reach the shape through.
class IShapeMultipartPropertiesSupport {
public:
    /// The shape of a figure id (0: the pages' own); MustFree tells the
    /// caller to free it. nullptr when the shape is gone.
    virtual TShapeMultipart* GetShape(std::int32_t Id, bool& MustFree) = 0;
    /// The map view, or nullptr.
    virtual IContainer* GetContainer() = 0;
    /// Called before an edit or a verb changes the shape of Id.
    virtual void PrepareChange(std::int32_t Id) = 0;
    /// The shape's update bracket.
    virtual void BeginUpdate(const TUndoCaption& Caption) = 0;
    virtual void EndUpdate() = 0;
    virtual void RollbackAfterUpdated() = 0;
    /// Tells the program that an interactive edit starts (true) or ends.
    virtual void InvokeFigureHook(bool Flag) = 0;

protected:
    ~IShapeMultipartPropertiesSupport() = default;
};

/// A shared link to a support; it answers nullptr once the support is gone.
using TShapeSupportRef = std::shared_ptr<IShapeMultipartPropertiesSupport*>;

/// A verb of the pages: which shape, part and point it acts on.
class TPropertyShapeVerb : public TPropertyVerbProc {
public:
    /// A verb of this class (the class reference of AddVerb).
    static std::unique_ptr<TPropertyVerbProc> Create();
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;
    /// The support, nullptr once it is gone.
    IShapeMultipartPropertiesSupport* Support() const
    {
        return ShapeSupport ? *ShapeSupport : nullptr;
    }

    TShapeSupportRef ShapeSupport;
    std::int32_t FigureId4 = 0;
    int PartIndex = 0;
    int PointIndex = 0;
    /// The map view's tracking handler while the verb tracks.
    TTrackingPosEvent OldTrackingPos;
};

/// The row-kind ids of the pages, taken from the controls' id table.
struct TShapePageIds {
    std::int32_t GeometryId = 0, InfoId = 0, LengthId = 0, AreaId = 0, PartsId = 0, PartCountId = 0,
                 PartId = 0, PointCountId = 0, PointId = 0, RibLengthId = 0, RibDirectionId = 0,
                 RibTurnId = 0, RibBearingId = 0;
};
/// The running program's ids; all 0 until the pages' unit was initialised,
/// or when no program runs.
const TShapePageIds& ShapePageIds();

/// The inspector companion of TShapeMultipart and its classes. Its rows may
/// outlive it: their verbs and their expansion then do nothing.
class TShapeMultipartGui : public TShapeFigureGui, public IShapeMultipartPropertiesSupport {
public:
    explicit TShapeMultipartGui(TFigure& AFigure);
    ~TShapeMultipartGui() override;

    static const TFigureGuiClassInfo& StaticClass();

    /// The shape served.
    TShapeMultipart& Multipart() const;

    // -- The figure's inspector operations

    /// Nothing for a new object; else remembers Container as the pages' map
    /// view and builds the pages.
    void GetFigureProperties(IContainer* Container, TProperties& Properties,
                             TGetPropertiesOptions Options) override;
    /// The pages' edit of Prop; false for a row of another kind.
    bool SetFigureProperty(IContainer* Container, TProperty& Prop) override;
    /// A vertex, rib, height or measure row of the shapes unit flashes its
    /// edit handle; a part's label or count row the part's handles.
    void FlashFigureProperty(IContainer* Container, TProperty& Prop) override;

    // -- The pages

    /// Builds the rows of the pages (MultiSelection is not looked at).
    void GetProperties(TProperties& Properties, bool MultiSelection) override;
    /// Applies an edited row (see SetPageProperty).
    void SetProperty(TProperty& Prop, bool StateClicked) override;
    /// Applies an edited row of the pages; false for a row of another kind.
    /// Bad part and point indexes raise EShapeError.
    bool SetPageProperty(TProperty& Prop);

    /// The map view the pages act on (nullptr: none; not owned).
    void SetContainer(IContainer* Container) { FContainer = Container; }

    // -- IShapeMultipartPropertiesSupport

    TShapeMultipart* GetShape(std::int32_t Id, bool& MustFree) override;
    IContainer* GetContainer() override { return FContainer; }
    void PrepareChange(std::int32_t Id) override {}
    void BeginUpdate(const TUndoCaption& Caption) override { TFigureGui::BeginUpdate(Caption); }
    void EndUpdate() override { TFigureGui::EndUpdate(); }
    void RollbackAfterUpdated() override { TFigureGui::RollbackAfterUpdated(); }
    /// The program sets no figure hook: nothing happens.
    void InvokeFigureHook(bool Flag) override {}

private:
    void AddPartChildren(TProperty* Row, int PartIndex);
    void AddPointChildren(TProperty* Row, int PartIndex, int PointIndex);
    void AddPartMenu(TProperty* Row, int PartIndex);
    TPropertyShapeVerb* AddShapeVerb(TPropertyMenu& Menu, const char* Caption, int ImageIndex,
                                     TVerbClickProc OnClick, bool Enabled, int PartIndex,
                                     int PointIndex);

    IContainer* FContainer = nullptr;
    TShapeSupportRef FSelf;
};

/// Adds the property pages' unit: its initialisation takes the thirteen row
/// ids from Ids (filled by an earlier unit) into the program's ShapePageIds
/// and registers TShapeMultipartGui for TShapeMultipart. Ids must outlive the
/// initialisation.
void AddShapePropertyPagesUnit(TProgramUnits& Program, const TPropertyIdTable& Ids);

} // namespace ovl
