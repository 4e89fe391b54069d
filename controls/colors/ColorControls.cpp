/*
 * Keeps one colour and shows it on one of six pages, which are built on four stacked host panels
 * with one host shown at a time. A change the user makes in a part of a page arrives through the
 * handlers set in WireChildren, goes to SetColorValue and from there to the owner's OnChange.
 * FUpdating is shared by both directions: while it is set, a colour is already on its way through
 * the parts and no second refresh starts. The palette page works the other way round, as its
 * marked cell and the scale in the combo box decide the colour. The widgets are made first and
 * wired last, so that setting them up reports nothing.
 */
#include "controls/colors/ColorControls.h"

#include "base/gui/ComboEdit.h"
#include "controls/colors/QColorOf.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

constexpr const char* SPalette = "Палитра:";
constexpr int PaletteCubeScale = 1;
constexpr int GreyScale = 4;
// The cube scale ends within a row: 215 = 13 * 16 + 7, so its last cell is column 7 of row 13.
constexpr int LastCubeCell = 215;

// The last row that has a cell in column col. On the cube scale columns 0 to 7 reach row 13 and
// columns 8 to 15 end at row 12; the other scales fill all 16 rows.
int LastRow(int scale, int col)
{
    if (scale != PaletteCubeScale)
        return 15;
    return col < 8 ? 13 : 12;
}

// Draws a scale's name and its preview strip in each item of the scale list.
class TScaleItemDelegate : public QStyledItemDelegate {
public:
    TScaleItemDelegate(TColorControls* owner, QObject* parent)
        : QStyledItemDelegate(parent), FOwner(owner)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        const QString name = index.data().toString();
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect;
        const int textWidth = option.fontMetrics.horizontalAdvance(name);
        p->drawText(r.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        // The 16 pixels are 3 before the name, 8 between name and strip and 5 after the strip. A
        // long name in a narrow list leaves no room, and the strip is then left out.
        const int stripWidth = r.width() - textWidth - 16;
        const int stripHeight = r.height() - 6;
        if (stripWidth > 0 && stripHeight > 0)
            p->drawImage(r.left() + 3 + textWidth + 8, r.top() + 3,
                         FOwner->ScaleStrip(index.row(), stripWidth, stripHeight));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 15};
    }

private:
    TColorControls* FOwner;
};

} // namespace

// --- TPaletteGrid ---

TPaletteGrid::TPaletteGrid(TColorControls* owner, QWidget* parent) : QWidget(parent), FOwner(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    // PaintGrid fills the whole widget before it draws cells, which is what this attribute
    // requires; a paint that left pixels out would show stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TPaletteGrid::CellRect(int col, int row) const
{
    // Cells repeat every width + 1 pixels, the extra pixel being the grid line. With a width of
    // 17, column 2 starts at 36 and ends at 52, and pixel 53 is the line.
    return {col * (DefaultColWidth + 1), row * (DefaultRowHeight + 1), DefaultColWidth,
            DefaultRowHeight};
}

bool TPaletteGrid::CellAt(QPoint pt, int& col, int& row) const
{
    // Integer division rounds towards zero, so without this test a point at -5 would count as
    // column 0.
    if (pt.x() < 0 || pt.y() < 0)
        return false;
    // A point on a grid line belongs to the cell to its left or above it. Past the last cell col
    // and row are still written, so callers must look at the result first.
    col = pt.x() / (DefaultColWidth + 1);
    row = pt.y() / (DefaultRowHeight + 1);
    return col < 16 && row < 16;
}

void TPaletteGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FOwner->PaintGrid(p);
}

void TPaletteGrid::keyPressEvent(QKeyEvent* e)
{
    // Keys that PaletteKey does not know go to the base class, which lets the parent have them.
    if (FOwner->PaletteKey(e->key()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void TPaletteGrid::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    int col = 0, row = 0;
    if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint(), col, row))
        FOwner->SelectCell(col, row);
}

void TPaletteGrid::mouseMoveEvent(QMouseEvent* e)
{
    int col = 0, row = 0;
    // A drag that leaves the cells keeps the last selection. Moves within one cell report nothing
    // new, because SetColorValue returns at once for an equal colour.
    if ((e->buttons() & Qt::LeftButton) && CellAt(e->position().toPoint(), col, row))
        FOwner->SelectCell(col, row);
}

// --- TColorControls ---

TColorControls::TColorControls(QWidget* parent) : TCustomBufferedPanel(parent)
{
    resize(300, 266);
    auto makeHost = [this](bool visible) {
        auto* host = new TBufferedPanel(this);
        host->setGeometry(rect());
        host->setVisible(visible);
        return host;
    };
    FBufferedPanel1 = makeHost(true);
    FBufferedPanel2 = makeHost(false);
    FBufferedPanel3 = makeHost(false);
    FBufferedPanel4 = makeHost(false);

    FDrawGrid = new TPaletteGrid(this, FBufferedPanel4);
    FDrawGrid->setGeometry(4, 32, 291, 227);
    FPaletteLabel = new QLabel(QString::fromUtf8(SPalette), FBufferedPanel4);
    FPaletteLabel->move(4, 5);
    FPaletteLabel->adjustSize();
    FComboBox = new TComboEdit(FBufferedPanel4);
    FComboBox->SetStyle(csOwnerDrawFixed);
    FComboBox->SetDroppedWidth(350);
    FComboBox->setItemDelegate(new TScaleItemDelegate(this, FComboBox));
    const int comboLeft = FPaletteLabel->geometry().right() + 5;
    FComboBox->setGeometry(comboLeft, 2, 292 - comboLeft, 21);
    for (int i = 0; i < ColorScaleCount; ++i)
        FComboBox->addItem(QString::fromStdString(GetColorScaleName(i)));
    // The list is filled and set before WireChildren connects the combo box, so the first
    // selection does not reach SetScale, which would replace the initial white by the colour of a
    // cell.
    FComboBox->setCurrentIndex(0);

    FColorCube = new TColorCube(FBufferedPanel3);
    FColorMultiplier2 = new TColorMultiplier(FBufferedPanel3);
    FColorCircle1 = new TColorCircle(FBufferedPanel1);
    FColorMultiplier1 = new TColorMultiplier(FBufferedPanel1);
    FColorCircle2 = new TColorCircle(FBufferedPanel2);
    FColorBar = new TColorBar(FBufferedPanel2);

    FColorCircle1->SetWithControl(true);
    FColorCircle2->SetWithControl(true);
    FColorMultiplier2->setGeometry(272, 2, 26, 266);
    FColorMultiplier2->SetValue(1);
    FColorMultiplier2->SetMultiColor(clWhite);
    FColorCube->setGeometry(2, 2, 270, 266);
    FColorCube->SetDecremental(false);
    FColorCube->SetColorMultiplier(FColorMultiplier2);
    FColorBar->setGeometry(2, 2, 270, 266);
    FColorCircle2->SetColorCircleType(ccVerticalBar);
    FColorCircle2->setGeometry(272, 2, 26, 268);
    FColorMultiplier1->setGeometry(272, 2, 26, 26);
    FColorMultiplier1->SetMultiColor(clWhite);
    FColorCircle1->SetColorCircleType(ccHorizontalBar);
    FColorCircle1->SetDecLightness(true);
    FColorCircle1->SetColorMultiplier(FColorMultiplier1);
    FColorCircle1->setGeometry(2, 2, 266, 266);
    // The parts get their handlers only after the setters above have run, so none of those calls
    // can end in SetColorValue.
    WireChildren();

    // The page is already ctHSBHue, so passing that value would return early and leave the first
    // host visible. 255 gets past the comparison and shows the host that belongs to the page.
    SetColorControlType(255);
    UpdateLayout();
    // The handlers of the hue strip and the square do not store a colour while this flag is set,
    // so the refresh cannot replace the initial colour by a rounded one.
    FUpdating = true;
    RefreshPage();
    FUpdating = false;
}

TColorControls::~TColorControls() = default;

// Connects each part's change to SetColorValue and to the part beside it on its page. Setting a
// partner may make it report in turn; FUpdating, the Updating flag of the cube's bar and the
// equality test in SetColorValue keep such echoes from running in circles.
void TColorControls::WireChildren()
{
    FColorCircle1->OnChange = [this](QObject*) {
        FColorMultiplier1->SetMultiColor(FColorCircle1->Value());
        SetColorValue(FColorCircle1->Value());
    };
    // The bar changes the colour the circle stands for, so the circle updates its colour first and
    // its value is read after that.
    FColorMultiplier1->OnChange = [this](QObject*) {
        FColorCircle1->NeedRepaint();
        FColorCircle1->UpdateColor();
        SetColorValue(FColorCircle1->Value());
    };
    FColorBar->OnChange = [this](QObject*) {
        // The old flag is put back at the end, so a nested call does not clear it for the outer
        // one. Setting it also keeps SetColorValue from refreshing the page and moving the part
        // the user is dragging.
        const bool was = std::exchange(FUpdating, true);
        // A colour being pushed in stays as given: the square's rounding would change it.
        if (!was)
            SetColorValue(SetColorSaturationBrightness(
                FColorCircle2->Value(), FColorBar->Saturation(), FColorBar->Brightness()));
        FUpdating = was;
    };
    FColorCircle2->OnChange = [this](QObject*) {
        const bool was = std::exchange(FUpdating, true);
        // The square has to show the new hue before its saturation and brightness are read. If
        // this makes the square report a change, its handler finds FUpdating set and stores
        // nothing.
        FColorBar->SetValue(FColorCircle2->Value());
        // A colour being pushed in stays as given: the square's rounding would change it.
        if (!was)
            SetColorValue(SetColorSaturationBrightness(
                FColorCircle2->Value(), FColorBar->Saturation(), FColorBar->Brightness()));
        FUpdating = was;
    };
    FColorCube->OnChange = [this](QObject*) {
        // With the flag set the bar's own handler returns at once; otherwise it would call
        // ReSetValue on the cube that has just reported its value.
        FColorMultiplier2->SetUpdating(true);
        FColorMultiplier2->SetMultiColor(FColorCube->Value());
        FColorMultiplier2->SetUpdating(false);
        SetColorValue(FColorCube->Value());
    };
    FColorMultiplier2->OnChange = [this](QObject*) {
        if (FColorMultiplier2->Updating())
            return;
        FColorCube->ReSetValue();
        SetColorValue(FColorCube->Value());
    };
    connect(FComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box without a current item reports -1, which is no scale.
        if (index >= 0)
            SetScale(index);
    });
}

// The single entry for a new colour. An equal value ends here, which also stops the echoes from
// the parts. A nested call, made while FUpdating is set, still stores and reports its colour but
// starts no further refresh.
void TColorControls::SetColorValue(TColor value)
{
    if (value == FColorValue)
        return;
    FColorValue = value;
    if (!FUpdating) {
        FUpdating = true;
        RefreshPage();
        FUpdating = false;
    }
    if (OnChange)
        OnChange(this);
}

// Brings only the current page up to date; the others get the colour when SetColorControlType
// shows them. On the palette page this is just a repaint, and the marked cell does not move to
// match the colour.
void TColorControls::RefreshPage()
{
    switch (FColorControlType) {
    case ctHSBHue:
        FBufferedPanel2->update();
        FColorBar->SetSV(FColorValue);
        FColorCircle2->SetValue(FColorValue);
        break;
    case ctHSBBrightness:
    case ctHSBWheel:
        FBufferedPanel1->update();
        FColorCircle1->SetValue(FColorValue);
        break;
    case ct3DAdditive:
    case ct3DSubtractive:
        FColorCube->SetValue(FColorValue);
        FColorMultiplier2->SetMultiColor(FColorValue);
        FBufferedPanel3->update();
        break;
    case ctPalette:
        FBufferedPanel4->update();
        break;
    }
}

void TColorControls::ShowHost(QWidget* host)
{
    host->show();
    host->raise();
}

void TColorControls::SetColorControlType(int value)
{
    if (value == FColorControlType)
        return;
    // Other values are clamped, so 9 gives ctPalette and -1 gives ctHSBHue. 255 keeps the page but
    // still runs everything below; the stored type is never 255, so the comparison above cannot
    // stop it.
    if (value != 255)
        FColorControlType = TColorControlType(std::clamp(value, 0, int(ctPalette)));
    // Painting is held back until the layout is done, so that hiding four hosts and showing one
    // does not flicker.
    setUpdatesEnabled(false);
    for (QWidget* host : {FBufferedPanel1, FBufferedPanel2, FBufferedPanel3, FBufferedPanel4})
        host->hide();
    switch (FColorControlType) {
    case ctHSBHue:
        ShowHost(FBufferedPanel2);
        FColorBar->SetSV(FColorValue);
        FColorCircle2->SetValue(FColorValue);
        break;
    case ctHSBBrightness:
    case ctHSBWheel:
        ShowHost(FBufferedPanel1);
        // The rectangle and the wheel share one circle widget and its host, so the shape has to be
        // set each time either page is shown.
        FColorCircle1->SetColorCircleType(FColorControlType == ctHSBWheel ? ccCircle
                                                                          : ccHorizontalBar);
        // A refresh even for an equal colour, without passing a false colour on.
        if (FColorCircle1->Value() != FColorValue) {
            FColorCircle1->SetValue(FColorValue);
        } else {
            FColorCircle1->MoveMarkerToValue();
            FColorMultiplier1->SetMultiColor(FColorValue);
        }
        break;
    case ct3DAdditive:
    case ct3DSubtractive:
        ShowHost(FBufferedPanel3);
        FColorCube->SetDecremental(FColorControlType == ct3DSubtractive);
        FColorCube->SetValue(FColorValue);
        FColorMultiplier2->SetMultiColor(FColorValue);
        break;
    case ctPalette:
        ShowHost(FBufferedPanel4);
        // Unlike the other pages, this one does not take over the current colour: the marked cell
        // is selected and its colour becomes ColorValue. That holds for a re-apply with 255 as
        // well.
        SelectCell(FDrawGrid->FCol, FDrawGrid->FRow);
        break;
    }
    UpdateLayout();
    setUpdatesEnabled(true);
}

int TColorControls::PaletteIndex() const
{
    return FComboBox->currentIndex();
}

void TColorControls::SetPaletteIndex(int value)
{
    // A different index raises the combo box's signal and so reaches SetScale, which changes the
    // colour even while another page is shown.
    FComboBox->setCurrentIndex(std::clamp(value, 0, FComboBox->count() - 1));
}

int TColorControls::PaletteColorIndex() const
{
    return FDrawGrid->FRow * 16 + FDrawGrid->FCol;
}

// Moves the mark only and leaves ColorValue as it is. The limit depends on the scale, so the scale
// must be set first: 230 is ignored on the cube scale, while on the others it gives row 14, column
// 6.
void TColorControls::SetPaletteColorIndex(int value)
{
    value = std::max(value, 0);
    if (value > (PaletteIndex() == PaletteCubeScale ? LastCubeCell : 255))
        return;
    FDrawGrid->FRow = value / 16;
    FDrawGrid->FCol = value % 16;
    FDrawGrid->update();
}

// The cell number and its distance from 255 are the two parts of the ratio: column 3 of row 2 is
// cell 35, which gives 35 to 220.
TColor TColorControls::CellColor(int col, int row, int scale)
{
    const int cell = col + 16 * row;
    return GetScaleColorByRatio(cell, 255 - cell, scale);
}

bool TColorControls::CellExists(int col, int row, int scale)
{
    return col >= 0 && col < 16 && row >= 0 && row < 16 &&
           (scale != PaletteCubeScale || row * 16 + col <= LastCubeCell);
}

// A cell the scale does not have is ignored, so the mark and the colour stay together.
void TColorControls::SelectCell(int col, int row)
{
    if (!CellExists(col, row, PaletteIndex()))
        return;
    FDrawGrid->FCol = col;
    FDrawGrid->FRow = row;
    FDrawGrid->update();
    SetColorValue(CellColor(col, row, PaletteIndex()));
}

// Runs twice for a new scale: the first call only sets the combo box, whose signal calls back with
// the index now equal, and that second call does the work.
void TColorControls::SetScale(int scale)
{
    if (FComboBox->currentIndex() != scale) {
        FComboBox->setCurrentIndex(scale); // comes back here through the signal
        return;
    }
    // The mark keeps its column and moves up to the last row there. Cell 250, column 10 of row 15,
    // becomes cell 202 in row 12.
    if (scale == PaletteCubeScale && PaletteColorIndex() > LastCubeCell)
        FDrawGrid->FRow = LastRow(scale, FDrawGrid->FCol);
    FDrawGrid->update();
    SetColorValue(CellColor(FDrawGrid->FCol, FDrawGrid->FRow, scale));
}

// Treats the scales as one long run of cells, so that leaving one scale at its end enters the
// next. A known key returns true even where it can move no further, so it is not passed on to the
// parent.
bool TColorControls::PaletteKey(int key)
{
    const int scale = PaletteIndex();
    const int last = FComboBox->count() - 1;
    const int col = FDrawGrid->FCol;
    const int row = FDrawGrid->FRow;
    // The mark moves before the scale, because SetScale takes the colour from the marked cell; the
    // other order would first report a colour from the old position.
    auto moveTo = [this](int newScale, int newCol, int newRow) {
        FDrawGrid->FCol = newCol;
        FDrawGrid->FRow = newRow;
        SetScale(newScale);
    };
    switch (key) {
    case Qt::Key_PageUp:
        if (scale > 0)
            SetScale(scale - 1);
        return true;
    case Qt::Key_PageDown:
        if (scale < last)
            SetScale(scale + 1);
        return true;
    case Qt::Key_Left:
        // From column 0 the mark goes to the end of the row above, and from cell 0 to the last
        // cell of the previous scale, which on the cube scale is column 7 of row 13.
        if (col > 0)
            SelectCell(col - 1, row);
        else if (row > 0)
            SelectCell(15, row - 1);
        else if (scale > 0)
            scale - 1 == PaletteCubeScale ? moveTo(scale - 1, 7, 13) : moveTo(scale - 1, 15, 15);
        return true;
    case Qt::Key_Up:
        if (row > 0)
            SelectCell(col, row - 1);
        else if (scale > 0)
            moveTo(scale - 1, col, LastRow(scale - 1, col));
        return true;
    case Qt::Key_Right: {
        // The cube scale ends at cell 215, in the middle of a row, so there the test is on the
        // cell number and not on the corner.
        const bool lastCell =
            scale == PaletteCubeScale ? row * 16 + col >= LastCubeCell : col == 15 && row == 15;
        if (lastCell) {
            if (scale < last)
                moveTo(scale + 1, 0, 0);
        } else if (col == 15) {
            SelectCell(0, row + 1);
        } else {
            SelectCell(col + 1, row);
        }
        return true;
    }
    case Qt::Key_Down:
        // The end of the column counts, not row 15: on the cube scale, column 10 goes from row 12
        // to row 0 of the next scale.
        if (row >= LastRow(scale, col)) {
            if (scale < last)
                moveTo(scale + 1, col, 0);
        } else {
            SelectCell(col, row + 1);
        }
        return true;
    default:
        return false;
    }
}

void TColorControls::PaintGrid(QPainter& p)
{
    // This background also forms the grid lines and the empty places after the last cube cell.
    p.fillRect(FDrawGrid->rect(), palette().color(QPalette::Window));
    const int scale = PaletteIndex();
    if (scale < 0)
        return;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            if (!CellExists(col, row, scale))
                continue;
            const QRect cell = FDrawGrid->CellRect(col, row);
            const QColor color = QColorOf(CellColor(col, row, scale));
            if (col == FDrawGrid->FCol && row == FDrawGrid->FRow) {
                p.setPen(Qt::black);
                p.setBrush(color);
                // The outline of drawRect reaches one pixel beyond the rectangle's size. In a cell
                // 17 wide the rectangle is 10 wide and covers 11 pixels, which leaves 3 on each
                // side.
                p.drawRect(cell.adjusted(3, 3, -4, -4));
            } else {
                p.fillRect(cell, color);
            }
        }
}

// Holds one image per scale, and a request for another size replaces it, so the returned reference
// shows the requested size only until then. The scale must be a valid index, as at() throws
// otherwise.
const QImage& TColorControls::ScaleStrip(int scale, int width, int height)
{
    QImage& strip = FBitmap.at(size_t(scale));
    if (strip.width() == width && strip.height() == height)
        return strip;
    strip = QImage(width, height, QImage::Format_RGB32);
    QPainter p(&strip);
    for (int x = 0; x < width; ++x) {
        QColor color;
        if (scale == GreyScale) {
            // Runs from white at the left towards black: with a width of 100, x = 50 gives level
            // 127 and x = 99 gives 3.
            const int level = 255 - int(std::nearbyint(255.0 * x / width));
            color = QColor(level, level, level);
        } else if (scale == PaletteCubeScale) {
            // x stays below width, so the index stays below 216: x = 99 of 100 gives 213.
            color = QColorOf(GetPaletteCubeColor(int(std::floor(216.0 * x / width))));
        } else {
            color = QColorOf(GetScaleColorByRatio(x, width - x, scale));
        }
        p.fillRect(x, 0, 1, height, color);
    }
    return strip;
}

void TColorControls::resizeEvent(QResizeEvent* e)
{
    TCustomBufferedPanel::resizeEvent(e);
    for (QWidget* host : {FBufferedPanel1, FBufferedPanel2, FBufferedPanel3, FBufferedPanel4})
        host->setGeometry(rect());
    UpdateLayout();
}

void TColorControls::UpdateLayout()
{
    // A resize that comes before the parts exist has nothing to place.
    if (!FColorCircle2)
        return;
    FSizeUpdated = true;
    const int W = width();
    const int H = height();
    const int top = FColorCircle1->y();
    int circleWidth = int(W * 266.0 / 300);
    const int circleHeight = H - top - 2;
    int barWidth = int(W * 26.0 / 300);
    int barLeft = int(W * 272.0 / 300);
    // Happens below a width of 162. At 150 the bar would be 13 wide, so it becomes 14 wide at 134,
    // and the circle takes 132 from x = 2 and ends just before it.
    if (barWidth < 14) {
        barWidth = 14;
        barLeft = W - 16;
        circleWidth = W - FColorCircle1->x() - 16;
    }
    // The pages share these two rectangles. They start from positions that the layout itself does
    // not change, so repeated calls give the same result.
    const QRect circle(FColorCircle1->x(), top, circleWidth, circleHeight);
    const QRect bar(barLeft, FColorMultiplier1->y(), barWidth, circleHeight);
    FColorCircle1->setGeometry(circle);
    FColorMultiplier1->setGeometry(bar);
    FColorBar->setGeometry(circle);
    FColorCube->setGeometry(circle);
    FColorCircle2->setGeometry(bar);
    FColorMultiplier2->setGeometry(bar);

    const int gridTop = FDrawGrid->y();
    const int gridHeight = circle.y() + circle.height() - gridTop;
    // Sixteen rows need fifteen lines between them, hence the + 1. A grid height of 232 gives 233
    // / 16 = 14 and so rows of 13. The minimum of 1 matters to CellAt: a height of 10 would
    // otherwise give -1, and CellAt would divide by zero.
    const int rowHeight = std::max(1, (gridHeight + 1) / 16 - 1);
    const int gridWidth = int(W * 0.97);
    const int colWidth = std::max(1, (gridWidth + 1) / 16 - 1);
    FDrawGrid->DefaultRowHeight = rowHeight;
    FDrawGrid->DefaultColWidth = colWidth;
    // The grid's height is cut to whole rows, 14 * 16 - 1 = 223 for rows of 13.
    FDrawGrid->setGeometry(FDrawGrid->x(), gridTop, gridWidth, (rowHeight + 1) * 16 - 1);
    FComboBox->setGeometry(FComboBox->x(), FComboBox->y(),
                           std::max(10, FDrawGrid->x() + gridWidth - FComboBox->x()),
                           FComboBox->height());
}

} // namespace ovl
