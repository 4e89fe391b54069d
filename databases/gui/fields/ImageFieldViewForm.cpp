/*
 * Shows the picture held in a field and lets the user scale, print, copy, replace or remove it.
 * ShowImageFieldView reuses or creates the window and calls Attach, which ties it to a data set
 * and field. LoadImage decodes the field's bytes into FPicture, and ApplyScale and ShowStatus then
 * derive the display from it. Commands that change the field put the data set into edit state and
 * write to the field; the view follows through RecordChanged, and posting is left to the
 * navigator.
 */
#include "databases/gui/fields/ImageFieldViewForm.h"

#include "base/gui/Storage.h"
#include "controls/StatusBar.h"
#include "databases/gui/fields/FieldViewTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/io/FileStream.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace ovl {

using namespace fieldviewtexts;

namespace {

constexpr std::array<const char*, 5> ScaleCaptions = {"4:1", "2:1", "1:1", "1:2", "1:4"};

/// A picture's size at a scale (1..5): ×4, ×2, itself, halved, quartered
/// (truncated).
QSize ScaledSize(QSize size, int scale)
{
    // Integer division drops the remainder: 101 × 75 becomes 50 × 37 at scale 4 and 25 × 18 at
    // scale 5. A side shorter than 4 pixels becomes 0 at scale 5.
    switch (scale) {
    case 1:
        return size * 4;
    case 2:
        return size * 2;
    case 4:
        return {size.width() / 2, size.height() / 2};
    case 5:
        return {size.width() / 4, size.height() / 4};
    default:
        return size;
    }
}

} // namespace

// The choice rests on the field's type, not its content. A blob holding something else passes here
// and is found out in LoadImage.
bool IsPictureField(const TField* field)
{
    if (!field)
        return false;
    switch (field->DataType()) {
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

TImageFieldViewForm::TImageFieldViewForm(QWidget* parent)
    : TFieldViewFrame(parent), FScrollBox(new QScrollArea(this)), FCanvas(new QWidget),
      FImage(new QLabel(FCanvas)), FLabelEmpty(new QLabel(ToQString(SRecordEmpty), FCanvas)),
      FPrinter(std::make_unique<QPrinter>())
{
    setObjectName("ImageFieldViewForm");
    ToolPanel().setObjectName("ToolbarPanel");
    FScrollBox->setObjectName("ScrollBox");
    // The scroll area takes ownership of the canvas, which was created without a parent.
    FScrollBox->setWidget(FCanvas);
    FScrollBox->setWidgetResizable(false);
    // The label stretches its pixmap to its own size, so ApplyScale changes the scale by resizing
    // the label.
    FImage->setScaledContents(true);
    FImage->move(0, 0);
    FLabelEmpty->move(2, 2);
    FLabelEmpty->adjustSize();
    Body().addWidget(FScrollBox);

    FScaleItem = PopupMenu().addMenu(ToQString(SScaleItem));
    auto* group = new QActionGroup(this);
    for (int tag = 1; tag <= 5; ++tag) {
        auto* action = new QAction(ToQString(ScaleCaptions[size_t(tag - 1)]), this);
        // Tag 1 gets the key 1 and tag 5 the key 5; the key 0 goes to the fit command below.
        action->setShortcut(QKeySequence(Qt::Key_0 + tag));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(true);
        action->setData(tag);
        group->addAction(action);
        addAction(action);
        FScaleItem->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag] { SetScale(tag); });
        FScales[size_t(tag - 1)] = action;
    }
    FViewAdjustWindow = MakeAction(SViewAdjustWindow, Qt::Key_0, "view-fullscreen");
    AddBarItems();
    Storage().StoredProps().Add("ToolbarPanel.visible");

    auto* second = new QToolBar(&ToolPanel());
    second->addAction(&EditLoad());
    second->addAction(&EditSave());
    second->addAction(&EditPrint());
    second->addSeparator();
    second->addAction(FViewAdjustWindow);
    for (QAction* scale : FScales)
        second->addAction(scale);
    for (QAction* action : {&EditCut(), &EditCopy(), &EditPaste(), &EditDelete()})
        second->addAction(action);
    ToolPanel().layout()->addWidget(second);

    connect(FViewAdjustWindow, &QAction::triggered, this, [this] { AdjustWindow(); });
    resize(420, 320);
    // This has to follow the loop above, because LoadImage reaches ApplyScale, which uses all five
    // scale actions.
    LoadImage();
}

TImageFieldViewForm::~TImageFieldViewForm() = default;

// The field must not be null, as its display name goes into the title. It is set before the data
// set, so that a RecordChanged caused by the new data set compares against the new field.
void TImageFieldViewForm::Attach(TDataSet* dataSet, TField* field, bool navigate)
{
    SetField(field);
    DataSource().SetDataSet(dataSet);
    LoadImage();
    setWindowTitle(ToQString(Format(SFieldCaption, field->DisplayName())));
    SetNavigate(navigate);
    // A fixed width sets both the minimum and the maximum, so a reused window that gets its
    // navigation buttons back needs both limits lifted.
    if (!navigate)
        DBNavigator().setFixedWidth(72);
    else
        DBNavigator().setMinimumWidth(0), DBNavigator().setMaximumWidth(QWIDGETSIZE_MAX);
    UpdateActions();
}

// The field may be null or of another type here: without a data set LoadImage does not touch it
// and shows the text for an empty record.
void TImageFieldViewForm::Detach(TField* field)
{
    SetField(field);
    DataSource().SetDataSet(nullptr);
    LoadImage();
    setWindowTitle(QString());
    UpdateActions();
}

void TImageFieldViewForm::LoadImage()
{
    const TDataSet* ds = DataSource().DataSet();
    FPicture = QImage();
    FLabelEmpty->setText(ToQString(SRecordEmpty));
    if (ds && ds->Active() && IsPictureField(Field()) && !Field()->IsNull()) {
        try {
            const std::vector<uint8_t> bytes = Field()->AsBytes();
            // Bytes in no known picture format give a null image rather than an exception, so both
            // kinds of failure meet in the test below.
            FPicture = QImage::fromData(bytes.data(), int(bytes.size()));
        } catch (const Exception&) {
            // Bytes that cannot be read show as no picture, which the label below tells apart.
            FPicture = QImage();
        }
        // Bytes that are no picture are told apart from an empty record.
        if (FPicture.isNull())
            FLabelEmpty->setText(ToQString(SNotAPicture));
    }
    // The label is measured after its text is final, since ApplyScale sizes the canvas from it
    // when there is no picture.
    FLabelEmpty->adjustSize();
    // The image shows exactly when the label does not.
    FLabelEmpty->setVisible(FPicture.isNull());
    FImage->setVisible(!FPicture.isNull());
    FImage->setPixmap(FPicture.isNull() ? QPixmap() : QPixmap::fromImage(FPicture));
    ApplyScale();
    ShowStatus();
}

void TImageFieldViewForm::SetScale(int value)
{
    // Values outside the range go to the nearest end, so 0 becomes 1 and 9 becomes 5.
    FScale = std::clamp(value, 1, 5);
    ApplyScale();
    ShowStatus();
}

void TImageFieldViewForm::ApplyScale()
{
    const QSize size = ScaledSize(FPicture.size(), FScale);
    FImage->resize(FPicture.isNull() ? QSize(0, 0) : size);
    FCanvas->resize(FPicture.isNull() ? FLabelEmpty->size() + QSize(4, 4) : size);
    // Setting the checks here keeps menu and tool bar right when SetScale is called from code and
    // not by an action.
    for (int tag = 1; tag <= 5; ++tag)
        FScales[size_t(tag - 1)]->setChecked(tag == FScale);
}

void TImageFieldViewForm::ShowStatus()
{
    std::string text = FPicture.isNull() || FPicture.size().isEmpty()
                           ? std::string(SNoImage)
                           : Format(SImageStatus, FPicture.width(), FPicture.height());
    if (Field() && Field()->ReadOnly())
        text += std::string(" ") + SReadOnlySuffix;
    SetStatus(text);
}

void TImageFieldViewForm::AdjustWindow()
{
    // Scroll bars are held off while the size changes, so that they cannot appear at a passing
    // size, and are allowed again at the end.
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout()->activate();
    const bool none = !Field() || Field()->IsNull() || FPicture.isNull();
    const QSize client = none ? FLabelEmpty->size() + QSize(6, 6) : FImage->size() + QSize(4, 4);
    // What is not the scroll box (the visible bars) keeps its size.
    resize(client + size() - FScrollBox->size());
    layout()->activate();
    FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TImageFieldViewForm::RecordChanged(TField* field)
{
    const TDataSet* ds = DataSource().DataSet();
    if (!ds || !ds->Active()) {
        // The field is dropped when the data set is gone or closed, and stays null until the next
        // Attach.
        SetField(nullptr);
    } else if (field && field != Field()) {
        return;
    }
    LoadImage();
    UpdateActions();
}

bool TImageFieldViewForm::FieldPresent() const
{
    const TDataSet* ds = DataSource().DataSet();
    return ds && Field() && ds->Active() && IsPictureField(Field());
}

void TImageFieldViewForm::UpdateActions()
{
    // The later tests rely on this one: when it is false, the && stops before Field() is used,
    // which may be null.
    const bool present = FieldPresent();
    const bool shown = present && !Field()->IsNull();
    const bool writable = present && !Field()->ReadOnly() && Field()->CanModify();
    for (QAction* action : {&EditSave(), &EditPrint(), &EditCopy(), FViewAdjustWindow})
        action->setEnabled(shown);
    for (QAction* scale : FScales)
        scale->setEnabled(shown);
    FScaleItem->setEnabled(shown);
    EditDelete().setEnabled(shown && writable);
    EditCut().setEnabled(shown && writable);
    EditLoad().setEnabled(writable);
    EditPaste().setEnabled(writable && Clipboard() && Clipboard()->HasImage());
}

// The image is encoded before the record enters edit state, and the field receives the bytes of a
// complete BMP file.
void TImageFieldViewForm::WriteImage(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    DataSource().DataSet()->Edit();
    Field()->SetAsBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void TImageFieldViewForm::Print()
{
    if (!Field() || Field()->IsNull() || FPicture.isNull()) {
        MessageDlg(SPrintEmptyField, mtError, mbOK);
        return;
    }
    QPrintDialog dialog(FPrinter.get(), this);
    if (DialogService().ExecDialog(dialog) != mrOk)
        return;
    FPrinter->setDocName(windowTitle());
    QPainter painter;
    if (!painter.begin(FPrinter.get()))
        throw Exception(SPrintNotStarted);
    // The picture is drawn at its own size, so the scale chosen on screen does not affect the
    // print.
    painter.drawImage(QPoint(0, 0), FPicture);
    painter.end();
}

void TImageFieldViewForm::Load()
{
    std::string fileName;
    if (!AskFileName(false, SPictureFilter, "bmp", fileName))
        return;
    TFileStream in(fileName, fmOpenRead | fmShareDenyWrite);
    // The file is read completely before Edit, so a failed read leaves the record as it was. The
    // bytes are stored unconverted.
    std::vector<uint8_t> bytes(size_t(in.Size()));
    in.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    DataSource().DataSet()->Edit();
    Field()->SetAsBytes(bytes);
}

void TImageFieldViewForm::Save()
{
    std::string fileName;
    if (!AskFileName(true, SPictureFilter, "bmp", fileName))
        return;
    // The field's own bytes are saved, not a new encoding of FPicture. They are fetched before the
    // file is created, so a failure here does not leave an empty file.
    const std::vector<uint8_t> bytes = Field()->AsBytes();
    TFileStream out(fileName, fmCreate);
    out.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TImageFieldViewForm::Cut()
{
    // Edit comes first, so if it throws, the clipboard keeps its content. Copy has to precede
    // Clear, because clearing the field can reload FPicture as empty.
    DataSource().DataSet()->Edit();
    Copy();
    Field()->Clear();
}

void TImageFieldViewForm::Copy()
{
    // The clipboard gets the decoded picture at full size, whatever the scale.
    if (!FPicture.isNull() && Clipboard())
        Clipboard()->SetImage(FPicture);
}

void TImageFieldViewForm::Paste()
{
    if (Clipboard() && Clipboard()->HasImage())
        WriteImage(Clipboard()->Image());
}

void TImageFieldViewForm::Delete()
{
    DataSource().DataSet()->Edit();
    Field()->Clear();
}

// One window serves successive calls. A field that is not a picture empties a window already open,
// creates none and returns null. A new window has no parent and deletes itself on closing, so the
// returned pointer must not be kept beyond that.
TImageFieldViewForm* ShowImageFieldView(TDataSet* DataSet, TField* Field, bool Navigate)
{
    TImageFieldViewForm* form = FindOpenWindow<TImageFieldViewForm>();
    if (!IsPictureField(Field)) {
        if (form)
            form->Detach(Field);
        return nullptr;
    }
    if (!form)
        form = new TImageFieldViewForm;
    form->Attach(DataSet, Field, Navigate);
    form->show();
    form->raise();
    return form;
}

} // namespace ovl
