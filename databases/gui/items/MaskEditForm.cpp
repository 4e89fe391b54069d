/*
 * Lets the user compose an input mask, try it on a test text and start from a list of samples. The
 * text of FInputMask is the master copy: choosing a sample or changing the blank character or the
 * check box rewrites it, and a change of it runs InputMaskChange, which brings the other controls
 * in line. FInEditChange breaks the loop this would make. A sample is one line, "description |
 * text | mask", kept whole in the list and split anew when it is drawn or chosen. EditInputMask
 * runs the dialog and reports Cancel by an exception.
 */
#include "databases/gui/items/MaskEditForm.h"

#include "controls/edits/EditMask.h"
#include "controls/edits/TextEdit.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyledItemDelegate>

namespace ovl {

namespace {

// The description column of the sample list ends here, pixels.
constexpr int DescriptionRight = 230;
constexpr int SampleRowHeight = 16;

std::string MaskTrimmed(const std::string& Text)
{
    const auto begin = Text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return Text.substr(begin, Text.find_last_not_of(' ') - begin + 1);
}

// The mask's characters: the text before the first field separator among
// its last five characters (the two fields take at most four of them).
std::string MaskCharacters(const std::string& Mask)
{
    // Searching only the tail keeps a semicolon that belongs to the mask. In "00;00;1;_", 9
    // characters, the search starts at 4 and meets the semicolon at 5, which gives "00;00"; the
    // one at 2 is passed over.
    const std::size_t from = Mask.size() > 5 ? Mask.size() - 5 : 0;
    const std::size_t separator = Mask.find(';', from);
    return separator == std::string::npos ? Mask : Mask.substr(0, separator);
}

// The text of a file's bytes: UTF-8 when they are, else the code page the
// sample files were written in.
std::string DecodeSampleText(const std::string& Bytes)
{
    // The error flag is known only after decoding, so the bytes are tried as UTF-8 first and that
    // result is dropped if the decoder reports an error. Plain ASCII reads the same either way.
    QStringDecoder Decoder(QStringDecoder::Utf8);
    const QString Text = Decoder.decode(QByteArrayView(Bytes.data(), qsizetype(Bytes.size())));
    if (!Decoder.hasError())
        return FromQString(Text);
    return Cp1251ToUtf8(Bytes);
}

QLabel* MaskLabel(QWidget* Parent, const char* Text, int X, int Y)
{
    auto* Label = new QLabel(QString::fromUtf8(Text), Parent);
    Label->move(X, Y);
    Label->adjustSize();
    return Label;
}

} // namespace

std::string MaskSampleMask(const std::string& Line)
{
    const std::size_t first = Line.find('|');
    // Without a first bar the second search is skipped: npos + 1 wraps to 0 and would search the
    // line from its beginning.
    const std::size_t second = first == std::string::npos ? first : Line.find('|', first + 1);
    if (second == std::string::npos)
        return {};
    std::string Mask = Line.substr(second + 1);
    // Takes off just the one space of the " | " layout. Further spaces stay, at the end too, since
    // a space can be a character of the mask.
    if (!Mask.empty() && Mask.front() == ' ')
        Mask.erase(0, 1);
    return Mask;
}

// Tells a missing mask from an empty one, for which MaskSampleMask returns the same empty string:
// "a|b" fails, "a|b|" passes.
bool MaskSampleHasMask(const std::string& Line)
{
    const std::size_t first = Line.find('|');
    return first != std::string::npos && Line.find('|', first + 1) != std::string::npos;
}

std::string MaskSampleDescription(const std::string& Line)
{
    return MaskTrimmed(Line.substr(0, Line.find('|')));
}

std::string MaskSampleText(const std::string& Line)
{
    const std::size_t first = Line.find('|');
    if (first == std::string::npos)
        return {};
    const std::size_t second = Line.find('|', first + 1);
    // A count of npos takes the rest of a line that has just one bar. In "a|bc|m" the bars are at
    // 1 and 4, so 4 - 1 - 1 = 2 characters are taken.
    return MaskTrimmed(
        Line.substr(first + 1, second == std::string::npos ? second : second - first - 1));
}

// Replaces the mask's own fields by ";0;_", because the sample texts are written without the fixed
// characters. "1927" with "!90:00;1;_" is formatted under "!90:00;0;_" and shows as 19:27.
std::string MaskSampleShown(const std::string& Line)
{
    return FormatMaskText(MaskCharacters(MaskSampleMask(Line)) + ";0;_", MaskSampleText(Line));
}

std::vector<std::string> DefaultMaskSamples()
{
    return {std::begin(SDefaultSamples), std::end(SDefaultSamples)};
}

// Returns the whole file's samples or throws: one line without two bars rejects the file, so no
// partial list comes back. Empty lines are skipped, but a line of spaces is not empty and fails
// the check.
std::vector<std::string> ReadMaskSamples(const std::string& Bytes)
{
    const std::string Text = DecodeSampleText(Bytes);
    std::vector<std::string> Lines;
    std::size_t start = 0;
    // Text after the last line break still gets its turn, and start then becomes size + 1, which
    // ends the loop. A closing line break leaves one empty line at start == size, which is
    // skipped.
    while (start <= Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos)
            end = Text.size();
        std::string Line = Text.substr(start, end - start);
        // Windows line ends leave a carriage return here, which would otherwise become the mask's
        // last character.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        start = end + 1;
        if (Line.empty())
            continue;
        // Every line is checked, the last one too: a last line without a
        // mask would be listed and put an empty mask when chosen.
        if (!MaskSampleHasMask(Line))
            throw Exception(SInvalidMask);
        Lines.push_back(std::move(Line));
    }
    return Lines;
}

/// Draws a sample: its description clipped to the first column, a line,
/// and the sample as its mask shows it.
class TMaskEditForm::TSampleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Splits the raw line on each drawing, so the item's text stays the full line that Samples and
    // ListBoxSelect read back.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        const std::string Line = FromQString(Index.data().toString());
        const bool Selected = (Option.state & QStyle::State_Selected) != 0;
        const QPalette& Palette = Option.palette;
        Painter->save();
        Painter->fillRect(Option.rect, Selected ? Palette.highlight() : Palette.base());
        Painter->setPen(Selected ? Palette.highlightedText().color() : Palette.text().color());
        const QRect Row = Option.rect;
        // The right edge falls at 228 wherever the row starts, as Row.left() cancels out: left + 2
        // + 230 - left - 4. That leaves 2 pixels before the line at 230.
        const QRect Left(Row.left() + 2, Row.top(), DescriptionRight - Row.left() - 4,
                         Row.height());
        Painter->setClipRect(Left);
        Painter->drawText(Left, Qt::AlignVCenter | Qt::AlignLeft,
                          ToQString(MaskSampleDescription(Line)));
        // The line and the sample lie outside Left and would be cut away with the clip still on.
        Painter->setClipping(false);
        Painter->drawLine(DescriptionRight, Row.top(), DescriptionRight, Row.bottom());
        const QRect Right(DescriptionRight + 4, Row.top(), Row.right() - DescriptionRight - 4,
                          Row.height());
        Painter->drawText(Right, Qt::AlignVCenter | Qt::AlignLeft,
                          ToQString(MaskSampleShown(Line)));
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Index).width(), SampleRowHeight};
    }
};

TMaskEditForm::TMaskEditForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SMaskEditCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(660, 370);

    FLabelMask = MaskLabel(this, SLabelMask, 8, 8);
    FInputMask = new QLineEdit(this);
    FInputMask->setGeometry(8, 24, 270, 21);
    FLabelMask->setBuddy(FInputMask);

    FLabelTest = MaskLabel(this, SLabelTest, 8, 52);
    FTestEdit = new TTextEdit(this);
    FTestEdit->setGeometry(8, 68, 270, 21);
    FLabelTest->setBuddy(FTestEdit);

    FLabelBlank = MaskLabel(this, SLabelBlank, 8, 96);
    FBlanks = new QLineEdit(QStringLiteral("_"), this);
    FBlanks->setGeometry(8, 112, 32, 21);
    FBlanks->setMaxLength(1);
    FLabelBlank->setBuddy(FBlanks);

    FSaveMaskCheck = new QCheckBox(QString::fromUtf8(SSaveMaskCheck), this);
    FSaveMaskCheck->setGeometry(8, 140, 270, 19);
    FSaveMaskCheck->setChecked(true);

    FGroupBox1 = new QGroupBox(QString::fromUtf8(SGroupBox1), this);
    FGroupBox1->setGeometry(8, 166, 270, 196);
    auto* Characters = new QLabel(QString::fromUtf8(SMaskCharacters), FGroupBox1);
    Characters->move(8, 18);
    Characters->adjustSize();

    FLabelSamples = MaskLabel(this, SLabelSamples, 290, 8);
    FListBox = new QListWidget(this);
    FListBox->setGeometry(290, 24, 362, 270);
    // setItemDelegate takes no ownership; the list, as the parent, deletes the delegate.
    FListBox->setItemDelegate(new TSampleDelegate(FListBox));
    FListBox->setUniformItemSizes(true);
    FLabelSamples->setBuddy(FListBox);
    SetSamples(DefaultMaskSamples());

    FMasks = new QPushButton(QString::fromUtf8(SMasksButton), this);
    FMasks->setGeometry(290, 302, 190, 25);
    FOKBtn = new QPushButton(QString::fromUtf8(SMaskOK), this);
    FOKBtn->setGeometry(496, 337, 75, 25);
    FOKBtn->setDefault(true);
    FCancelBtn = new QPushButton(QString::fromUtf8(SMaskCancel), this);
    FCancelBtn->setGeometry(577, 337, 75, 25);

    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FInputMask, &QLineEdit::textChanged, this, [this] { InputMaskChange(); });
    connect(FBlanks, &QLineEdit::textChanged, this, [this] { BlanksChange(); });
    connect(FSaveMaskCheck, &QCheckBox::toggled, this, [this] { BlanksChange(); });
    // Row -1 means that no sample is chosen, which must leave the mask as it is.
    connect(FListBox, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (Row >= 0)
            ListBoxSelect();
    });
    // MasksClick throws on a file that cannot be opened or has a bad line, and Qt does not support
    // exceptions leaving a slot, hence the wrapper.
    connect(FMasks, &QPushButton::clicked, this, [this] { RunGuarded([this] { MasksClick(); }); });
    setTabOrder(FInputMask, FListBox);
    setTabOrder(FListBox, FTestEdit);
    setTabOrder(FTestEdit, FBlanks);
    setTabOrder(FBlanks, FSaveMaskCheck);
    setTabOrder(FSaveMaskCheck, FMasks);
    setTabOrder(FMasks, FOKBtn);
    setTabOrder(FOKBtn, FCancelBtn);
    FInputMask->setFocus();
}

TMaskEditForm::~TMaskEditForm() = default;

std::vector<std::string> TMaskEditForm::Samples() const
{
    std::vector<std::string> Lines;
    for (int i = 0; i < FListBox->count(); ++i)
        Lines.push_back(FromQString(FListBox->item(i)->text()));
    return Lines;
}

void TMaskEditForm::SetSamples(const std::vector<std::string>& Lines)
{
    // With the signals blocked, refilling the list cannot reach FInputMask, so loading a file
    // keeps the mask already entered.
    const QSignalBlocker Blocker(FListBox);
    FListBox->clear();
    for (const std::string& Line : Lines)
        FListBox->addItem(ToQString(Line));
    FListBox->setCurrentRow(-1);
}

void TMaskEditForm::InputMaskChange()
{
    const std::string Mask = FromQString(FInputMask->text());
    // The test text was typed under the previous mask, so it is cleared before the new one is set.
    FTestEdit->SetText({});
    FTestEdit->SetEditMask(Mask);
    const int Row = FListBox->currentRow();
    // A mask that differs from the chosen sample's drops the choice, even if only a field changed,
    // as from "!90:00;1;_" to "!90:00;0;_". With the row back at -1, a click on the same sample
    // counts as a change and applies it again.
    if (Row >= 0 && MaskSampleMask(FromQString(FListBox->item(Row)->text())) != Mask) {
        const QSignalBlocker Blocker(FListBox);
        FListBox->setCurrentRow(-1);
        FListBox->clearSelection();
    }
    const TEditMask Parsed(Mask);
    // setChecked and setText below signal BlanksChange, which would rewrite the mask and add
    // fields to one the user is still typing.
    FInEditChange = true;
    FSaveMaskCheck->setChecked(Parsed.SaveLiterals());
    QString Blank;
    Blank.append(QChar::fromUcs4(Parsed.BlankChar()));
    if (FBlanks->text() != Blank) {
        FBlanks->setText(Blank);
        // The user typing a new blank replaces the one put back.
        if (FBlanks->hasFocus())
            FBlanks->selectAll();
    }
    FInEditChange = false;
}

// Rebuilds the mask from its characters and the two controls: "!90:00;1;_" with the box cleared
// becomes "!90:00;0;_". Setting that text runs InputMaskChange in turn.
void TMaskEditForm::BlanksChange()
{
    if (FInEditChange)
        return;
    const std::string Mask = FromQString(FInputMask->text());
    // An empty mask would otherwise turn into bare fields such as ";1;_".
    if (Mask.empty())
        return;
    std::string Blank = FromQString(FBlanks->text().left(1));
    // An emptied blank box falls back to the blank character the mask has now, so the third field
    // is not left empty.
    if (Blank.empty()) {
        QString Own;
        Own.append(QChar::fromUcs4(TEditMask(Mask).BlankChar()));
        Blank = FromQString(Own);
    }
    FInputMask->setText(ToQString(MaskCharacters(Mask) + ";" +
                                  (FSaveMaskCheck->isChecked() ? "1" : "0") + ";" + Blank));
}

void TMaskEditForm::ListBoxSelect()
{
    const int Row = FListBox->currentRow();
    if (Row < 0)
        return;
    // If this changes the text, InputMaskChange runs inside the call, finds the mask equal to the
    // row's and keeps the row chosen.
    FInputMask->setText(ToQString(MaskSampleMask(FromQString(FListBox->item(Row)->text()))));
}

void TMaskEditForm::MasksClick()
{
    TFileDialogRequest Request;
    Request.Title = SOpenTitle;
    Request.Filter = SOpenFilter;
    Request.DefaultExt = "dem";
    Request.InitialDir = FSamplesFolder;
    Request.FileMustExist = true;
    std::vector<std::string> Names;
    if (!ExecFileDialog(Request, Names) || Names.empty())
        return;
    QFile File(ToQString(Names.front()));
    if (!File.exists())
        return;
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(FromQString(File.errorString()));
    const QByteArray Bytes = File.readAll();
    // The list is replaced only after the whole file has been read and checked; a throw leaves the
    // old samples standing.
    SetSamples(ReadMaskSamples(std::string(Bytes.constData(), std::size_t(Bytes.size()))));
}

// Cancel throws EAbort instead of returning, so the code after a call runs only on OK. Result is
// written last, after Value has been read, so both may refer to the same string.
void EditInputMask(const std::string& Value, std::string& Result)
{
    TMaskEditForm Form(QApplication::activeWindow());
    Form.InputMask().setText(ToQString(Value));
    Form.SetSamplesFolder(FromQString(QCoreApplication::applicationDirPath()));
    if (DialogService().ExecDialog(Form) != mrOk)
        throw EAbort();
    Result = FromQString(Form.InputMask().text());
}

} // namespace ovl
