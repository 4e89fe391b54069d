/*
 * Asks the user whether to stop a long operation and connects the progress service to Qt.
 * InstallProgressGui gives the service its platform and its abort query. The query,
 * AskProgressAbort, builds the dialog from the service's current figures and turns the answer into
 * an exception or a plain return. The platform part shows the wait cursor, repaints windows and
 * polls for Escape while the work keeps the event loop from running.
 */
#include "base/gui/ProgressAbortForm.h"

#include "base/gui/FormHooks.h"
#include "platform/gdi/FontMapping.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace ovl {

namespace {

constexpr int kClientWidth = 327;
constexpr int kClientHeight = 196;
constexpr int kTextWidth = 295;

// Width 0 fits the label to its text. Value labels pass a fixed width instead, because they are
// made empty and get their text later.
QLabel* AddLabel(QWidget* parent, const char* text, int x, int y, bool value, int width = 0)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (value) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
        label->setPalette(pal);
    }
    label->move(x, y);
    if (width > 0)
        label->resize(width, label->sizeHint().height());
    else
        label->adjustSize();
    return label;
}

// The dialog closes with `result`, which becomes the value its execution returns.
QPushButton* AddButton(QWidget* parent, const char* text, int x, int result, QDialog* dialog)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(x, 160, 97, 25);
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, result] { dialog->done(result); });
    return button;
}

} // namespace

TProgressAbortForm::TProgressAbortForm(const std::string& caption, bool allEnabled,
                                       TDateTime elapsed, double percent, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(SProgressAbortCaption));
    setFixedSize(kClientWidth, kClientHeight);
    // The font comes before the labels: they inherit it, and AddLabel measures their text at once.
    QFont f(QString::fromStdString(SubstituteFaceName("Tahoma")));
    f.setPointSize(8);
    setFont(f);

    AddLabel(this, SProgressAbortOperation, 16, 12, false);
    FLabelProgressText = AddLabel(this, "", 16, 30, true, kTextWidth);
    // End ellipsis for a caption wider than the label.
    FLabelProgressText->setText(FLabelProgressText->fontMetrics().elidedText(
        QString::fromStdString(caption), Qt::ElideRight, kTextWidth));
    FLabelProgressText->setToolTip(QString::fromStdString(caption));

    AddLabel(this, SProgressAbortComplete, 16, 56, false);
    FLabelCompleteValue = AddLabel(this, "", 136, 56, true, 170);
    FLabelCompleteValue->setText(QString::fromStdString(FormatProgressPercent(percent)));
    AddLabel(this, SProgressAbortTime, 16, 76, false);
    FLabelTimeValue = AddLabel(this, "", 136, 76, true, 170);
    FLabelTimeValue->setText(QString::fromStdString(FormatProgressTime(elapsed)));
    AddLabel(this, SProgressAbortTimeRest, 16, 96, false);
    FLabelTimeRestValue = AddLabel(this, "", 136, 96, true, 170);
    FLabelTimeRestValue->setText(QString::fromStdString(FormatProgressRemaining(elapsed, percent)));
    AddLabel(this, SProgressAbortQuestion, 16, 128, false);

    FButtonYes = AddButton(this, SProgressAbortYes, 8, mrYes, this);
    FButtonAll = AddButton(this, SProgressAbortAll, 115, mrAll, this);
    FButtonNo = AddButton(this, SProgressAbortNo, 222, mrNo, this);
    // The button is hidden, not left out, so ButtonAll() gives a valid pointer in both cases.
    FButtonAll->setVisible(allEnabled);
    // Enter then answers No and the operation goes on.
    FButtonNo->setDefault(true);
}

void AskProgressAbort(TProgressService& service)
{
    // The figures are taken once, before the dialog opens, and do not move while it waits for an
    // answer.
    const double percent = ProgressPercent(service.Position(), service.Count());
    const TDateTime elapsed = service.Platform().Now() - service.StartTime();
    TProgressAbortForm form(service.Caption(), service.ProgressAbortAllEnabled, elapsed, percent,
                            QApplication::activeWindow());
    CenterOnWindow(form, QApplication::activeWindow());
    const int result = DialogService().ExecDialog(form);
    // The exception leaves through the caller, so the work being done must let it pass to be
    // stopped. Any result other than these two simply returns.
    if (result == mrYes)
        throw EProgressAbortCur();
    if (result == mrAll)
        throw EProgressAbortAll();
}

// ---------------------------------------------------------------------------

void TQtProgressPlatform::BeginBusy()
{
    // Without a QApplication, as in a console program, there is no cursor to set. Override cursors
    // stack, so each BeginBusy needs its EndBusy, and both make the same test.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TQtProgressPlatform::EndBusy()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void TQtProgressPlatform::Repaint()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // repaint() draws at once; update() would wait for an event loop that the running work holds
    // up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
}

namespace {

// Swallows user input while the work polls the queue, noting Escape.
class TEscapeWatch : public QObject {
public:
    // Stays true once set, even if other keys follow in the same poll.
    bool Pressed = false;

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                Pressed = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        // Paints, timers and the like still get through, so windows stay fresh during the poll.
        default:
            return false;
        }
    }
};

} // namespace

bool TQtProgressPlatform::EscapePressed()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    TEscapeWatch watch;
    // The filter installed last runs first, so the watch takes keys before filters installed
    // earlier on the application, such as TLayoutAccelerators. It lives on the stack and must be
    // removed before this method returns.
    app->installEventFilter(&watch);
    QCoreApplication::processEvents();
    app->removeEventFilter(&watch);
    return watch.Pressed;
}

void InstallProgressGui(TProgressService& service)
{
    service.SetPlatform(std::make_unique<TQtProgressPlatform>());
    // The handler is kept inside the service it refers to, so the service must stay at the same
    // address while the handler is set.
    service.OnProgressAbortQuery = [&service] { AskProgressAbort(service); };
}

} // namespace ovl
