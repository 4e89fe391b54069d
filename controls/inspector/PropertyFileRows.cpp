/*
 * Holds the rows for file names, folders, computers, pictures and raw bytes, and the functions
 * that read a picture or bytes from a dataset field. The name rows are edited in place: ShowEditor
 * loads the edit and attaches its event last, and HideEditor commits first and then discards the
 * edit. Folder and computer rows share their editor and storing code in one base class and supply
 * their own Browse for its button. Picture and binary rows paint their content over the row's
 * area. Setters report no change, whereas edits and the picture's clipboard actions do.
 */
#include "controls/inspector/PropertyFileRows.h"

#include "base/values/ByteFormat.h"
#include "controls/dialogs/ComputerDialog.h"
#include "controls/dialogs/FolderDialog.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "platform/dataset/Field.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Picture.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>

namespace ovl {

const TPropertyClassInfo TPropertyFileName::ClassInfo =
    MakePropertyClass<TPropertyFileName>("TPropertyFileName", &TProperty::ClassInfo);
// Abstract: no row of this class itself can be made.
const TPropertyClassInfo TPropertyFolderComputer::ClassInfo = {
    "TPropertyFolderComputer", &TPropertyTextCustom::ClassInfo,
    [](TProperties*) -> std::unique_ptr<TProperty> { throw Exception(SPropertyClassMissing); }};
const TPropertyClassInfo TPropertyFolder::ClassInfo =
    MakePropertyClass<TPropertyFolder>("TPropertyFolder", &TPropertyFolderComputer::ClassInfo);
const TPropertyClassInfo TPropertyComputer::ClassInfo =
    MakePropertyClass<TPropertyComputer>("TPropertyComputer", &TPropertyFolderComputer::ClassInfo);
const TPropertyClassInfo TPropertyPicture::ClassInfo =
    MakePropertyClass<TPropertyPicture>("TPropertyPicture", &TPropertyMultirow::ClassInfo);
const TPropertyClassInfo TPropertyBinary::ClassInfo =
    MakePropertyClass<TPropertyBinary>("TPropertyBinary", &TPropertyMultirow::ClassInfo);

// ---- file names

TPropertyFileName::TPropertyFileName(TProperties* owner)
    : TProperty(owner), FFileNames(std::make_unique<TStringList>())
{
}

TPropertyFileName::~TPropertyFileName()
{
    // Detaches the edit's event before freeing it, so EditChanged cannot run on a row that is
    // going.
    DiscardEditor(FEdit);
}

std::string TPropertyFileName::FileName() const
{
    // The first name stands for the whole list; an empty list gives an empty string.
    return FFileNames->Count() > 0 ? FFileNames->Strings(0) : std::string();
}

void TPropertyFileName::SetFileName(const std::string& name)
{
    if (name.empty()) {
        FFileNames->Clear();
        return;
    }
    // The count is tested too, so a list of two names that begins with this one is still cut down
    // to the single name.
    if (FFileNames->Count() == 1 && FFileNames->Strings(0) == name)
        return;
    FFileNames->Clear();
    FFileNames->Add(name);
}

const TStrings& TPropertyFileName::FileNames() const
{
    return *FFileNames;
}

void TPropertyFileName::SetFileNames(const TStrings* names)
{
    // With multiple selection the whole list is taken, otherwise just its first name: "a.txt" and
    // "b.txt" leave "a.txt". A null list empties the row in both cases.
    if (FDialogOptions & ofAllowMultiSelect) {
        if (names)
            FFileNames->Assign(*names);
        else
            FFileNames->Clear();
        return;
    }
    SetFileName(names && names->Count() > 0 ? names->Strings(0) : std::string());
}

std::string TPropertyFileName::AsString() const
{
    // Comma text quotes names that contain spaces, so a.txt and b c.txt print as a.txt,"b c.txt".
    // A single name is returned as it is, without quotes.
    return FFileNames->Count() > 1 ? FFileNames->CommaText() : FileName();
}

void TPropertyFileName::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    bool made = false;
    TFileEditInProperty* edit =
        MakeInPropertyEditor<TFileEditInProperty>(FEdit, this, parent, &made);
    if (made)
        SetInPropertyModify(*edit);
    // All dialog settings are passed again on each call, so an edit that is already open picks up
    // what changed in the row since.
    edit->SetStyle(FStyle);
    edit->SetDefaultExt(FDefaultExt);
    edit->SetFilter(FFilter);
    edit->SetFilterIndex(FFilterIndex);
    edit->SetInitialDir(FInitialDir);
    edit->SetDialogOptions(FDialogOptions);
    edit->SetDialogTitle(FDialogTitle);
    edit->SetFileNames(FFileNames.get());
    PlaceEditor(*edit, parent, rect, focus);
    // Attached after the names are loaded, so loading them cannot report a change. Only commits
    // are listened to, not single keystrokes.
    edit->SetOnModify([this](TCustomComplexEdit*, TModifyReason) { EditChanged(); });
}

void TPropertyFileName::HideEditor()
{
    if (!FEdit)
        return;
    // The commit must come while the event is still attached and FEdit is set, as EditChanged
    // needs both. DiscardEditor then detaches the event, so hiding the edit cannot report a second
    // time.
    FEdit->Commit();
    DiscardEditor(FEdit);
}

void TPropertyFileName::EditChanged()
{
    if (!FEdit)
        return;
    // Only a real change is reported: a commit of the same names is none.
    TStringList before;
    // A copy is needed because SetFileNames overwrites the list. Comparing what was stored, not
    // what the edit holds, means that names dropped for lack of multiple selection do not count as
    // a change.
    before.Assign(*FFileNames);
    SetFileNames(&FEdit->FileNames());
    if (!FFileNames->Equals(before))
        Changed(false);
}

bool TPropertyFileName::MergeWith(TProperty* other)
{
    // The base class decides whether the rows can merge at all, and the cast below relies on its
    // answer.
    if (!TProperty::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyFileName*>(other);
    // Names that differ leave the merged row empty instead of showing those of one row.
    if (!FFileNames->Equals(*row->FFileNames))
        FFileNames->Clear();
    auto keepEqual = [](std::string& mine, const std::string& theirs) {
        if (mine != theirs)
            mine.clear();
    };
    keepEqual(FDefaultExt, row->FDefaultExt);
    keepEqual(FFilter, row->FFilter);
    keepEqual(FInitialDir, row->FInitialDir);
    keepEqual(FDialogTitle, row->FDialogTitle);
    // Filter indexes of file dialogs count from 1, so this falls back to the first filter.
    if (FFilterIndex != row->FFilterIndex)
        FFilterIndex = 1;
    // An option set in either row holds for the merged one: if one of them allows multiple
    // selection, the result does too.
    FDialogOptions |= row->FDialogOptions;
    if (FStyle != row->FStyle)
        FStyle = fnsOpen;
    return true;
}

void TPropertyFileName::Assign(const TProperty* source)
{
    TProperty::Assign(source);
    auto* row = dynamic_cast<const TPropertyFileName*>(source);
    if (!row)
        return;
    // Copies the names, not the pointer, since each row owns its list. Nothing here touches an
    // open edit; it takes the new values at the next ShowEditor.
    FFileNames->Assign(*row->FFileNames);
    FStyle = row->FStyle;
    FDefaultExt = row->FDefaultExt;
    FFilter = row->FFilter;
    FFilterIndex = row->FFilterIndex;
    FInitialDir = row->FInitialDir;
    FDialogOptions = row->FDialogOptions;
    FDialogTitle = row->FDialogTitle;
}

// ---- folder and computer

TPropertyFolderComputer::TPropertyFolderComputer(TProperties* owner, int imageIndex)
    : TPropertyTextCustom(owner)
{
    // Browse is called at the click, when the row is fully built, so the derived class's version
    // runs. It stores the value through a setter that reports nothing, and forceChanged is how the
    // click passes the change on. After a cancelled dialog the flag keeps the value it had.
    AddButton(imageIndex, [this](const TPropertyButtonClickData&, bool& forceChanged) {
        if (Browse())
            forceChanged = true;
    });
}

TPropertyFolderComputer::~TPropertyFolderComputer()
{
    // By now the derived class's members, such as FFolder, are destroyed. Detaching the event
    // first matters here because ApplyText would call AsString and SetValue on them.
    DiscardEditor(FEdit);
}

void TPropertyFolderComputer::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    bool made = false;
    TComplexEditInProperty* edit =
        MakeInPropertyEditor<TComplexEditInProperty>(FEdit, this, parent, &made);
    if (made) {
        edit->SetArrowsShow(false);
        edit->SetModifyByReturn(mbrEnableDialogEnter);
    }
    // Also done for an edit that is already open, so it returns to the row's stored text. The
    // event is attached only after this.
    edit->SetText(AsString());
    edit->SetButtonShow(false);
    PlaceEditor(*edit, parent, rect, focus);
    edit->SetOnModify([this](TCustomComplexEdit*, TModifyReason) { ApplyText(); });
}

void TPropertyFolderComputer::HideEditor()
{
    if (!FEdit)
        return;
    FEdit->Commit();
    DiscardEditor(FEdit);
}

void TPropertyFolderComputer::ApplyText()
{
    // A commit of unchanged text stops here, so leaving the editor without typing reports nothing.
    if (!FEdit || FEdit->Text() == AsString())
        return;
    SetValue(FEdit->Text());
    Changed(false);
}

// The field is a member of the derived class, passed by reference so that both name rows share
// this code. An equal value causes neither a repaint nor a touch of the edit, and an edit that
// already shows the new value is not written to again.
void TPropertyFolderComputer::StoreValue(std::string& field, const std::string& value)
{
    if (value == field)
        return;
    field = value;
    if (!FEdit) {
        Invalidate();
        return;
    }
    // A text set by the program reports nothing.
    if (FEdit->Text() != value)
        FEdit->SetText(value);
}

TPropertyFolder::TPropertyFolder(TProperties* owner)
    : TPropertyFolderComputer(owner, FolderBrowseImage)
{
}

void TPropertyFolder::SetFolder(const std::string& value)
{
    StoreValue(FFolder, value);
}

bool TPropertyFolder::Browse()
{
    // The dialog opens at the row's current folder. Cancelling returns false with the row
    // untouched; a chosen folder goes through SetFolder, so an open edit shows it at once.
    TFolderDialog dialog;
    dialog.SetInstruction(FInstruction);
    dialog.SetRoot(FRoot);
    dialog.SetDirectory(FFolder);
    if (!dialog.Execute())
        return false;
    SetFolder(dialog.Directory());
    return true;
}

bool TPropertyFolder::MergeWith(TProperty* other)
{
    if (!TPropertyFolderComputer::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyFolder*>(other);
    // Each field is judged by itself: two rows with different folders but the same root lose the
    // folder and keep the root.
    if (FFolder != row->FFolder)
        FFolder.clear();
    if (FRoot != row->FRoot)
        FRoot.clear();
    if (FInstruction != row->FInstruction)
        FInstruction.clear();
    return true;
}

void TPropertyFolder::Assign(const TProperty* source)
{
    TPropertyFolderComputer::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyFolder*>(source)) {
        // Set through SetFolder so that an open edit, or else the painted row, follows. The root
        // and the instruction are simply stored, as Browse reads them each time it opens the
        // dialog.
        SetFolder(row->FFolder);
        FRoot = row->FRoot;
        FInstruction = row->FInstruction;
    }
}

TPropertyComputer::TPropertyComputer(TProperties* owner)
    : TPropertyFolderComputer(owner, ComputerBrowseImage)
{
}

void TPropertyComputer::SetComputer(const std::string& value)
{
    StoreValue(FComputer, value);
}

bool TPropertyComputer::Browse()
{
    TComputerDialog dialog;
    dialog.SetInstruction(FInstruction);
    dialog.SetComputer(FComputer);
    // As with folders, a cancelled dialog leaves the value alone and answers false, so the button
    // click forces no change.
    if (!dialog.Execute())
        return false;
    SetComputer(dialog.Computer());
    return true;
}

bool TPropertyComputer::MergeWith(TProperty* other)
{
    if (!TPropertyFolderComputer::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyComputer*>(other);
    if (FComputer != row->FComputer)
        FComputer.clear();
    if (FInstruction != row->FInstruction)
        FInstruction.clear();
    return true;
}

void TPropertyComputer::Assign(const TProperty* source)
{
    TPropertyFolderComputer::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyComputer*>(source)) {
        // Goes through the setter, which updates an open edit or repaints the row when the name
        // differs.
        SetComputer(row->FComputer);
        FInstruction = row->FInstruction;
    }
}

// ---- picture

TRect FitPictureRect(const TRect& rect, int pictureWidth, int pictureHeight)
{
    // 64-bit values keep the products below from overflowing int.
    const int64_t rw = rect.Width();
    const int64_t rh = rect.Height();
    // Compares the proportions by cross-multiplying, without a division. A 100x100 picture in a
    // 200x100 area gives 10000 < 20000, so the height limits it and the width becomes 100. A
    // 200x100 picture in a 100x100 area gives 20000 against 10000, so it takes the full width and
    // a height of 50.
    if (rh * pictureWidth < rw * pictureHeight)
        return {rect.Left, rect.Top,
                rect.Left + int(Round(double(rh * pictureWidth) / pictureHeight)), rect.Bottom};
    return {rect.Left, rect.Top, rect.Right,
            rect.Top + int(Round(double(rw * pictureHeight) / pictureWidth))};
}

TPropertyPicture::TPropertyPicture(TProperties* owner)
    : TPropertyMultirow(owner), FPicture(std::make_unique<TPicture>())
{
}

TPropertyPicture::~TPropertyPicture() = default;

void TPropertyPicture::SetPicture(const TPicture& value)
{
    *FPicture = value;
    Invalidate();
}

void TPropertyPicture::SetGraphic(const TGraphic* graphic)
{
    FPicture->SetGraphic(graphic);
    Invalidate();
}

void TPropertyPicture::Clear()
{
    // An empty picture returns early, so clearing twice reports one change.
    if (FPicture->Empty())
        return;
    // The cast picks the overload that takes a plain pointer; a bare nullptr would also fit the
    // one that takes ownership, which Paste uses.
    FPicture->SetGraphic(static_cast<const TGraphic*>(nullptr));
    Invalidate();
    Changed(false);
}

void TPropertyPicture::Copy()
{
    if (FPicture->Empty())
        return;
    QImage image(FPicture->Width(), FPicture->Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled first; whatever the graphic does not draw
    // stays transparent.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painting before the image goes to the clipboard: canvas and
        // device context are destroyed while the image they draw on still exists.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        canvas.StretchDraw({0, 0, image.width(), image.height()}, *FPicture->Graphic());
    }
    QGuiApplication::clipboard()->setImage(image);
}

void TPropertyPicture::Cut()
{
    if (FPicture->Empty())
        return;
    // The copy has to come first, because Clear drops the graphic it is drawn from.
    Copy();
    Clear();
}

void TPropertyPicture::Paste()
{
    const QImage image = QGuiApplication::clipboard()->image();
    // The image is null when the clipboard holds none; the row then keeps its picture and reports
    // nothing.
    if (image.isNull())
        return;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignImage(image);
    FPicture->SetGraphic(std::move(bitmap));
    Invalidate();
    Changed(false);
}

void TPropertyPicture::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    TPropertyMultirow::PaintValueText(canvas, rect, flags);
    const TGraphic* graphic = FPicture->Graphic();
    // The size tests protect the divisions in FitPictureRect; without a drawable graphic only the
    // base class's painting remains.
    if (!graphic || graphic->Empty() || graphic->Width() < 1 || graphic->Height() < 1)
        return;
    canvas.StretchDraw(FitPictureRect(rect, graphic->Width(), graphic->Height()), *graphic);
}

void TPropertyPicture::Assign(const TProperty* source)
{
    TPropertyMultirow::Assign(source);
    // Copies the content into this row's own TPicture, so the two rows share no picture object.
    if (auto* row = dynamic_cast<const TPropertyPicture*>(source))
        *FPicture = *row->FPicture;
}

// ---- bytes

void TPropertyBinary::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags)
{
    TPropertyMultirow::PaintValueText(canvas, rect, flags);
    if (FBinary.empty())
        return;
    canvas.Font().SetName(SBinaryDumpFont);
    canvas.Font().SetSize(8);
    canvas.Font().SetColor(0);
    canvas.Font().SetStyle(0);
    canvas.Brush().SetStyle(bsClear);
    const int64_t size = int64_t(FBinary.size());
    int64_t offset = 0;
    // Each line takes 10 pixels and 16 bytes, and a line is drawn only if it ends above the bottom
    // edge. In an area 50 pixels high lines start at 0, 10, 20 and 30, so at most 64 bytes are
    // visible; the rest is not painted.
    for (int y = rect.Top; y + 10 < rect.Bottom && offset < size; y += 10, offset += 16) {
        // The sixth argument is the index of the last remaining byte, counted from the current
        // offset. For 20 bytes the first line passes 19 and the second, at offset 16, passes 3.
        const std::string line =
            FormatHexDumpLine(offset, size, 16, FBinary.data() + offset, int(size - offset - 1),
                              bvoShowAsText | bvoCtrlCharAsDots);
        canvas.TextOut(rect.Left + 1, y - 2, line);
    }
}

void TPropertyBinary::Assign(const TProperty* source)
{
    TPropertyMultirow::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyBinary*>(source))
        FBinary = row->FBinary;
}

// ---- field readings

std::unique_ptr<TGraphic> PictureFromField(const TField& field)
{
    if (!IsByteBlobField(field))
        return nullptr;
    try {
        std::vector<uint8_t> bytes = field.AsBytes();
        // The header is 8 bytes long, so this also keeps the reads below, which go up to index 7,
        // inside the data.
        if (bytes.size() <= 8)
            return nullptr;
        // Reads two bytes as a number, low byte first: 0x64 0x00 gives 100.
        auto word = [&](std::size_t at) { return unsigned(bytes[at] | (bytes[at + 1] << 8)); };
        const uint64_t length = uint64_t(word(4)) | (uint64_t(word(6)) << 16);
        // The length in bytes 4 to 7 must match what follows the header exactly: a field of 108
        // bytes has to state 100. It is held in 64 bits, so adding 8 cannot wrap around.
        if (word(0) != 1 || word(2) != 256 || length + 8 != bytes.size())
            return nullptr;
        // The bitmap is loaded from a copy of the data without the header.
        TBytesStream stream(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()));
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromStream(stream);
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}

std::vector<uint8_t> BytesFromField(const TField& field)
{
    try {
        // Blob fields give their bytes unchanged. Others give their text as UTF-16, two bytes per
        // unit with the low byte first, so "A" becomes 41 00 in hexadecimal. A failing read gives
        // no bytes, the same as an empty field.
        if (IsByteBlobField(field))
            return field.AsBytes();
        const std::u16string text = Utf8ToUtf16(field.AsString());
        std::vector<uint8_t> bytes;
        bytes.reserve(text.size() * 2);
        for (const char16_t c : text) {
            bytes.push_back(uint8_t(c & 0xFF));
            bytes.push_back(uint8_t(c >> 8));
        }
        return bytes;
    } catch (...) {
        return {};
    }
}

// ---- builder

TPropertyFileName* TProperties::AddFileName(const std::string& name, const std::string& fileName,
                                            const std::string& dialogTitle,
                                            const std::string& filter,
                                            const std::string& defaultExt,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    TPropertyFileName* row = AddOf<TPropertyFileName>(cls, name, ids, index);
    // The setters do not call Changed, so filling the new row is not reported as an edit.
    row->SetFileName(fileName);
    row->SetDialogTitle(dialogTitle);
    row->SetFilter(filter);
    row->SetDefaultExt(defaultExt);
    return row;
}

TPropertyFolder* TProperties::AddFolder(const std::string& name, const std::string& folder,
                                        const std::string& root, const std::string& instruction,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    TPropertyFolder* row = AddOf<TPropertyFolder>(cls, name, ids, index);
    row->SetFolder(folder);
    row->SetRoot(root);
    row->SetInstruction(instruction);
    return row;
}

TPropertyComputer* TProperties::AddComputer(const std::string& name, const std::string& computer,
                                            const std::string& instruction,
                                            std::initializer_list<int32_t> ids, TPropertyClass cls,
                                            int index)
{
    TPropertyComputer* row = AddOf<TPropertyComputer>(cls, name, ids, index);
    row->SetComputer(computer);
    row->SetInstruction(instruction);
    return row;
}

TPropertyPicture* TProperties::AddPicture(const std::string& name, const TGraphic* graphic,
                                          int rowCount, std::initializer_list<int32_t> ids,
                                          TPropertyClass cls, int index)
{
    TPropertyPicture* row = AddOf<TPropertyPicture>(cls, name, ids, index);
    row->SetGraphic(graphic);
    SetMultirowRows(*row, rowCount);
    return row;
}

TPropertyPicture* TProperties::AddPicture(const std::string& name, const TPicture* picture,
                                          int rowCount, std::initializer_list<int32_t> ids,
                                          TPropertyClass cls, int index)
{
    // A null picture is allowed and makes a row with no graphic.
    return AddPicture(name, picture ? picture->Graphic() : nullptr, rowCount, ids, cls, index);
}

TPropertyPicture* TProperties::AddPicture(const std::string& name, const TField& field,
                                          int rowCount, std::initializer_list<int32_t> ids,
                                          TPropertyClass cls, int index)
{
    // The graphic is freed when this function returns, so the row must not keep the pointer it is
    // given. A field without a readable picture still gets its row, an empty one.
    const std::unique_ptr<TGraphic> graphic = PictureFromField(field);
    return AddPicture(name, graphic.get(), rowCount, ids, cls, index);
}

TPropertyBinary* TProperties::AddBinary(const std::string& name, std::span<const uint8_t> data,
                                        int rowCount, std::initializer_list<int32_t> ids,
                                        TPropertyClass cls, int index)
{
    TPropertyBinary* row = AddOf<TPropertyBinary>(cls, name, ids, index);
    row->SetBinary(data);
    SetMultirowRows(*row, rowCount);
    return row;
}

TPropertyBinary* TProperties::AddBinary(const std::string& name, const TField& field, int rowCount,
                                        std::initializer_list<int32_t> ids, TPropertyClass cls,
                                        int index)
{
    // The temporary bytes live until the whole call has returned, which covers the time the other
    // overload reads them through its span.
    return AddBinary(name, BytesFromField(field), rowCount, ids, cls, index);
}

} // namespace ovl
