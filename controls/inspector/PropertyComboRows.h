#pragma once
// Inspector rows whose value is one item of a fixed drop-down list: items are
// texts with an optional object and an optional small image; the in-place
// editor is an owner-drawn combo box.

#include "controls/inspector/PropertyLabelRows.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TComboEditInProperty;
class TGraphic;
class TObject;
class TPropertyIntCombo;
class TStringList;
class TStrings;

/// Message of AddIntComboImages with lists of different lengths.
inline constexpr const char* SIntComboImagesMismatch =
    "Число выпадающих элементов и соответствующим им иконок должны совпадать";
/// Texts of the picture combo's special items.
inline constexpr const char* SPictureNone = "<нет>";
inline constexpr const char* SPictureLoad = "Загрузить из файла...";

/// Creator of an abstract row class: raises Exception(SPropertyClassMissing).
std::unique_ptr<TProperty> AbstractPropertyClass(TProperties* owner);

/// Height of one line of a combo row's drop-down items, pixels.
inline constexpr int ComboLineHeight = 14;

/// May set the height of drop-down item itemIndex.
using TPropertyIntComboMeasureItem =
    std::function<void(TPropertyIntCombo* prop, int itemIndex, int& height)>;
/// Draws item itemIndex; drawValue: the closed edit part in the value column.
using TPropertyIntComboDrawItem =
    std::function<void(TPropertyIntCombo* prop, int itemIndex, TCanvas& canvas, const TRect& rect,
                       unsigned state, bool drawValue)>;

/// The abstract base: items, their images, the editor and its painting.
class TPropertyIntComboCustom : public TPropertyMultirow {
public:
    static const TPropertyClassInfo ClassInfo;
    /// One line high, not resizable; no items.
    explicit TPropertyIntComboCustom(TProperties* owner);
    ~TPropertyIntComboCustom() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    // ---- items (texts with objects, each with an image index, -1 for none)

    /// Appends an item; object is not owned.
    void AddItem(const std::string& value, TObject* itemObject = nullptr, int imageIndex = -1);
    /// Appends an item whose object the row keeps alive (shared with copies
    /// of the row).
    void AddOwnedItem(const std::string& value, std::shared_ptr<TObject> itemObject,
                      int imageIndex = -1);
    void InsertItem(int itemIndex, const std::string& value, TObject* itemObject = nullptr,
                    int imageIndex = -1);
    void Delete(int itemIndex);
    void Clear();
    int ItemCount() const;
    std::string ItemText(int itemIndex) const;
    TObject* ItemObject(int itemIndex) const;
    int ItemImage(int itemIndex) const;
    /// The item texts with their objects.
    const TStringList& Items() const { return *FItems; }
    /// The text of item ItemIndex; empty when it is no item.
    std::string ItemIndexText() const;

    /// Width of the editor in pixels; 0 for the whole value column.
    int ControlWidth() const { return FControlWidth; }
    void SetControlWidth(int value) { FControlWidth = value < 0 ? 0 : value; }
    /// The open editor, nullptr when closed.
    TComboEditInProperty* Edit() const { return FEdit; }

    /// The item index of the row's value (-1: none or mixed).
    virtual int ItemIndex() const = 0;
    /// May change the height of drop-down item index.
    virtual void MeasureItem(int index, int& height) {}
    /// Draws item index (the base: the item text with its image).
    virtual void DrawItem(int index, TCanvas& canvas, const TRect& rect, unsigned state,
                          bool transparent);

    bool HasItemPicture(const TRect& rect, int index) override;
    void DrawItemPicture(int index, TCanvas& canvas, const TRect& rect, bool enabled) override;
    /// The item of ItemIndex as the closed edit part.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Space opens the list of an editor that has no focus.
    void KeyDown(int& key, TShiftState shift) override;
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    void HideEditor() override;
    /// Multi-line merge; items that differ are cleared; control widths by the
    /// length rule.
    bool MergeWith(TProperty* other) override;
    /// Also items, images and the control width.
    void Assign(const TProperty* source) override;

    /// Selects the value's item in an open editor without a report.
    void SyncEditor();

protected:
    /// The editor chose item index (-1: none).
    virtual void EditChange(int index) = 0;

    std::unique_ptr<TStringList> FItems;
    std::vector<int> FImageIndices;
    int FControlWidth = 0;
    TComboEditInProperty* FEdit = nullptr;

private:
    void AttachEditor();
    void DetachEditor();

    std::vector<std::shared_ptr<TObject>> FOwnedObjects;
};

/// An item index as the value; the object may draw and measure items.
class TPropertyIntCombo : public TPropertyIntComboCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyIntComboCustom::TPropertyIntComboCustom;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    int Value() const { return FValue; }
    /// Selects the item in an open editor without a report; else repaints.
    void SetValue(int value);

    int ItemIndex() const override { return FValue; }
    void MeasureItem(int index, int& height) override;
    void DrawItem(int index, TCanvas& canvas, const TRect& rect, unsigned state,
                  bool transparent) override;
    /// The item text of the value; empty outside the items.
    std::string AsString() const override;
    int AsInteger() const override { return FValue; }
    double AsDouble() const override { return FValue; }
    bool AsBoolean() const override { return FValue != 0; }
    /// Combo merge; values that differ give -1.
    bool MergeWith(TProperty* other) override;
    /// Also the value (not the events).
    void Assign(const TProperty* source) override;

    /// Asked for the height of an item; none keeps the default height.
    const TPropertyIntComboMeasureItem& OnMeasureItem() const { return FOnMeasureItem; }
    void SetOnMeasureItem(TPropertyIntComboMeasureItem handler)
    {
        FOnMeasureItem = std::move(handler);
    }
    /// Draws an item; none draws nothing.
    const TPropertyIntComboDrawItem& OnDrawItem() const { return FOnDrawItem; }
    void SetOnDrawItem(TPropertyIntComboDrawItem handler) { FOnDrawItem = std::move(handler); }

protected:
    void EditChange(int index) override;

    int FValue = -1;

private:
    TPropertyIntComboMeasureItem FOnMeasureItem;
    TPropertyIntComboDrawItem FOnDrawItem;
};

/// Pictures as items, three lines high.
class TPropertyIntComboPictures : public TPropertyIntCombo {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyIntComboPictures(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Item 0 means no picture.
    bool AllowNone() const { return FAllowNone; }
    void SetAllowNone(bool value) { FAllowNone = value; }
    /// The last item asks for a picture file.
    bool AllowPictureLoad() const { return FAllowPictureLoad; }
    void SetAllowPictureLoad(bool value) { FAllowPictureLoad = value; }
    /// The file chosen last; its item stands before the load item.
    const std::string& LoadedPictureFileName() const { return FLoadedPictureFileName; }
    void SetLoadedPictureFileName(const std::string& value) { FLoadedPictureFileName = value; }
    /// The picture of item index, nullptr for the special items.
    const TGraphic* ItemPicture(int index) const;
    /// Appends an item showing a copy of picture (nullptr: an empty item).
    void AddPictureItem(const TGraphic* picture);

    /// Also the three fields.
    void Assign(const TProperty* source) override;

private:
    void DrawPictureItem(int index, TCanvas& canvas, const TRect& rect, unsigned state);

    bool FAllowNone = false;
    bool FAllowPictureLoad = false;
    std::string FLoadedPictureFileName;
};

} // namespace ovl
