/*
 * Lets the user build an expression, calculates it and returns the accepted number. The keypad, a
 * double click in the function list and a drop from it all end in InsertIntoExpression(), which
 * edits the text at the caret. Any change goes through EditExpressionChange(), which takes back
 * the right to press OK; ButtonCalcClick() gives it again when the result is of the required kind.
 * ShowFloatCalculator() and ShowIntegerCalculator() run the form with the stored history, and
 * raise EAbort when the user does not accept.
 */
#include "databases/gui/calculator/VisualCalcForm.h"

#include "controls/DragControl.h"
#include "controls/StatusBar.h"
#include "controls/edits/TextEdit.h"
#include "databases/calculator/DatasetCalculator.h"
#include "databases/gui/calculator/CalculatorHistory.h"
#include "databases/gui/calculator/CalculatorTexts.h"
#include "databases/gui/calculator/VisualCalcFunctions.h"
#include "geometry/NumberTexts.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/ui/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

// The keypad: rows of captions, each inserting itself unless it stands for
// an operator typed with two characters.
struct TCalcKey {
    // The button's text, by which SpeedButton() also finds it; nullptr marks an empty cell.
    const char* Caption;
    const char* Insertion;
};
// Each row has six cells, the number of columns BuildKeypad() walks; a shorter row is filled up
// with empty entries.
constexpr TCalcKey CalcKeypadRows[][6] = {
    {{"7", "7"}, {"8", "8"}, {"9", "9"}, {"/", "/"}, {"div", "div"}, {"mod", "mod"}},
    {{"4", "4"}, {"5", "5"}, {"6", "6"}, {"*", "*"}, {"and", "and"}, {"xor", "xor"}},
    {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"-", "-"}, {"shl", "shl"}, {"shr", "shr"}},
    {{"0", "0"}, {".", "."}, {"^", "^"}, {"+", "+"}, {"<", "<"}, {">", ">"}},
    // The signs themselves: the symbol font that once drew them from other
    // letters is not there to rely on.
    {{"\u2260", "<>"}, {"\u2264", "<="}, {"\u2265", ">="}, {}, {}, {}},
};

// The text a list row inserts.
constexpr int CalcInsertionRole = Qt::UserRole;

} // namespace

/// The function list: a double click inserts a row, a press on a row starts
/// dragging it once the mouse has moved far enough.
class TVisualCalcForm::TFunctionList : public QTreeWidget, public TDragControl {
public:
    TFunctionList(TVisualCalcForm& Form, QWidget* parent)
        : QTreeWidget(parent), TDragControl(this), FForm(Form)
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base handler goes first, so that the pressed row is already the current one when
        // InsertFocusedRow() reads it at the drop.
        QTreeWidget::mousePressEvent(event);
        // A drag starts only from a real left press on a row; a double click passed on to this
        // handler, or a press on the empty area, starts none.
        if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton ||
            itemAt(event->position().toPoint()) == nullptr)
            return;
        BeginDrag(false);
        // The drag took the release: the view's own press ends here.
        setState(NoState);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeWidget::mouseDoubleClickEvent(event);
        // The insertion takes the current row, so a double click below the last row must be left
        // out here, or it would insert a row that was not clicked.
        if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
            FForm.InsertFocusedRow();
    }

private:
    TVisualCalcForm& FForm;
};

/// The expression: takes rows dragged from the function list, the caret
/// following the mouse.
class TVisualCalcForm::TExpressionEdit : public TTextEdit, public TDragControl {
public:
    TExpressionEdit(TVisualCalcForm& Form, QWidget* parent)
        : TTextEdit(parent), TDragControl(this), FForm(Form)
    {
    }

    void DragOver(const TDragSource& Source, int X, int Y, TDragState State, bool& Accept) override
    {
        // Only the form's own function list is accepted. The pointers are compared as
        // TDragControl, the second base of the list, whose address differs from that of the
        // widget.
        Accept = Source.Control == static_cast<TDragControl*>(FForm.FListView);
        if (!Accept || State == dsDragLeave)
            return;
        // Moves the caret under the mouse and drops the selection: InsertIntoExpression() replaces
        // selected text, and a drop should only insert.
        setFocus();
        setCursorPosition(cursorPositionAt(QPoint(X, Y)));
        deselect();
    }
    // The position is not needed, as DragOver() has already put the caret there.
    void DragDrop(const TDragSource& Source, int, int) override
    {
        if (Source.Control == static_cast<TDragControl*>(FForm.FListView))
            FForm.InsertFocusedRow();
    }

private:
    TVisualCalcForm& FForm;
};

TVisualCalcForm::TVisualCalcForm(QWidget* parent)
    : QDialog(parent), FCalculator(std::make_unique<TDatasetCalculator>())
{
    setWindowTitle(QString::fromUtf8(SVisualCalcCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);

    auto* Main = new QVBoxLayout(this);
    // Holds the dialog at the size its layout asks for; the user cannot resize it.
    Main->setSizeConstraint(QLayout::SetFixedSize);
    Main->setContentsMargins(8, 8, 8, 0);

    FLabelMain = new QLabel(QString::fromUtf8(SCalcLabelMain), this);
    Main->addWidget(FLabelMain);
    FEditExpression = new TExpressionEdit(*this, this);
    FEditExpression->setObjectName("EditExpression");
    FEditExpression->SetComboMode(true);
    FEditExpression->SetButtonShow(true);
    FEditExpression->setMinimumWidth(420);
    // The handler uses the two buttons and the status bar, which are made further down, so the
    // expression must not change before the constructor is done.
    FEditExpression->SetOnChange([this](TCustomComplexEdit*) { EditExpressionChange(); });
    FLabelMain->setBuddy(FEditExpression);
    Main->addWidget(FEditExpression);

    auto* Middle = new QHBoxLayout;
    auto* Left = new QVBoxLayout;
    auto* Keypad = new QGridLayout;
    Keypad->setSpacing(2);
    BuildKeypad(*Keypad);
    Left->addLayout(Keypad);
    FLabel2 = new QLabel(QString::fromUtf8(SCalcLabelValue), this);
    Left->addSpacing(6);
    Left->addWidget(FLabel2);
    FEditResult = new QLineEdit(this);
    FEditResult->setObjectName("EditResult");
    // Shows the result and cannot be typed into; its text is still read back when the user
    // accepts.
    FEditResult->setEnabled(false);
    Left->addWidget(FEditResult);
    Left->addStretch(1);
    Middle->addLayout(Left);

    auto* Right = new QVBoxLayout;
    FLabelUvailable = new QLabel(QString::fromUtf8(SCalcLabelAvailable), this);
    Right->addWidget(FLabelUvailable);
    FListView = new TFunctionList(*this, this);
    FListView->setObjectName("ListView");
    FListView->setColumnCount(2);
    FListView->setHeaderLabels(
        {QString::fromUtf8(SCalcColumnName), QString::fromUtf8(SCalcColumnDescription)});
    FListView->setRootIsDecorated(false);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setColumnWidth(0, 84);
    FListView->setColumnWidth(1, 170);
    FListView->setMinimumSize(280, 200);
    Right->addWidget(FListView);
    Middle->addLayout(Right, 1);
    Main->addLayout(Middle);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    FButtonCalc = new QPushButton(QString::fromUtf8(SCalcButtonCalc), this);
    FButtonOk = new QPushButton(QString::fromUtf8(SCalcButtonOk), this);
    FButtonCancel = new QPushButton(QString::fromUtf8(SCalcButtonCancel), this);
    for (QPushButton* Button : {FButtonCalc, FButtonOk, FButtonCancel}) {
        Button->setMinimumWidth(75);
        Button->setAutoDefault(false);
        Buttons->addWidget(Button);
    }
    // Disabled until a calculation succeeds. Until then the calculate button is the default, so
    // Enter calculates before it can accept.
    FButtonOk->setEnabled(false);
    FButtonCalc->setDefault(true);
    connect(FButtonCalc, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ButtonCalcClick(); }); });
    connect(FButtonOk, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ButtonOkClick(); }); });
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    Main->addLayout(Buttons);

    FStatusBar = new TExStatusBar(this);
    FStatusBar->SetSimplePanel(true);
    FStatusBar->SetSimpleText(SVisualCalcNotCalculated);
    FStatusBar->setFixedHeight(20);
    Main->addWidget(FStatusBar);

    FEditExpression->setFocus();
}

TVisualCalcForm::~TVisualCalcForm() = default;

// Defined here, as the edit's class is complete only in this file and the conversion to its base
// needs that.
TTextEdit& TVisualCalcForm::EditExpression() const
{
    return *FEditExpression;
}

QTreeWidget& TVisualCalcForm::ListView() const
{
    return *FListView;
}

void TVisualCalcForm::BuildKeypad(QGridLayout& Grid)
{
    for (int Row = 0; Row < int(std::size(CalcKeypadRows)); ++Row)
        for (int Col = 0; Col < 6; ++Col) {
            const TCalcKey& Key = CalcKeypadRows[Row][Col];
            // An empty cell makes no button but keeps its column, so the keys stay in line.
            if (Key.Caption == nullptr)
                continue;
            auto* Button = new QToolButton(this);
            Button->setText(QString::fromUtf8(Key.Caption));
            Button->setFixedSize(32, 24);
            // Without this a click would take the focus from the expression, where typing should
            // go on.
            Button->setFocusPolicy(Qt::NoFocus);
            const std::string Insertion = Key.Insertion;
            connect(Button, &QToolButton::clicked, this,
                    [this, Insertion] { InsertIntoExpression(Insertion); });
            Grid.addWidget(Button, Row, Col);
            FSpeedButtons.push_back(Button);
        }
}

// Compares the captions shown, not the inserted text: the key that inserts "<=" is found by its
// sign, and "<=" itself gives nullptr.
QToolButton* TVisualCalcForm::SpeedButton(const std::string& Caption) const
{
    const QString Text = ToQString(Caption);
    for (QToolButton* Button : FSpeedButtons)
        if (Button->text() == Text)
            return Button;
    return nullptr;
}

void TVisualCalcForm::SetHistory(std::vector<std::string> Value)
{
    // The form keeps the list and gives the same one to the drop-down, so the two agree;
    // ButtonCalcClick() does this again after adding an entry.
    FHistory = std::move(Value);
    FEditExpression->SetComboItems(FHistory);
}

// The list is filled at each showing and not in the constructor, because the calculator's dataset
// may be set or opened in between.
void TVisualCalcForm::showEvent(QShowEvent* event)
{
    FillList();
    QDialog::showEvent(event);
}

void TVisualCalcForm::FillList()
{
    FListView->clear();
    TDataSet* Dataset = FCalculator->Dataset();
    // A dataset that is set but not active counts as none: neither its fields nor the aggregates
    // are listed.
    const bool WithDataset = Dataset != nullptr && Dataset->Active();
    auto AddRow = [this](const std::string& Caption, const std::string& Description,
                         const std::string& Insertion) {
        auto* Row = new QTreeWidgetItem(FListView);
        Row->setText(0, ToQString(Caption));
        Row->setText(1, ToQString(Description));
        // The inserted text may differ from the caption, so it is stored with the row, in column
        // 0, where InsertFocusedRow() looks for it.
        Row->setData(0, CalcInsertionRole, ToQString(Insertion));
    };
    if (WithDataset)
        for (int i = 0; i < Dataset->FieldCount(); ++i) {
            const TField& Field = Dataset->Fields(i);
            AddRow(Field.FieldName(), Format(SVisualCalcFieldRow, Field.DisplayName()),
                   Field.FieldName());
        }
    const auto Functions = VisualCalcFunctions();
    // The aggregates are the first AggregateFunctionCount entries of the table and are skipped
    // without a dataset, so they must stay at its start.
    for (size_t i = WithDataset ? 0 : AggregateFunctionCount; i < Functions.size(); ++i)
        AddRow(Functions[i].Caption, Functions[i].Description, Functions[i].Insertion);
}

// A "$" in Text marks where the caret goes and is not inserted. With "x" selected, "Sin($)"
// becomes "Sin()" with an offset of 4; the caret goes between the brackets and "x" is put back
// there, giving "Sin(x)". Without a mark the caret ends behind the inserted text.
void TVisualCalcForm::InsertIntoExpression(const std::string& Text)
{
    QString Inserted = ToQString(Text);
    const qsizetype Mark = Inserted.indexOf(u'$');
    qsizetype Offset = Inserted.size();
    if (Mark >= 0) {
        Inserted.remove(Mark, 1);
        Offset = Mark;
    }
    QLineEdit& Edit = *FEditExpression;
    // Both the selected text and its start are read before insert(), which replaces the selection.
    // The start matters because the caret may be at the other end of the selection.
    const QString Replaced = Edit.selectedText();
    const int Start = Edit.hasSelectedText() ? Edit.selectionStart() : Edit.cursorPosition();
    Edit.insert(Inserted);
    Edit.setCursorPosition(Start + int(Offset));
    // Only an insertion with a bracket takes the selected text back in; an operator such as "+"
    // simply replaces it.
    if (Inserted.contains(u'(') && !Replaced.isEmpty()) {
        Edit.insert(Replaced);
    }
    Edit.deselect();
    EditExpressionChange();
}

void TVisualCalcForm::InsertFocusedRow()
{
    // With no current row nothing is inserted.
    if (QTreeWidgetItem* Row = FListView->currentItem())
        InsertIntoExpression(FromQString(Row->data(0, CalcInsertionRole).toString()));
}

// A result no longer belongs to a changed expression, so the status is cleared, Enter calculates
// again, and OK is disabled unless the form was told to keep it enabled.
void TVisualCalcForm::EditExpressionChange()
{
    SetStatus("");
    MakeDefault(*FButtonCalc);
    FButtonOk->setEnabled(FOkAllwaysEnabled);
}

void TVisualCalcForm::SetStatus(const std::string& Text)
{
    FStatusBar->SetSimpleText(Text);
}

// Sets both flags, so that exactly one of the two buttons is the default.
void TVisualCalcForm::MakeDefault(QPushButton& Button)
{
    FButtonCalc->setDefault(&Button == FButtonCalc);
    FButtonOk->setDefault(&Button == FButtonOk);
}

// Has three outcomes: an error, a result of the wrong kind, and an accepted result. Only the last
// enables OK and makes it the default, so that a second Enter accepts.
void TVisualCalcForm::ButtonCalcClick()
{
    const std::string Expression = FEditExpression->Text();
    FCalculator->SetExpression(Expression);
    FCalculator->Calculate();
    const TResultKind Kind = FCalculator->ResultKind();
    if (Kind == rkError) {
        FEditResult->setText(QString::fromUtf8(SVisualCalcError));
        SetStatus(FCalculator->ErrorMessage());
        const int Length = int(FEditExpression->QLineEdit::text().size());
        // The error position counts from 1 and the caret from 0: position 5 puts the caret at 4.
        // The clamp keeps it in the text for a position of 0 or one past the end.
        FEditExpression->setCursorPosition(std::clamp(FCalculator->ErrorPosition() - 1, 0, Length));
        FEditExpression->deselect();
    } else {
        // A whole number also serves where a real one is required, but not the reverse: a result
        // of kind rkReal is refused for reqInteger. Other required kinds take any result that is
        // not an error.
        const bool Number = Kind == rkInteger || Kind == rkReal;
        const char* Refusal = nullptr;
        if (FRequiredKind == reqInteger && Kind != rkInteger)
            Refusal = SVisualCalcMustBeInteger;
        else if (FRequiredKind == reqFloat && !Number)
            Refusal = SVisualCalcMustBeNumber;
        if (Refusal != nullptr) {
            FEditResult->setText(QString::fromUtf8(SVisualCalcError));
            SetStatus(Refusal);
        } else {
            FEditResult->setText(ToQString(FCalculator->ResultAsString()));
            SetStatus("");
            FButtonOk->setEnabled(true);
            MakeDefault(*FButtonOk);
        }
        // An expression that calculated is remembered even when its kind was refused; one with an
        // error is not.
        AddToCalculatorHistory(FHistory, Expression);
        FEditExpression->SetComboItems(FHistory);
    }
    FEditExpression->setFocus();
}

// The conversions are called for the exception they raise: OK can be enabled before any
// calculation, and a text that is not the required number must not reach accept().
void TVisualCalcForm::ButtonOkClick()
{
    const std::string Text = FromQString(FEditResult->text());
    if (FRequiredKind == reqInteger)
        StrToInt(Text);
    else if (FRequiredKind == reqFloat)
        StrToFloat(Text);
    accept();
}

namespace {

// Runs the calculator on Text with the history under RegistryKey; answers
// whether the user accepted. The history is saved however it ends.
bool RunCalculatorForm(TVisualCalcForm& Form, const std::string& Text, TRequiredKind Kind,
                       const std::string& RegistryKey)
{
    // The starting value is selected whole, so that typing replaces it and a function from the
    // keypad or list can wrap it.
    Form.EditExpression().SetText(Text);
    Form.EditExpression().selectAll();
    std::vector<std::string> History;
    LoadCalculatorHistory(RegistryKey, History);
    Form.SetHistory(std::move(History));
    Form.SetRequiredKind(Kind);
    const int Result = DialogService().ExecDialog(Form);
    // The form's list is saved after a cancel too, with what was calculated meanwhile.
    SaveCalculatorHistory(RegistryKey, Form.History());
    return Result == mrOk;
}

} // namespace

// A cancel raises EAbort and returns no number, so the caller must be ready for the exception.
double ShowFloatCalculator(double Value, const std::string& RegistryKey)
{
    TVisualCalcForm Form;
    if (!RunCalculatorForm(Form, FloatToStrNoZeros(10, Value), reqFloat, RegistryKey))
        throw EAbort();
    // The number shown is the one the user saw and accepted.
    const std::string Shown = FromQString(Form.EditResult().text());
    // The shown text is parsed by the kind of the last result: "2.5" as a real, "7" as an integer.
    // A text that does not parse gives 0.
    if (Form.Calculator().ResultKind() == rkReal) {
        double Result = 0;
        return TryStrToFloat(Shown, Result) ? Result : 0;
    }
    int Result = 0;
    return TryStrToInt(Shown, Result) ? Result : 0;
}

// Cancels as the real version does, but takes the number from the calculator and not from the text
// shown; reqInteger lets a calculation enable OK only for an integer result.
int ShowIntegerCalculator(int Value, const std::string& RegistryKey)
{
    TVisualCalcForm Form;
    if (!RunCalculatorForm(Form, std::to_string(Value), reqInteger, RegistryKey))
        throw EAbort();
    return Form.Calculator().IntegerValue();
}

} // namespace ovl
