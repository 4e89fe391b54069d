/*
 * Runs a modal colour dialog and keeps its settings between runs. The form holds no new colour of
 * its own: it reads it from the colour chooser, and SetNewColor spreads a change from the chooser,
 * the channel edits or the code edit to the others. Three flags tell these sources apart, so that
 * the edit being typed in is not rewritten. The dialog component creates the form for the length
 * of one Execute, loads its stored settings into it and reads them back when the user accepts.
 * While the form is open, the component's setters act on it directly.
 */
#include "controls/colors/ColorDialog.h"

#include "controls/colors/QColorOf.h"
#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QConicalGradient>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <cctype>

namespace ovl {

namespace {

constexpr const char* SOk = "OK";
constexpr const char* SCancel = "Отмена";
constexpr const char* SApply = "Применить";
constexpr const char* SColorGroup = "Цвет";
constexpr const char* SOld = "Старый:";
constexpr const char* SNew = "Новый:";
constexpr const char* SChannels = "Каналы";
constexpr const char* SChannelNames[] = {"Красный:", "Зеленый:", "Синий:", "Код #:"};

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

std::string UpperCase(std::string text)
{
    // The cast matters, as toupper is undefined for negative char values.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The icon of each page: a small picture of what the page shows.
QIcon PageIcon(int page)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, 14, 14);
    auto hues = [](QGradient& g) {
        // Seven stops 60 degrees apart close the circle; the remainder turns the last one, 360,
        // into 0, so that it is red again and stays a valid hue.
        for (int h = 0; h <= 6; ++h)
            g.setColorAt(h / 6.0, QColor::fromHsv((h * 60) % 360, 255, 255));
    };
    switch (page) {
    case cdpHSBHue: {
        QLinearGradient g(0, 1, 0, 15);
        hues(g);
        p.fillRect(box, g);
        break;
    }
    case cdpHSBBrightness: {
        QLinearGradient g(1, 0, 15, 0);
        hues(g);
        p.fillRect(box, g);
        QLinearGradient fade(0, 1, 0, 15);
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(1, Qt::white);
        p.fillRect(box, fade);
        break;
    }
    case cdpHSBWheel: {
        QConicalGradient g(8, 8, 0);
        hues(g);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(box);
        break;
    }
    case cdpRGB3DAdditive:
    case cdpCMY3DSubtractive: {
        const bool cmy = page == cdpCMY3DSubtractive;
        // Three four-sided faces that meet in the centre give the outline of a cube seen from a
        // corner.
        const QPointF c(8, 8), up(8, 1), ul(2, 4.5), ur(14, 4.5), dl(2, 11.5), dr(14, 11.5),
            down(8, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(cmy ? Qt::cyan : Qt::red);
        p.drawPolygon(QPolygonF({c, ul, up, ur}));
        p.setBrush(cmy ? Qt::magenta : Qt::green);
        p.drawPolygon(QPolygonF({c, ul, dl, down}));
        p.setBrush(cmy ? Qt::yellow : Qt::blue);
        p.drawPolygon(QPolygonF({c, down, dr, ur}));
        break;
    }
    default:
        // Takes every fourth cell in both directions of scale 0, so sixteen squares stand for the
        // 256 cells.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(QRectF(1 + x * 3.5, 1 + y * 3.5, 3, 3),
                           QColorOf(TColorControls::CellColor(x * 4, y * 4, 0)));
        break;
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// --- TColorSelectDlg ---

TColorSelectDlg::TColorSelectDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Q(SColorDialogTitle));
    // The parts are placed at fixed coordinates, so the size must not change.
    setFixedSize(441, 341);
    // The layout is measured for a small sans face of 11 pixels.
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPixelSize(11);
    setFont(face);

    TabControl = new QWidget(this);
    TabControl->setGeometry(8, 8, 310, 297);
    TabBar = new QTabBar(TabControl);
    TabBar->setExpanding(false);
    TabBar->setIconSize(QSize(16, 16));
    // The tabs follow the order of the pages, so a tab's index is its page number; SelectPage,
    // TabChanged and Execute rely on this. They are added before currentChanged is connected, when
    // the chooser does not exist yet.
    for (int page = cdpHSBHue; page <= cdpPalettes; ++page)
        TabBar->addTab(PageIcon(page), QString());
    TabBar->setGeometry(0, 0, 310, 24);
    auto* frame = new QGroupBox(TabControl);
    frame->setGeometry(0, 22, 310, 275);
    ColorControls = new TColorControls(TabControl);
    ColorControls->setGeometry(4, 25, 300, 266);

    OKBtn = new QPushButton(Q(SOk), this);
    OKBtn->setGeometry(201, 311, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q(SCancel), this);
    CancelBtn->setGeometry(281, 311, 75, 25);
    ApplyButton = new QPushButton(Q(SApply), this);
    ApplyButton->setGeometry(361, 311, 75, 25);
    // An auto-default button becomes the default one when it gets the focus; with this off, OK
    // keeps that role.
    for (QPushButton* b : {OKBtn, CancelBtn, ApplyButton})
        b->setAutoDefault(false);
    OKBtn->setDefault(true);

    GroupBox1 = new QGroupBox(Q(SColorGroup), this);
    GroupBox1->setGeometry(324, 24, 110, 75);
    (new QLabel(Q(SOld), GroupBox1))->move(8, 23);
    (new QLabel(Q(SNew), GroupBox1))->move(8, 47);
    auto* samplePanel = new TBufferedPanel(GroupBox1);
    samplePanel->setGeometry(51, 16, 51, 49);
    ColorPaintBox = new TNoEraseBKPaintBox(samplePanel);
    ColorPaintBox->setGeometry(samplePanel->rect());
    ColorPaintBox->OnPaint = [this](TNoEraseBKPaintBox*) { PaintSample(); };

    GroupBox2 = new QGroupBox(Q(SChannels), this);
    GroupBox2->setGeometry(324, 102, 110, 123);
    for (int i = 0; i < 4; ++i)
        (new QLabel(Q(SChannelNames[i]), GroupBox2))->move(8, 25 + 24 * i);
    TIntegerEdit** edits[] = {&IntegerEdit1, &IntegerEdit2, &IntegerEdit3};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TIntegerEdit(GroupBox2);
        edit->setGeometry(61, 21 + 24 * i, 41, 21);
        edit->SetMaxValue(255);
        edit->SetArrowsWidth(15);
        edit->SetOnChange([this](TCustomComplexEdit*) { ChannelChanged(); });
        *edits[i] = edit;
    }
    TextEdit = new TTextEdit(GroupBox2);
    TextEdit->setGeometry(49, 93, 51, 21);
    TextEdit->setMaxLength(6);
    TextEdit->SetText("000000");
    TextEdit->SetOnCharValidate([](TCustomComplexEdit*, char32_t key, bool& valid) {
        // The range test comes first because isxdigit accepts only values that fit an unsigned
        // char. CodeChanged decodes the text without checks and depends on this filter.
        valid = key < 128 && std::isxdigit(int(key));
    });
    TextEdit->SetOnChange([this](TCustomComplexEdit*) { CodeChanged(); });

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(TabBar, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    ColorControls->OnChange = [this](QObject*) { SetNewColor(ColorControls->ColorValue()); };
    // The chooser reports only changes, so the edits have to be filled with its starting colour
    // here.
    SetNewColor(ColorControls->ColorValue());
}

TColorSelectDlg::~TColorSelectDlg() = default;

TColor TColorSelectDlg::NewColor() const
{
    return ColorControls->ColorValue();
}

// Passes a colour to the chooser, the sample and the edits. If the colour is new, the chooser's
// OnChange calls this method again before SetColorValue returns; that inner run brings an equal
// colour, so it goes no deeper.
void TColorSelectDlg::SetNewColor(TColor value)
{
    FBusy = true;
    ColorControls->SetColorValue(value);
    ColorPaintBox->update();
    // While a channel is being edited none of the edits are written, since ChannelChanged has set
    // the code itself.
    if (!FChannelEditing) {
        TIntegerEdit* edits[] = {IntegerEdit1, IntegerEdit2, IntegerEdit3};
        for (int i = 0; i < 3; ++i) {
            edits[i]->SetMaxValue(255);
            // Red is the lowest byte of a TColor, so 0x336699 gives 153, 102 and 51.
            edits[i]->SetValue((value >> (8 * i)) & 0xFF);
        }
        // The code has red first, so the bytes are swapped: 0x336699 is shown as 996633. A code
        // being typed is left alone, or a first F would at once become 00000F.
        if (!FCodeTyping)
            TextEdit->SetText(
                UpperCase(Format("%.6x", int(SwapRedBlue(uint32_t(value)) & 0xFFFFFF))));
    }
    FBusy = false;
}

// Keeps the visible buttons at the right edge, in steps of 80 pixels. The early return is needed
// because the moves start from the current positions, and hiding twice would shift OK twice.
void TColorSelectDlg::SetApplyVisible(bool visible)
{
    // isVisibleTo also gives the right answer while the dialog itself is not yet shown.
    if (ApplyButton->isVisibleTo(this) == visible)
        return;
    ApplyButton->setVisible(visible);
    if (visible) {
        const int ok = OKBtn->x();
        CancelBtn->move(ok, CancelBtn->y());
        // With OK at 281 and Apply at 361 this gives 2 * 281 - 361 = 201, one step to the left of
        // Cancel's new place.
        OKBtn->move(2 * ok - ApplyButton->x(), OKBtn->y());
    } else {
        OKBtn->move(CancelBtn->x(), OKBtn->y());
        CancelBtn->move(ApplyButton->x(), CancelBtn->y());
    }
}

// The tab bar sends no signal when the index stays the same, so the page is then applied by a
// direct call.
void TColorSelectDlg::SelectPage(int index)
{
    if (TabBar->currentIndex() != index)
        TabBar->setCurrentIndex(index); // reaches TabChanged
    else
        TabChanged(index);
}

void TColorSelectDlg::TabChanged(int index)
{
    // The tab index is used unchanged as a TColorControlType, so both have to keep the same order.
    ColorControls->SetColorControlType(index);
    // On the palette page the colour comes from the cells, so the edits only display it.
    const bool palette = index == cdpPalettes;
    for (TCustomComplexEdit* edit : std::initializer_list<TCustomComplexEdit*>{
             IntegerEdit1, IntegerEdit2, IntegerEdit3, TextEdit})
        edit->SetReadOnly(palette);
}

void TColorSelectDlg::ChannelChanged()
{
    if (FBusy)
        return;
    // Set before the code is written: should that write reach CodeChanged, its SetNewColor leaves
    // the channel edits alone.
    FChannelEditing = true;
    const int red = IntegerEdit1->Value() & 0xFF;
    const int green = IntegerEdit2->Value() & 0xFF;
    const int blue = IntegerEdit3->Value() & 0xFF;
    // The code and the colour differ in byte order: channels 18, 52 and 86 give the code 123456
    // and the colour 0x563412.
    TextEdit->SetText(UpperCase(Format("%x", red * 65536 + green * 256 + blue)));
    SetNewColor(red + green * 256 + blue * 65536);
    ColorPaintBox->update();
    FChannelEditing = false;
}

void TColorSelectDlg::CodeChanged()
{
    const std::string text = UpperCase(TextEdit->Text());
    // The text is written back only if it differs, so a change reported by this write finds
    // nothing left to convert. The cursor is put back, which allows typing in the middle of the
    // code.
    if (text != TextEdit->Text()) {
        const int cursor = TextEdit->cursorPosition();
        TextEdit->SetText(text);
        TextEdit->setCursorPosition(cursor);
    }
    uint32_t value = 0;
    // Needs upper-case hexadecimal digits: A is 65 and gives 10, F gives 15. A short code counts
    // from the right, so FF is 255 and means full blue; with no digits the result is 0, black.
    for (char c : text)
        value = value * 16 + uint32_t(c > '9' ? c - 55 : c - '0');
    FCodeTyping = true;
    SetNewColor(TColor(SwapRedBlue(value & 0xFFFFFF)));
    FCodeTyping = false;
}

// The new colour becomes the old one, which is also what Execute returns to on Cancel, so an
// applied colour outlives a later Cancel.
void TColorSelectDlg::ApplyButtonClick()
{
    FOldColor = NewColor();
    ColorPaintBox->update();
    if (FExColorDialog && FExColorDialog->OnApply)
        FExColorDialog->OnApply(FExColorDialog);
}

void TColorSelectDlg::PaintSample()
{
    QPainter p(ColorPaintBox);
    const QRect box = ColorPaintBox->rect();
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(palette().color(QPalette::Window));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const QRect r = box.adjusted(1, 1, -1, -1);
    const int bottom = r.y() + r.height();
    // In the sample of 49 rows the frame takes the first and the last. Here bottom is 48 and m is
    // 25, so the old colour fills rows 1 to 24 and the new one rows 25 to 47.
    const int m = bottom / 2 + 1;
    p.fillRect(QRect(r.x(), r.y(), r.width(), m - r.y()), QColorOf(FOldColor));
    p.fillRect(QRect(r.x(), m, r.width(), bottom - m), QColorOf(NewColor()));
}

void TColorSelectDlg::keyPressEvent(QKeyEvent* e)
{
    // Enter in the code edit finishes the code, not the dialog.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == TextEdit) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TColorSelectDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The focus starts on the tabs and not in an edit, so the arrow keys switch pages at first.
    TabBar->setFocus(Qt::OtherFocusReason);
}

// --- TExColorDialog ---

TExColorDialog::TExColorDialog() = default;

TExColorDialog::~TExColorDialog() = default;

// While the form is open this is the colour being chosen, even if it is not accepted yet;
// otherwise it is the stored one.
TColor TExColorDialog::Color() const
{
    return FColorSelectDlg ? FColorSelectDlg->NewColor() : FColor;
}

void TExColorDialog::SetColor(TColor value)
{
    if (FColorSelectDlg) {
        // The chooser ignores a colour equal to its own. Passing a neighbouring value first makes
        // sure that the second call is a change and refreshes the page.
        FColorSelectDlg->SetNewColor(value + 1);
        FColorSelectDlg->SetNewColor(value);
    }
    FColor = value;
}

int32_t TExColorDialog::ARGBColor() const
{
    // Any alpha from the conversion is masked out and FAlphaValue takes the top byte.
    return int32_t((ColorToARGB(Color()) & 0x00FFFFFF) | (uint32_t(FAlphaValue) << 24));
}

void TExColorDialog::SetARGBColor(int32_t value)
{
    // 0x80112233 gives the colour 0x332211 and the alpha 0x80. The mask drops the alpha byte,
    // which must not get into the TColor.
    SetColor(TColor(SwapRedBlue(uint32_t(value)) & 0xFFFFFF));
    FAlphaValue = uint8_t(uint32_t(value) >> 24);
}

bool TExColorDialog::ApplyButtonVisible() const
{
    return FApplyButtonVisible;
}

void TExColorDialog::SetApplyButtonVisible(bool value)
{
    if (value == FApplyButtonVisible)
        return;
    FApplyButtonVisible = value;
    if (FColorSelectDlg)
        FColorSelectDlg->SetApplyVisible(value);
}

TColorDialogPages TExColorDialog::ActivePage() const
{
    return FActivePage;
}

void TExColorDialog::SetActivePage(int value)
{
    // Values out of range go to the nearest page, so 9 selects the palettes.
    const auto page = TColorDialogPages(std::clamp(value, 0, int(cdpPalettes)));
    if (page == FActivePage)
        return;
    FActivePage = page;
    if (FColorSelectDlg)
        FColorSelectDlg->SelectPage(page);
}

int TExColorDialog::PaletteIndex() const
{
    return FPaletteIndex;
}

void TExColorDialog::SetPaletteIndex(int value)
{
    FPaletteIndex = std::clamp(value, 0, ColorScaleCount - 1);
    if (FColorSelectDlg)
        FColorSelectDlg->ColorControls->SetPaletteIndex(FPaletteIndex);
}

int TExColorDialog::PaletteColorIndex() const
{
    return FPaletteColorIndex;
}

void TExColorDialog::SetPaletteColorIndex(int value)
{
    // Only the general range is checked here; on the cube scale an open form ignores values above
    // 215.
    FPaletteColorIndex = std::clamp(value, 0, 255);
    if (FColorSelectDlg)
        FColorSelectDlg->ColorControls->SetPaletteColorIndex(FPaletteColorIndex);
}

const std::string& TExColorDialog::Title() const
{
    // An open form holds the title in force, so it is copied back before a reference to the stored
    // string is returned.
    if (FColorSelectDlg)
        FTitle = FColorSelectDlg->windowTitle().toStdString();
    return FTitle;
}

void TExColorDialog::SetTitle(const std::string& value)
{
    FTitle = value;
    if (FColorSelectDlg)
        FColorSelectDlg->setWindowTitle(QString::fromStdString(value));
}

bool TExColorDialog::Execute()
{
    TColorSelectDlg form;
    FColorSelectDlg = &form;
    form.SetExColorDialog(this);
    // Clears the pointer on every way out, exceptions included. It is declared after the form and
    // so is destroyed before it, which means the pointer never refers to a dead form.
    struct TUnlink {
        TExColorDialog* Self;
        ~TUnlink() { Self->FColorSelectDlg = nullptr; }
    } unlink{this};

    form.SetOldColor(FColor);
    form.SetApplyVisible(FApplyButtonVisible);
    form.SelectPage(FActivePage);
    // The scale comes before the cell, whose limit depends on it. Both follow the page, and the
    // colour comes later, since selecting the palette page or another scale changes the colour.
    form.ColorControls->SetPaletteIndex(FPaletteIndex);
    form.ColorControls->SetPaletteColorIndex(FPaletteColorIndex);
    form.setWindowTitle(QString::fromStdString(FTitle));
    form.SetNewColor(FColor);
    form.ColorControls->SetColorControlType(255);

    if (DialogService().ExecDialog(form) == mrOk) {
        FColor = form.NewColor();
        // The form is closed by now, so isVisible would be false; isVisibleTo tells whether the
        // button would show with its form.
        FApplyButtonVisible = form.ApplyButton->isVisibleTo(&form);
        FActivePage = TColorDialogPages(form.TabBar->currentIndex());
        FPaletteIndex = form.ColorControls->PaletteIndex();
        FPaletteColorIndex = form.ColorControls->PaletteColorIndex();
        FTitle = form.windowTitle().toStdString();
        return true;
    }
    // This is the colour from the opening, or the last one applied. The page, palette and title
    // fields are not read back from the form on this path.
    FColor = form.OldColor();
    return false;
}

bool ExecuteColorDialog(TColor& color)
{
    TExColorDialog dialog;
    dialog.SetColor(color);
    // A cancelled dialog leaves the caller's colour as it was.
    if (!dialog.Execute())
        return false;
    color = dialog.Color();
    return true;
}

} // namespace ovl
