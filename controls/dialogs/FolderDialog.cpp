/*
 * Shows a modal folder tree and hands the chosen path back to its owner. TFolderDialog holds the
 * settings and results; Execute builds a TFolderDialogForm on the stack, preselects Directory and
 * reads the selection after the dialog closes. While it is open, each change of the tree's current
 * item runs SelectionChanged, which writes the path into the owner's FCurrent, shows it and lets
 * OnFolderTest decide on OK. The form keeps a reference to its owner, so the owner must outlive
 * it.
 */
#include "controls/dialogs/FolderDialog.h"

#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace ovl {

TFolderDialogForm::TFolderDialogForm(TFolderDialog& owner, QWidget* parent)
    : QDialog(parent), FOwner(owner)
{
    setWindowTitle(ToQString(SFolderDialogCaption));
    auto* layout = new QVBoxLayout(this);
    auto* instruction = new QLabel(ToQString(owner.Instruction()), this);
    instruction->setWordWrap(true);
    instruction->setVisible(!owner.Instruction().empty());
    layout->addWidget(instruction);

    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | QDir::Hidden);
    FModel->setRootPath(ToQString(owner.Root()));
    FTree = new QTreeView(this);
    FTree->setModel(FModel);
    for (int column = 1; column < FModel->columnCount(); ++column)
        FTree->hideColumn(column);
    FTree->header()->hide();
    // Without a root the view keeps the model's invalid top index, which shows the whole file
    // system.
    if (!owner.Root().empty())
        FTree->setRootIndex(FModel->index(ToQString(owner.Root())));
    layout->addWidget(FTree, 1);

    FStatus = new QLabel(this);
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FStatus->setVisible(!(owner.Options() & fdoNoCurPath));
    layout->addWidget(FStatus);

    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FButtons->button(QDialogButtonBox::Ok)->setText(ToQString(SFolderDialogOk));
    FButtons->button(QDialogButtonBox::Cancel)->setText(ToQString(SFolderDialogCancel));
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { SelectionChanged(); });
    // The folders load in the background: the selection is brought into view
    // again as they arrive.
    auto keepInView = [this] {
        // The zero timer lets the view take in the change first. A selection the user has moved
        // meanwhile is not pulled back.
        QTimer::singleShot(0, this, [this] {
            if (FScrollTarget.isValid() && FTree->currentIndex() == FScrollTarget)
                FTree->scrollTo(FScrollTarget);
        });
    };
    connect(FModel, &QFileSystemModel::directoryLoaded, this, keepInView);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, keepInView);
    resize(360, 420);
    // No signal has come yet, so this sets the first status and OK state; it needs FStatus and
    // FButtons, and calls OnFolderTest with an empty path.
    SelectionChanged();
}

void TFolderDialogForm::SelectPath(const std::string& path)
{
    const QModelIndex index = FModel->index(ToQString(path));
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        FTree->expand(parent);
    // Raises currentChanged, so the status, OK and OnFolderTest follow a preselected folder as
    // they do a click.
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
    FScrollTarget = index;
}

std::string TFolderDialogForm::SelectedPath() const
{
    const QModelIndex index = FTree->currentIndex();
    return index.isValid() ? FromQString(FModel->filePath(index)) : std::string();
}

std::string TFolderDialogForm::SelectedName() const
{
    const QModelIndex index = FTree->currentIndex();
    return index.isValid() ? FromQString(FModel->fileName(index)) : std::string();
}

QPushButton* TFolderDialogForm::OkButton() const
{
    return FButtons->button(QDialogButtonBox::Ok);
}

void TFolderDialogForm::SelectionChanged()
{
    // Set before the test, so that a handler can also read it from sender through Current.
    FOwner.FCurrent = SelectedPath();
    FStatus->setText(ToQString(FOwner.FCurrent));
    bool canAccept = !FOwner.FCurrent.empty();
    if (FOwner.OnFolderTest)
        FOwner.OnFolderTest(&FOwner, FOwner.FCurrent, canAccept);
    OkButton()->setEnabled(canAccept);
}

bool TFolderDialog::Execute()
{
    TFolderDialogForm form(*this, QApplication::activeWindow());
    if (!FDirectory.empty())
        form.SelectPath(FDirectory);
    if (FOptions & fdoScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // On a 1920 x 1080 screen at 0, 0 a form of 360 x 420 goes to 780, 330.
            form.move(area.left() + (area.width() - form.width()) / 2,
                      area.top() + (area.height() - form.height()) / 2);
        }
    }
    const bool confirmed = DialogService().ExecDialog(form) == mrOk;
    // The path is read from the form, so clearing FCurrent on either outcome loses nothing.
    FCurrent.clear();
    const std::string path = form.SelectedPath();
    // The empty path is refused here too, as OnFolderTest may have enabled OK without a selection.
    if (!confirmed || path.empty())
        return false;
    FDisplayDirectory = form.SelectedName();
    FDirectory = path;
    return true;
}

} // namespace ovl
