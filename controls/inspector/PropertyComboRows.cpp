/*
 * Lets a property row hold an index into a list of texts, images or pictures, painted in the value
 * column and edited through a drop-down combo box. The builder methods at the end fill a row's
 * items and set its value without raising a change. ShowEditor copies the items into the combo
 * box; a user's choice then travels from its OnChange through EditChange to SetValue and Changed.
 * The item list and the image index list are parallel and must change together. Code that selects
 * an index in the editor itself detaches OnChange first and attaches it again afterwards, so that
 * only the user's choices count as edits.
 */
#include "controls/inspector/PropertyComboRows.h"

#include "base/gui/ImageList.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Graphic.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QAbstractItemView>

#include <algorithm>

namespace ovl {

// The creator given here throws, so this class serves only as a parent; the two classes below
// supply real creators.
const TPropertyClassInfo TPropertyIntComboCustom::ClassInfo = {
    "TPropertyIntComboCustom", &TPropertyMultirow::ClassInfo, AbstractPropertyClass};
const TPropertyClassInfo TPropertyIntCombo::ClassInfo =
    MakePropertyClass<TPropertyIntCombo>("TPropertyIntCombo", &TPropertyIntComboCustom::ClassInfo);
const TPropertyClassInfo TPropertyIntComboPictures::ClassInfo =
    MakePropertyClass<TPropertyIntComboPictures>("TPropertyIntComboPictures",
                                                 &TPropertyIntCombo::ClassInfo);

namespace {

constexpr int ComboDropDownCount = 32;

/// A picture an item shows, owned by the rows that list it.
class PictureItem : public TObject {
public:
    explicit PictureItem(std::unique_ptr<TGraphic> graphic) : Graphic(std::move(graphic)) {}
    std::unique_ptr<TGraphic> Graphic;
};

// The pointer travels as an integer, so ShowEditor can compare item data by address. The editor
// gains no ownership of the object.
QVariant ObjectData(TObject* object)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

} // namespace

std::unique_ptr<TProperty> AbstractPropertyClass(TProperties*)
{
    throw Exception(SPropertyClassMissing);
}

// ---- editor

TComboEditInProperty::TComboEditInProperty(TProperty* prop, QWidget* parent)
    : TComboEdit(parent), TInPropertyLink(prop)
{
    // Variable owner drawing lets OnMeasureItem give each item its own height.
    SetStyle(csOwnerDrawVariable);
    setMaxVisibleItems(ComboDropDownCount);
}

bool TComboEditInProperty::event(QEvent* e)
{
    // A null result means the key does not leave the editor, and the combo box handles the event
    // as usual. Otherwise the event is accepted and ends here, so the combo box never sees the
    // key.
    const QKeyEvent* key = MoveOnKey(e, true);
    if (!key)
        return TComboEdit::event(e);
    e->accept();
    MoveOn(IsBackwardKey(*key));
    return true;
}

// ---- items

TPropertyIntComboCustom::TPropertyIntComboCustom(TProperties* owner)
    : TPropertyMultirow(owner), FItems(std::make_unique<TStringList>())
{
    FRowNumber = 1;
}

TPropertyIntComboCustom::~TPropertyIntComboCustom()
{
    // The derived part of the row is already destroyed here, so a late change could no longer
    // reach the derived EditChange. Unhooking before freeing prevents such a call.
    if (FEdit) {
        DetachEditor();
        FreeEditor(FEdit);
    }
}

void TPropertyIntComboCustom::AddItem(const std::string& value, TObject* itemObject, int imageIndex)
{
    // The object is stored as a plain pointer and must outlive its item; AddOwnedItem is the
    // variant that keeps it alive.
    InsertItem(ItemCount(), value, itemObject, imageIndex);
}

void TPropertyIntComboCustom::AddOwnedItem(const std::string& value,
                                           std::shared_ptr<TObject> itemObject, int imageIndex)
{
    // The plain pointer goes into the list before the shared pointer is moved away; after the move
    // it would be null.
    AddItem(value, itemObject.get(), imageIndex);
    FOwnedObjects.push_back(std::move(itemObject));
}

void TPropertyIntComboCustom::InsertItem(int itemIndex, const std::string& value,
                                         TObject* itemObject, int imageIndex)
{
    // An index out of range is pulled to the nearest end: with 2 items, 9 appends at 2 and -4
    // inserts at 0. Both lists then use the same position.
    itemIndex = std::clamp(itemIndex, 0, ItemCount());
    FItems->InsertObject(itemIndex, value, itemObject);
    FImageIndices.insert(FImageIndices.begin() + itemIndex, imageIndex);
}

void TPropertyIntComboCustom::Delete(int itemIndex)
{
    // The index must lie in 0..ItemCount()-1, as the vector's erase does not check it. An owned
    // object stays in FOwnedObjects until Clear.
    FItems->Delete(itemIndex);
    FImageIndices.erase(FImageIndices.begin() + itemIndex);
}

void TPropertyIntComboCustom::Clear()
{
    // The items go first, so no entry is left pointing to an object that the last line releases.
    FItems->Clear();
    FImageIndices.clear();
    FOwnedObjects.clear();
}

int TPropertyIntComboCustom::ItemCount() const
{
    return FItems->Count();
}

std::string TPropertyIntComboCustom::ItemText(int itemIndex) const
{
    return FItems->Strings(itemIndex);
}

TObject* TPropertyIntComboCustom::ItemObject(int itemIndex) const
{
    return FItems->Objects(itemIndex);
}

int TPropertyIntComboCustom::ItemImage(int itemIndex) const
{
    // Any index outside the list, such as the -1 of merged rows with different values, yields -1
    // for no image.
    return itemIndex >= 0 && itemIndex < int(FImageIndices.size())
               ? FImageIndices[std::size_t(itemIndex)]
               : -1;
}

std::string TPropertyIntComboCustom::ItemIndexText() const
{
    // An index with no item gives an empty text instead of an access outside the list.
    const int index = ItemIndex();
    return index >= 0 && index < ItemCount() ? ItemText(index) : std::string();
}

// ---- painting

void TPropertyIntComboCustom::DrawItem(int index, TCanvas& canvas, const TRect& rect,
                                       unsigned state, bool transparent)
{
    DrawComboItem(*FItems, index, canvas, rect, state, transparent);
}

bool TPropertyIntComboCustom::HasItemPicture(const TRect& rect, int index)
{
    // The height limit equals the default height of the closed field, 3 pixels less than that of a
    // list item, so a picture is allowed in both.
    return rect.Height() >= FRowNumber * ComboLineHeight - 3 && index >= 0 && index < ItemCount() &&
           ItemImage(index) >= 0;
}

void TPropertyIntComboCustom::DrawItemPicture(int index, TCanvas& canvas, const TRect& rect,
                                              bool enabled)
{
    const int image = ItemImage(index);
    // The image starts 8 pixels above the middle, which centres one 16 pixels high: in a rectangle
    // from 0 to 20 it starts at 2.
    if (image >= 0)
        GetSmallImages().Draw(canvas, rect.Left, (rect.Top + rect.Bottom) / 2 - 8, image, enabled);
}

void TPropertyIntComboCustom::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    // Painting the row shares DrawItem with the drop-down list; ppfComboEdit and the transparent
    // flag tell the two uses apart.
    DrawItem(ItemIndex(), canvas, rect, flags | ppfComboEdit, true);
}

// ---- keys and editor

void TPropertyIntComboCustom::KeyDown(int& key, TShiftState)
{
    // Space opens the list only while an editor exists without the focus; a focused combo box
    // handles the key itself.
    if (key != Qt::Key_Space || !FEdit || FEdit->hasFocus())
        return;
    // Zeroing the key, passed by reference, tells the caller that it was used.
    key = 0;
    FEdit->setFocus(Qt::OtherFocusReason);
    FEdit->showPopup();
}

void TPropertyIntComboCustom::AttachEditor()
{
    if (FEdit)
        FEdit->OnChange = [this] {
            // The pointer is tested again at call time because the editor's destroy callback can
            // null it after this handler was set.
            if (FEdit)
                EditChange(FEdit->currentIndex());
        };
}

void TPropertyIntComboCustom::DetachEditor()
{
    if (FEdit)
        FEdit->OnChange = nullptr;
}

void TPropertyIntComboCustom::SyncEditor()
{
    if (!FEdit)
        return;
    DetachEditor();
    // An index past the editor's items selects nothing: 5 with 3 items becomes -1.
    FEdit->setCurrentIndex(ItemIndex() < FEdit->count() ? ItemIndex() : -1);
    AttachEditor();
}

void TPropertyIntComboCustom::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    if (!FEdit) {
        FEdit = new TComboEditInProperty(this, parent);
        // The widget may be destroyed from outside the row, for instance by its Qt parent;
        // clearing the pointer keeps the other methods from using a dead editor.
        FEdit->SetOnDestroy([this] { FEdit = nullptr; });
        FEdit->OnDrawItem = [this](int index, TCanvas& canvas, const QRect& r,
                                   TOwnerDrawState state) {
            canvas.Font().SetColor(ListTextColor(state));
            // QRect's right and bottom are inclusive while TRect's are exclusive, hence the added
            // 1: left 0 and width 100 give right() 99, passed on as 100.
            DrawItem(index, canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, state,
                     false);
        };
        FEdit->OnMeasureItem = [this](int index, int& height) {
            // A negative index asks for the closed field, which is 3 pixels lower than a list
            // item. MeasureItem receives this default and may replace it.
            height = index < 0 ? FRowNumber * ComboLineHeight - 3 : FRowNumber * ComboLineHeight;
            MeasureItem(index, height);
        };
    } else {
        // A reused editor still has its handler, and refilling it could otherwise report a false
        // change.
        DetachEditor();
    }
    // With equal counts only differing texts and objects are written, so renaming one of three
    // items touches one entry. A different count rebuilds the whole list.
    if (FEdit->count() == ItemCount()) {
        for (int i = 0; i < ItemCount(); ++i) {
            const QString text = ToQString(ItemText(i));
            if (FEdit->itemText(i) != text)
                FEdit->setItemText(i, text);
            if (FEdit->itemData(i) != ObjectData(ItemObject(i)))
                FEdit->setItemData(i, ObjectData(ItemObject(i)));
        }
    } else {
        FEdit->clear();
        for (int i = 0; i < ItemCount(); ++i)
            FEdit->addItem(ToQString(ItemText(i)), ObjectData(ItemObject(i)));
    }
    // The selection follows the filling because clearing the list loses it.
    FEdit->setCurrentIndex(ItemIndex() < FEdit->count() ? ItemIndex() : -1);
    PlaceEditor(*FEdit, parent, ControlBounds(FControlWidth, rect), focus);
    // Attaching comes last, so filling, selecting and placing the editor raise no change.
    AttachEditor();
}

void TPropertyIntComboCustom::HideEditor()
{
    if (!FEdit)
        return;
    DetachEditor();
    FreeEditor(FEdit);
}

bool TPropertyIntComboCustom::MergeWith(TProperty* other)
{
    if (!TPropertyMultirow::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyIntComboCustom*>(other);
    // Rows with different lists have no common choices, so the merged row keeps none and
    // ItemIndexText returns an empty text.
    if (!FItems->Equals(*row->FItems))
        Clear();
    FControlWidth = MergeControlWidth(FControlWidth, row->FControlWidth);
    return true;
}

void TPropertyIntComboCustom::Assign(const TProperty* source)
{
    TPropertyMultirow::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyIntComboCustom*>(source)) {
        // Copying a row onto itself would clear the very list that is read next.
        if (row == this)
            return;
        FItems->Clear();
        FItems->AddStrings(*row->FItems);
        FImageIndices = row->FImageIndices;
        // Both rows now share ownership, so the objects behind the copied items survive the
        // clearing or destruction of either row.
        FOwnedObjects = row->FOwnedObjects;
        FControlWidth = row->FControlWidth;
    }
}

// ---- integer value

void TPropertyIntCombo::SetValue(int value)
{
    if (value == FValue)
        return;
    FValue = value;
    // SyncEditor selects the new index with OnChange detached, so this call cannot come back
    // through EditChange. Changed is not called here; EditChange does that for user edits.
    if (FEdit)
        SyncEditor();
    else
        Invalidate();
}

void TPropertyIntCombo::EditChange(int index)
{
    // Choosing the current item again is no edit and raises no change.
    if (index == FValue)
        return;
    SetValue(index);
    Changed(false);
}

void TPropertyIntCombo::MeasureItem(int index, int& height)
{
    if (FOnMeasureItem)
        FOnMeasureItem(this, index, height);
}

void TPropertyIntCombo::DrawItem(int index, TCanvas& canvas, const TRect& rect, unsigned state,
                                 bool transparent)
{
    // A handler replaces the default drawing entirely, both in the list and in the row's value
    // column.
    if (FOnDrawItem)
        FOnDrawItem(this, index, canvas, rect, state, transparent);
    else
        TPropertyIntComboCustom::DrawItem(index, canvas, rect, state, transparent);
}

std::string TPropertyIntCombo::AsString() const
{
    return ItemIndexText();
}

bool TPropertyIntCombo::MergeWith(TProperty* other)
{
    if (!TPropertyIntComboCustom::MergeWith(other))
        return false;
    // Different values such as 2 and 5 merge to -1, which no item has, so the text is empty. The
    // field is set directly, without repainting or reporting a change.
    if (FValue != static_cast<TPropertyIntCombo*>(other)->FValue)
        FValue = -1;
    return true;
}

void TPropertyIntCombo::Assign(const TProperty* source)
{
    TPropertyIntComboCustom::Assign(source);
    // The value follows the items copied by the base class. The measuring and drawing handlers are
    // not copied here.
    if (auto* row = dynamic_cast<const TPropertyIntCombo*>(source))
        SetValue(row->FValue);
}

// ---- pictures

TPropertyIntComboPictures::TPropertyIntComboPictures(TProperties* owner) : TPropertyIntCombo(owner)
{
    FRowNumber = 3;
    // The handler ignores the index, so the closed field gets the full item height too, without
    // the 3 pixels taken off by default.
    SetOnMeasureItem([](TPropertyIntCombo* prop, int, int& height) {
        height = prop->RowNumber() * ComboLineHeight;
    });
    // The handler captures this row, so it must stay with it; another row needs a handler of its
    // own, which its constructor sets.
    SetOnDrawItem([this](TPropertyIntCombo*, int index, TCanvas& canvas, const TRect& rect,
                         unsigned state, bool) { DrawPictureItem(index, canvas, rect, state); });
}

const TGraphic* TPropertyIntComboPictures::ItemPicture(int index) const
{
    if (index < 0 || index >= ItemCount())
        return nullptr;
    // Items drawn as text carry no PictureItem, so the cast gives null for them.
    auto* item = dynamic_cast<const PictureItem*>(ItemObject(index));
    return item ? item->Graphic.get() : nullptr;
}

void TPropertyIntComboPictures::AddPictureItem(const TGraphic* picture)
{
    // The row keeps its own clone and the caller keeps the original. A null picture still adds an
    // empty item, so the indices of later pictures do not shift.
    if (picture)
        AddOwnedItem({}, std::make_shared<PictureItem>(picture->Clone()));
    else
        AddItem({});
}

void TPropertyIntComboPictures::DrawPictureItem(int index, TCanvas& canvas, const TRect& rect,
                                                unsigned state)
{
    const TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    canvas.Font().SetColor(0);
    std::string text;
    bool isText = true;
    // Position alone decides what an item is, since these items have empty texts. With both
    // options on, a loaded file name and 2 pictures there are 5 items: 0 is none, 1 and 2 are
    // pictures, 3 is the file name and 4 is load. Without a file name there are 4, and 3 is load.
    if (FAllowNone && index == 0)
        text = SPictureNone;
    else if (FAllowPictureLoad && index == ItemCount() - 1)
        text = SPictureLoad;
    else if (FAllowPictureLoad && !FLoadedPictureFileName.empty() && index == ItemCount() - 2)
        text = FLoadedPictureFileName;
    else
        isText = false;
    if (isText) {
        TRect r = inner;
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRectFormatted(
            r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    } else if (const TGraphic* picture = ItemPicture(index)) {
        canvas.StretchDraw(inner, *picture);
    }
    // A clear brush makes Rectangle draw only the frame; a filled one would cover the picture just
    // drawn.
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetColor(RGB(255, 255, 255));
    canvas.Pen().SetWidth(1);
    if (state & ppfFocused) {
        canvas.Pen().SetColor(0);
        canvas.Pen().SetWidth(2);
    }
    canvas.Rectangle(rect);
    // The width returns to 1 so that the focused item's thick pen does not carry over to later
    // drawing on this canvas.
    canvas.Pen().SetWidth(1);
}

void TPropertyIntComboPictures::Assign(const TProperty* source)
{
    TPropertyIntCombo::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyIntComboPictures*>(source)) {
        // These fields must travel with the items, because DrawPictureItem needs them to tell the
        // text items from the pictures.
        FAllowNone = row->FAllowNone;
        FAllowPictureLoad = row->FAllowPictureLoad;
        FLoadedPictureFileName = row->FLoadedPictureFileName;
    }
}

// ---- builder

TPropertyIntCombo* TProperties::AddIntCombo(const std::string& name, int value,
                                            std::span<const std::string> items,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    TPropertyIntCombo* row = AddOf<TPropertyIntCombo>(cls, name, ids, index);
    row->Clear();
    for (const std::string& item : items)
        row->AddItem(item);
    row->SetValue(value);
    return row;
}

TPropertyIntCombo* TProperties::AddIntCombo(const std::string& name, int value,
                                            std::initializer_list<std::string> items,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    // The initializer list's array lives until this call returns, so the span over it stays valid
    // while the items are copied.
    return AddIntCombo(name, value, std::span<const std::string>(items.begin(), items.size()), ids,
                       cls, index);
}

TPropertyIntCombo* TProperties::AddIntCombo(const std::string& name, int value,
                                            const TStrings& items,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    TPropertyIntCombo* row = AddOf<TPropertyIntCombo>(cls, name, ids, index);
    row->Clear();
    // The objects are passed on without ownership; whoever owns them must keep them alive while
    // the row lists them.
    for (int i = 0; i < items.Count(); ++i)
        row->AddItem(items.Strings(i), items.Objects(i));
    row->SetValue(value);
    return row;
}

TPropertyIntCombo* TProperties::AddIntComboImages(const std::string& name, int value,
                                                  std::span<const std::string> items,
                                                  std::span<const int> imageIndices,
                                                  std::initializer_list<int32_t> ids,
                                                  TPropertyClass cls, int index)
{
    // The check precedes AddOf, so a mismatch, say 3 texts and 2 images, throws before any row is
    // added.
    if (items.size() != imageIndices.size())
        throw Exception(SIntComboImagesMismatch);
    TPropertyIntCombo* row = AddOf<TPropertyIntCombo>(cls, name, ids, index);
    row->Clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        row->AddItem(items[i], nullptr, imageIndices[i]);
    row->SetValue(value);
    return row;
}

TPropertyIntComboPictures*
TProperties::AddIntComboPictures(const std::string& name, int value,
                                 std::span<const TGraphic* const> pictures, bool allowNone,
                                 bool allowPictureLoad, const std::string& loadedPictureFileName,
                                 std::initializer_list<int32_t> ids, TPropertyClass cls, int index)
{
    auto* row = AddOf<TPropertyIntComboPictures>(cls, name, ids, index);
    row->SetAllowNone(allowNone);
    row->SetAllowPictureLoad(allowPictureLoad);
    row->SetLoadedPictureFileName(loadedPictureFileName);
    row->Clear();
    // The order of adding must match the positions DrawPictureItem tests: none, pictures, loaded
    // file, load. The value counts the none item too, so with allowNone the first picture is 1,
    // otherwise 0.
    if (allowNone)
        row->AddItem({});
    for (const TGraphic* picture : pictures)
        row->AddPictureItem(picture);
    if (allowPictureLoad) {
        if (!loadedPictureFileName.empty())
            row->AddItem({});
        row->AddItem({});
    }
    row->SetValue(value);
    return row;
}

} // namespace ovl
