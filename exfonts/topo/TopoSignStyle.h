#pragma once
// The base of the styles that draw signs of the topographic sign fonts
// (point signs, lines, fills): the sign, its four replaceable colours and
// its texts, their undoable setters, stored form and inspector rows, and
// the preview row with its five sizes.

#include "controls/inspector/PropertyActions.h"
#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/topo/CustomTopoStyle.h"
#include "exfonts/topo/TopoSignCode.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "platform/automation/TwinSlot.h"
#include "records/RectRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TProperties;
class TProperty;
class TTopographicSignSet;
struct TRowNumberRange;

/// Undo captions and texts of sign styles.
inline constexpr const char* SUndoSignKindFill = "Изменение вида знаков заливки";
inline constexpr const char* SUndoSignColor = "Изменение цвета условного знака";
inline constexpr const char* SUndoSignScale = "Изменение масштаба условного знака";
inline constexpr const char* SUndoSignText = "Изменение настраиваемой строки условного знака";
inline constexpr const char* SBadSignTextIndex = "Недопустимый номер текстовой надписи";
inline constexpr const char* SPreviewRow = "Предварительный просмотр";
inline constexpr const char* SSignGroupRow = "Группа знаков";
inline constexpr int PreviewRowImage = 135;
/// The verb captions of the preview sizes and their first image (1284 to 1288).
inline constexpr std::array<const char*, 5> PreviewScaleCaptions = {
    "Очень крупно", "Крупно", "Нормально", "Мелко", "Очень мелко"};
inline constexpr int PreviewScaleFirstImage = 1284;

/// Base of the sign styles.
class TTopoSignStyle : public TCustomTopoStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A verb of the preview row's menu: one preview size of one style kind.
    class TPropertyVerbPreviewProc : public TPropertyVerbProc {
    public:
        /// The inherited copy, then the size and the kind's current size
        /// when Source is a preview verb too.
        void Assign(const TPropertyVerb& Source) override;
        std::unique_ptr<TPropertyVerb> Clone() const override;

        /// The size this verb chooses (0 to 4).
        TPreviewScale PreviewScale() const { return FPreviewScale; }
        /// The current size of the verb's kind (not owned); nullptr until
        /// the row's menu ties the verb to it.
        TPreviewScale* Current() const { return FCurrent; }
        /// Ties the verb to a size and to the kind's current size.
        void SetPreviewScale(TPreviewScale Scale, TPreviewScale* KindCurrent)
        {
            FPreviewScale = Scale;
            FCurrent = KindCurrent;
        }

    private:
        TPreviewScale FPreviewScale = 2;
        TPreviewScale* FCurrent = nullptr;
    };

    TTopoSignStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    ~TTopoSignStyle() override;
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    /// The catalogue the style's signs come from (raises while the
    /// topographic signs unit is not initialised).
    virtual const TTopographicSignSet& GetSignSet() const = 0;
    /// Draws a sample of the style into Rect.
    virtual void PaintPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled) = 0;
    /// Whether the sign uses colour ColorIndex (forced into 0 to 3) in any
    /// of its states and scales.
    virtual bool IsColorUsed(int ColorIndex) const;

    /// Sign $80000000; colours and texts stay.
    void SetDefaults() override;
    /// The sign's name.
    std::string GetDescription() const override;
    /// Writes "Sign", the colours, "TextCount" and the texts, each only when
    /// it differs from its default. DirName is not used at this level.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName) const override;
    /// Reads the sign and colours without undo, then the texts through
    /// SetText (a failing text is skipped).
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName) override;

    TTopoSignCode Sign() const { return FSign; }
    void SetSign(TTopoSignCode Value);
    /// The sign's group, -1 for no sign.
    int SignGroup() const { return TopoSignGroup(FSign); }
    /// The catalogue's group Value (forced into its groups) with the current
    /// sign index forced into that group's signs.
    void SetSignGroup(int Value);
    /// The sign within its group, -1 for no sign.
    int SignItem() const { return TopoSignItem(FSign); }
    /// Sign Value, forced into the signs of the current group.
    void SetSignItem(int Value);
    /// The catalogue's name of the sign (empty when unknown).
    std::string SignName() const;
    /// The number of texts of the sign (0 when the font cannot say).
    int TextCount() const;
    /// The number of adjustable colours of the sign (0 when the font cannot
    /// say).
    int ColorCount() const;

    /// Colour 0.
    TColor Color() const { return FColors[0]; }
    /// Sets all four colours as one undo step.
    void SetColor(TColor Value);
    const TColor4Array& ColorsArray() const { return FColors; }
    /// Colour Index, forced into 0 to 3.
    TColor Colors(int Index) const;
    void SetColors(int Index, TColor Value);
    /// Size of the sign in percent, 1 to 10000.
    float Scale() const { return FScale; }
    /// Stores Value forced into 1 to 10000 as one undo step under the
    /// style's size caption; NaN changes nothing.
    void SetScale(float Value);
    /// Scale / 100.
    double Factor() const { return FScale / 100.0; }

    /// The user's text of text Index (empty when none was given).
    std::string Texts(int Index) const;
    /// Sets the text of text Index. Raises EListError "Недопустимый номер
    /// текстовой надписи" outside 0 to TextCount - 1.
    void SetText(int Index, const std::string& Value);
    /// The texts as the renderer takes them: the entries separated by the
    /// character with code 1; empty when the sign has no texts.
    std::string GetDrawTexts() const;

    /// One colour row per used colour (ids (Id, colour index)), numbered
    /// " №k" when there are several, images from ImageBase.
    void AddColorRows(TProperties& Properties, std::int32_t Id, const std::string& Caption,
                      bool Disabled, int ImageBase) const;
    /// One text row per text in the order of the text numbers (ids (Id, text
    /// index)), captioned with CaptionFormat and the row number when there
    /// are several.
    void AddTextRows(TProperties& Properties, std::int32_t Id, const std::string& Caption,
                     const std::string& CaptionFormat, bool Disabled) const;
    /// The preview row, painted by PaintPreview, with the menu of the five
    /// preview sizes of Kind.
    void AddPreviewRow(TProperties& Properties, std::int32_t Id, TTopoPreviewKind Kind,
                       int RowNumber, const TRowNumberRange& Range);
    /// The combos of the sign's group ("Группа знаков") and of the sign in
    /// it (ItemCaption) under ids GroupId and ItemId.
    void AddSignChoiceRows(TProperties& Rows, const std::string& ItemCaption, std::int32_t GroupId,
                           std::int32_t ItemId, int GroupImage, int ItemImage, bool Locked) const;
    /// The size row in percent (1 to 10000) under id Id.
    void AddScaleRow(TProperties& Rows, const std::string& Caption, std::int32_t Id, int Image,
                     bool Locked) const;
    /// Maps a changed group, sign or size row back; false for another row.
    bool SetSignChoiceProperty(TProperty& Prop, std::int32_t GroupId, std::int32_t ItemId,
                               std::int32_t ScaleId);
    /// Maps a changed colour or text row back; false for another row.
    bool SetColorOrTextProperty(TProperty& Prop, std::int32_t ColorId, std::int32_t TextId);

    /// The link to the automation twins.
    TTwinSlot& ComSlot() { return FCom; }

protected:
    /// The undo caption of SetSign (by style kind).
    virtual const char* SignUndoCaption() const { return SUndoSignKindFill; }
    /// The undo caption of SetScale (by style kind).
    virtual const char* ScaleUndoCaption() const { return SUndoSignScale; }
    /// Sign, colour and size through their setters (inside the caller's
    /// update).
    void SetSignLook(TTopoSignCode ASign, TColor AColor, float AScale);
    /// The four colours, the sign and the size of Source through their
    /// setters (inside the caller's update).
    void AssignSignLook(const TTopoSignStyle& Source);
    /// Draws a sample into Rect: Draw paints twice as large, on a copy of
    /// the background, through a view of ViewUnits units across the shorter
    /// side at Kind's preview size; the result is shrunk into Rect (at half
    /// strength when not Enabled).
    void
    PaintEnlargedPreview(TCanvas& Canvas, const TRect& Rect, bool Enabled, TTopoPreviewKind Kind,
                         double ViewUnits,
                         const std::function<void(TCanvas& Big, const TRect& BigRect,
                                                  TCoordinateTransformator& Transformator)>& Draw);
    /// The text number of text Index (-1 when the font cannot say).
    int TextNumber(int Index) const;
    /// Stores the stored form's values without undo or report.
    void StoreSign(TTopoSignCode Sign) { FSign = Sign; }
    void StoreColors(const TColor4Array& Colors) { FColors = Colors; }
    /// A stored size, kept within 1 to 10000 (100 for NaN).
    void StoreScale(double Value);

private:
    TTwinSlot FCom;
    TTopoSignCode FSign = FirstTopoSign;
    std::vector<std::string> FTexts;
    TColor4Array FColors{};
    float FScale = 100;
};

} // namespace ovl
