#pragma once
// Collections of inspector rows: the owning ordered list with search,
// deletion, the builder through which rows come into being, unit texts and
// coordinate conversions taken from the root, the merge of several objects'
// rows, and the root list of a property tree that keeps the tree's nodes in
// step with the rows across rebuilds.

#include "controls/edits/AngleRanges.h"
#include "controls/edits/ScaleText.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyFlagRows.h"
#include "controls/inspector/PropertyFontRows.h"
#include "controls/inspector/PropertyLabelRows.h"
#include "controls/inspector/PropertyPlacementRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class IGeometryFlasher;
class IPropertiesCoordinates;
class TField;
class TGraphic;
class TPicture;
class TRootProperties;
class TTreeProperties;
class TPropertyAngle;
class TPropertyBinary;
class TPropertyBoolean;
class TPropertyColor;
class TPropertyComputer;
class TPropertyDateTime;
class TPropertyDouble;
class TPropertyFileName;
class TPropertyFolder;
class TPropertyInteger;
class TPropertyPatternStyle;
class TPropertyPicture;
class TPropertyPoint;
class TPropertyPoint3D;
class TPropertyScale;
class TPropertyTextLocation;
struct TScaleRange;
enum TCheckBoxState : uint8_t;

/// Messages of Add.
inline constexpr const char* SPropertyClassMissing = "Класс свойства не задан";
inline constexpr const char* SPropertyIdsMissing = "Идентификаторы свойств не заданы";
inline constexpr const char* SPropertyIdsTooMany = "Задано слишком много идентификаторов свойств";
inline constexpr const char* SPropertyIdsZero = "Идентификаторы свойств не могут быть нулевыми";

/// Default axis captions and unit texts (formatted text).
inline constexpr const char* SDefaultAxisX = "X";
inline constexpr const char* SDefaultAxisY = "Y";
inline constexpr const char* SDefaultCoordinateUnit = "м";
inline constexpr const char* SDefaultPaperUnit = "мм";
inline constexpr const char* SDefaultDistanceUnit = "м";
inline constexpr const char* SDefaultSquareUnit = "м$^2";
inline constexpr int DefaultFloatDigits = 2;

using TPropertyCondition = std::function<bool(TProperty* prop, void* data)>;
using TPropertyProc = std::function<void(TProperty* prop, void* data)>;

/// An ordered owning list of rows: the rows of an object, or a row's sub-rows.
class TProperties {
public:
    /// An empty list; owner is the row whose sub-rows it holds (nullptr: a
    /// root list).
    explicit TProperties(TProperty* owner);
    virtual ~TProperties();
    TProperties(const TProperties&) = delete;
    TProperties& operator=(const TProperties&) = delete;

    // ---- what the root answers (defaults without a root)

    /// The converter (not owned), or nullptr.
    virtual IPropertiesCoordinates* CoordinateConvertor() const;
    virtual std::string AxisX() const;
    virtual std::string AxisY() const;
    virtual std::string CoordinateUnit() const;
    virtual std::string PaperUnit() const;
    virtual std::string DistanceUnit() const;
    virtual std::string SquareUnit() const;
    virtual int FloatDigits() const;
    /// The number format of value texts (the current decimal separator).
    virtual const TFormatSettings& FormatSettings() const;
    /// Frees every row (tree lists leave placeholders during an update).
    virtual void Clear();

    // ---- rows

    /// The owner row, nullptr for a root list.
    TProperty* Owner() const { return FOwner; }
    /// The root list of the hierarchy when it is a TRootProperties.
    TRootProperties* Root() const;
    /// The root when it is a tree's list.
    TTreeProperties* TreeRoot() const;
    int Count() const { return int(FProperties.size()); }
    /// The row at index; raises EListError outside 0..Count-1.
    TProperty* Properties(int index) const;
    /// The last row; raises EListError for an empty list.
    TProperty* Last() const;
    /// Position of the first row of exactly cls (any class for nullptr) with
    /// the ids; with ignoreZeroId a 0 argument matches anything. -1 for none.
    int IndexOf(const TPropertyIds& ids, TPropertyClass cls = nullptr,
                bool ignoreZeroId = false) const;
    /// The row IndexOf finds; with recursive, then the sub-lists depth first.
    TProperty* Find(const TPropertyIds& ids, TPropertyClass cls = nullptr,
                    bool ignoreZeroId = false, bool recursive = false) const;
    /// The first row for which condition holds; sub-rows right after their
    /// row with recursive. nullptr for none or an empty condition.
    TProperty* Find(const TPropertyCondition& condition, void* data, bool recursive) const;
    /// Find with ignoreZeroId, not recursive, found a row.
    bool Exists(const TPropertyIds& ids, TPropertyClass cls = nullptr) const;
    /// Calls proc for each row (sub-rows right after their row with recursive).
    void ForEach(const TPropertyProc& proc, void* data, bool recursive) const;
    /// Removes and frees the row at index (see the tree rules).
    void DeleteAt(int index);
    /// DeleteAt of the row of exactly these ids; true when one went.
    bool Delete(const TPropertyIds& ids);
    /// Repaints the span of the rows' nodes.
    void Invalidate();
    /// Disables every row (and with recursive every sub-row).
    void DisableAll(bool recursive);
    /// Merges the rows of other objects' lists for a multi-selection: only
    /// the rows all have remain, mixed values empty.
    void CompoundWith(const std::vector<TProperties*>& others);

    // ---- units and conversions (through the root's converter)

    TViewPoint PointModelToView(const TModelPoint& point) const;
    TModelPoint PointViewToModel(const TViewPoint& point) const;
    double DistanceModelToView(double value) const;
    double DistanceViewToModel(double value) const;
    double DistanceModelToPaper(double value) const;
    double DistancePaperToModel(double value) const;
    double SquareModelToView(double value) const;
    double SquareViewToModel(double value) const;
    /// Fixed-point text: 13 significant digits, FloatDigits decimals.
    std::string DistanceModelToViewStr(double value) const;
    std::string SquareModelToViewStr(double value) const;
    /// The converter's flasher, nullptr without a converter.
    IGeometryFlasher* GeometryFlasher() const;

    // ---- builder

    /// Makes the row of cls with name and one to four ids at index (outside
    /// 0..Count-1: appended), or answers the row of the same ids and exactly
    /// that class already here. Raises Exception for no class, no ids, more
    /// than four or all zero, before anything changes.
    TProperty* Add(TPropertyClass cls, const std::string& name, std::span<const int32_t> ids,
                   int index = -1);
    TProperty* Add(TPropertyClass cls, const std::string& name, std::initializer_list<int32_t> ids,
                   int index = -1);
    /// A main heading: plsMain background over the whole row, bold name.
    TPropertyLabel* AddMain(const std::string& name, std::initializer_list<int32_t> ids,
                            TPropertyClass cls = nullptr, int index = -1);
    TPropertyLabel* AddLabel(const std::string& name, std::initializer_list<int32_t> ids,
                             TPropertyClass cls = nullptr, int index = -1);
    TPropertyLabel* AddLabel(const std::string& name, TPropertyLabelStyle style,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);

    // ---- text, list and label rows

    /// Add with cls (nullptr: T) checked to descend from T; raises
    /// Exception(SPropertyClassMissing) for another class.
    template <class T>
    T* AddOf(TPropertyClass cls, const std::string& name, std::initializer_list<int32_t> ids,
             int index)
    {
        return static_cast<T*>(AddRowOf(*this, &T::ClassInfo, cls, name, ids, index));
    }
    /// A progress row (ppmNone until the object switches its mode).
    TPropertyProgress* AddProgress(const std::string& name, std::initializer_list<int32_t> ids,
                                   TPropertyClass cls = nullptr, int index = -1);
    /// A progress row whose value onGetProgress gives at every paint.
    TPropertyProgress* AddProgress(const std::string& name,
                                   const TGetProgressFunction& onGetProgress,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// A row the object paints: rowNumber lines within range.
    TPropertyCustom* AddCustom(const std::string& name, int rowNumber, TRowNumberRange range,
                               const TPropertyPaintEvent& onPaint,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// sourcePaint: the object paints the whole row, name column included.
    TPropertyCustom* AddCustom(const std::string& name, int rowNumber, TRowNumberRange range,
                               bool sourcePaint, const TPropertyPaintEvent& onPaint,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// A one-line text edited in place.
    TPropertyText* AddText(const std::string& name, const std::string& text,
                           std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                           int index = -1);
    /// A memo of rowCount lines (resizable from min(rowCount, 2) to 20).
    TPropertyMemo* AddMemo(const std::string& name, const std::string& text, int rowCount,
                           std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                           int index = -1);
    /// A memo with the text of field: the text of a memo or other field, a
    /// binary BLOB read as UTF-16. A read error passes on; nothing is added.
    TPropertyMemo* AddMemo(const std::string& name, const TField& field, int rowCount,
                           std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                           int index = -1);
    /// A text with a drop-down of suggestions.
    TPropertyTextCombo* AddTextCombo(const std::string& name, const std::string& text,
                                     std::span<const std::string> items,
                                     std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    TPropertyTextCombo* AddTextCombo(const std::string& name, const std::string& text,
                                     std::initializer_list<std::string> items,
                                     std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    /// Items copied with their objects.
    TPropertyTextCombo* AddTextCombo(const std::string& name, const std::string& text,
                                     const TStrings& items, std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    /// A text whose suggestions onGetItems gives at each opening of the editor.
    TPropertyTextComboUser* AddTextComboUser(const std::string& name, const std::string& text,
                                             const TOnGetComboItems& onGetItems,
                                             std::initializer_list<int32_t> ids,
                                             TPropertyClass cls = nullptr, int index = -1);
    /// A choice of one item; value is the item index (-1: none).
    TPropertyIntCombo* AddIntCombo(const std::string& name, int value,
                                   std::span<const std::string> items,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    TPropertyIntCombo* AddIntCombo(const std::string& name, int value,
                                   std::initializer_list<std::string> items,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// Items with the list's objects (not owned: the caller keeps them alive
    /// while the row exists).
    TPropertyIntCombo* AddIntCombo(const std::string& name, int value, const TStrings& items,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// Item i with small image imageIndices[i]; raises
    /// Exception(SIntComboImagesMismatch) before adding when the lengths differ.
    TPropertyIntCombo* AddIntComboImages(const std::string& name, int value,
                                         std::span<const std::string> items,
                                         std::span<const int> imageIndices,
                                         std::initializer_list<int32_t> ids,
                                         TPropertyClass cls = nullptr, int index = -1);
    /// Pictures as items (copied): "<нет>" first with allowNone, the loaded
    /// file and the load command last with allowPictureLoad.
    TPropertyIntComboPictures* AddIntComboPictures(const std::string& name, int value,
                                                   std::span<const TGraphic* const> pictures,
                                                   bool allowNone, bool allowPictureLoad,
                                                   const std::string& loadedPictureFileName,
                                                   std::initializer_list<int32_t> ids,
                                                   TPropertyClass cls = nullptr, int index = -1);
    /// Where a label stands relative to a point.
    TPropertyPointText* AddPointText(const std::string& name, TPointTextPlacement placement,
                                     std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    /// Where a label stands along a line.
    TPropertyLineText* AddLineText(const std::string& name, TLineTextPlacement placement,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// A line style; the list runs from lsClear to maxLineStyle.
    TPropertyLineStyle* AddLineStyle(const std::string& name, TLineStyle lineStyle,
                                     std::initializer_list<int32_t> ids,
                                     TLineStyle maxLineStyle = lsSolid10,
                                     TPropertyClass cls = nullptr, int index = -1);
    /// One of the installed scalable font families.
    TPropertyFontName* AddFontName(const std::string& name, const std::string& fontName,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// One of the character sets of fontName.
    TPropertyFontCharset* AddFontCharset(const std::string& name, const std::string& fontName,
                                         uint8_t charset, std::initializer_list<int32_t> ids,
                                         TPropertyClass cls = nullptr, int index = -1);

    // ---- check, number, date and point rows

    /// A check box, checked for true.
    TPropertyBoolean* AddBoolean(const std::string& name, bool value,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    TPropertyBoolean* AddBoolean(const std::string& name, TCheckBoxState state,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    TPropertyInteger* AddInteger(const std::string& name, int32_t value,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    /// Minimum, maximum and step copied from range without checks.
    TPropertyInteger* AddInteger(const std::string& name, int32_t value, const TIntegerRange& range,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    TPropertyDouble* AddDouble(const std::string& name, double value,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    TPropertyDouble* AddDouble(const std::string& name, double value, const TDoubleRange& range,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// Date and time, date only and time only rows.
    TPropertyDateTime* AddDateTime(const std::string& name, TDateTime value,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    TPropertyDateTime* AddDate(const std::string& name, TDateTime value,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    TPropertyDateTime* AddTime(const std::string& name, TDateTime value,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// A map scale within range, offering the presets of scaleRow.
    TPropertyScale* AddScale(const std::string& name, double scale, const TScaleRange& range,
                             TScaleRow scaleRow, std::initializer_list<int32_t> ids,
                             TPropertyClass cls = nullptr, int index = -1);
    /// A point in view coordinates; step: of both editors.
    TPropertyPoint* AddPoint(const std::string& name, const TViewPoint& point, double step,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);
    TPropertyPoint3D* AddPoint3D(const std::string& name, const TViewPoint3D& point, double step,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    /// An angle in radians.
    TPropertyAngle* AddAngle(const std::string& name, double radians,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);
    TPropertyAngle* AddAngle(const std::string& name, double radians, TAnglePrecision precision,
                             TAngleRange range, TAngleOrigin origin,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);

    // ---- flag, style, file and picture rows

    /// Flags shown as toggle buttons, one per image index, each with its
    /// small image (the same images when read-only).
    TPropertyFlags* AddFlags(const std::string& name, uint32_t flags,
                             std::span<const int> imageIndices, std::initializer_list<int32_t> ids,
                             TPropertyClass cls = nullptr, int index = -1);
    /// As many flags as the longer array (1..32); a flag past an array's end
    /// has image 0 there.
    TPropertyFlags* AddFlags(const std::string& name, uint32_t flags,
                             std::span<const int> imageIndices,
                             std::span<const int> readOnlyImageIndices,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);
    /// The four font styles and outline.
    TPropertyFontStyle* AddFontStyle(const std::string& name, TFontStyles fontStyle, bool outline,
                                     std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    TPropertyFontStyle* AddFontStyle(const std::string& name, TExtendedFontStyles style,
                                     std::initializer_list<int32_t> ids,
                                     TPropertyClass cls = nullptr, int index = -1);
    /// A colour picked from the colour selector.
    TPropertyColor* AddColor(const std::string& name, TColor color,
                             std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                             int index = -1);
    /// Where a label stands relative to its point.
    TPropertyTextLocation* AddTextLocation(const std::string& name, TTextLocation textLocation,
                                           std::initializer_list<int32_t> ids,
                                           TPropertyClass cls = nullptr, int index = -1);
    /// A fill pattern (index 0..65) in its foreground and background colours.
    TPropertyPatternStyle* AddPatternStyle(const std::string& name, uint8_t patternStyle,
                                           TColor fillColor, TColor fillBackColor,
                                           std::initializer_list<int32_t> ids,
                                           TPropertyClass cls = nullptr, int index = -1);

    /// A file name chosen in an open dialog with title, filter and default
    /// extension.
    TPropertyFileName* AddFileName(const std::string& name, const std::string& fileName,
                                   const std::string& dialogTitle, const std::string& filter,
                                   const std::string& defaultExt,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// A folder; its dialog's tree starts at root with instruction above it.
    TPropertyFolder* AddFolder(const std::string& name, const std::string& folder,
                               const std::string& root, const std::string& instruction,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// A computer's name; instruction is the prompt of its dialog.
    TPropertyComputer* AddComputer(const std::string& name, const std::string& computer,
                                   const std::string& instruction,
                                   std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                   int index = -1);
    /// A picture (a copy of graphic; none for nullptr) rowCount lines high
    /// (resizable as memos are).
    TPropertyPicture* AddPicture(const std::string& name, const TGraphic* graphic, int rowCount,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    TPropertyPicture* AddPicture(const std::string& name, const TPicture* picture, int rowCount,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    /// The bitmap a byte BLOB field holds after its 8-byte header; none for
    /// anything else.
    TPropertyPicture* AddPicture(const std::string& name, const TField& field, int rowCount,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                                 int index = -1);
    /// A copy of data shown as a hexadecimal dump.
    TPropertyBinary* AddBinary(const std::string& name, std::span<const uint8_t> data, int rowCount,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);
    /// The bytes of a byte BLOB field, else the UTF-16 bytes of its text
    /// (nothing on a read error).
    TPropertyBinary* AddBinary(const std::string& name, const TField& field, int rowCount,
                               std::initializer_list<int32_t> ids, TPropertyClass cls = nullptr,
                               int index = -1);

    /// Brings the tree's nodes of this level (and below) in step with the rows.
    void UpdateNodes();

protected:
    friend class TProperty;
    friend class TTreeProperties;

    /// Takes row out of the list without freeing it.
    std::unique_ptr<TProperty> Take(TProperty* row);
    /// Puts row at index (appends outside the list).
    void Put(std::unique_ptr<TProperty> row, int index);
    /// Leaves placeholders on the nodes of every shown row, recursively.
    void MarkDeleted();

    TProperty* FOwner;
    std::vector<std::unique_ptr<TProperty>> FProperties;

private:
    TPropertyLabel* AddLabelRow(TPropertyClass cls, const std::string& name,
                                std::initializer_list<int32_t> ids, int index);
    void MergeGeneral(const std::vector<TProperties*>& others);
    void MergeSubRows(TProperty* row, const std::vector<TProperty*>& matches);
};

/// The top-level list: axis captions, unit texts, decimals, the number
/// format and an optional converter.
class TRootProperties : public TProperties {
public:
    TRootProperties();

    IPropertiesCoordinates* CoordinateConvertor() const override { return FCoordinateConvertor; }
    std::string AxisX() const override { return FAxisX; }
    std::string AxisY() const override { return FAxisY; }
    std::string CoordinateUnit() const override { return FCoordinateUnit; }
    std::string PaperUnit() const override { return FPaperUnit; }
    std::string DistanceUnit() const override { return FDistanceUnit; }
    std::string SquareUnit() const override { return FSquareUnit; }
    int FloatDigits() const override { return FFloatDigits; }
    const TFormatSettings& FormatSettings() const override { return FFormatSettings; }
    /// Frees the rows, then resets the texts (from the converter when set).
    void Clear() override;

    /// Stored, not owned: the host keeps it alive while rows exist.
    void SetCoordinateConvertor(IPropertiesCoordinates* convertor);
    /// The number format of value texts.
    void SetFormatSettings(const TFormatSettings& settings) { FFormatSettings = settings; }

private:
    IPropertiesCoordinates* FCoordinateConvertor = nullptr;
    std::string FAxisX;
    std::string FAxisY;
    std::string FPaperUnit;
    std::string FCoordinateUnit;
    std::string FDistanceUnit;
    std::string FSquareUnit;
    int FFloatDigits = 0;
    TFormatSettings FFormatSettings;
};

/// Stands on a node whose row was removed during an update, so that a new
/// row with the same ids takes the node over.
class TDeletedProperty : public TPropertyNodeData {
public:
    explicit TDeletedProperty(const TPropertyIds& ids) : Ids(ids) {}
    TProperty* NodeRow() override { return nullptr; }
    TPropertyIds NodeIds() const override { return Ids; }

    TPropertyIds Ids;
};

/// The root list of a property tree. Between BeginUpdate and EndUpdate the
/// rows may be rebuilt freely; the nodes follow at EndUpdate so that
/// expansion, selection, the top row and an open editor survive.
class TTreeProperties : public TRootProperties {
public:
    /// tree: the tree that owns the list (nullptr: none yet).
    explicit TTreeProperties(TPropertyTree* tree = nullptr);
    ~TTreeProperties() override;

    TPropertyTree* PropertyTree() const { return FPropertyTree; }
    void SetPropertyTree(TPropertyTree* tree) { FPropertyTree = tree; }
    /// Nestable; only the outermost pair does the work.
    void BeginUpdate();
    /// With preserveActiveProperty the row being edited keeps its editor and
    /// takes the new values of the row of its ids.
    void EndUpdate(bool preserveActiveProperty = true);
    bool Updating() const { return FUpdateCount > 0; }
    int UpdateCount() const { return FUpdateCount; }
    /// Leaves a placeholder on node (owned until EndUpdate).
    void MarkNodeDeleted(TTreeNode* node, const TPropertyIds& ids);

private:
    TPropertyTree* FPropertyTree;
    int FUpdateCount = 0;
    std::vector<std::unique_ptr<TDeletedProperty>> FDeletedProperties;
    TProperty* FActiveProperty = nullptr;
    std::unique_ptr<TProperty> FActiveOwned; // the active row, while out of its list
    std::vector<TPropertyIds> FTopPropertyIds;
    int FTopPropertyAbsoluteIndex = -1;
};

/// The row shown by node, or nullptr (no data or a placeholder).
TProperty* NodeProperty(const TTreeNode* node);
/// The node data of a row or placeholder, or nullptr.
TPropertyNodeData* NodeData(const TTreeNode* node);
/// Makes data (a row or a placeholder) the node's data.
void SetNodeData(TTreeNode* node, TPropertyNodeData* data);

} // namespace ovl
