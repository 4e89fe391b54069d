/*
 * Runs a file dialog with a preview panel beside the standard controls. Execute builds the panel,
 * shows the dialog and frees the panel again, so FExtension, FTimer and FPreviewPanel are set only
 * in between and handlers test for null. A new selection either starts a delay that ends in
 * LoadPreview or waits for the view button. FSelected is the path last reported, FSavedFilename
 * the one last loaded, and FValidPicture tells whether its picture can be drawn. The picture
 * itself comes from LoadPicture, DrawPreview, GetPreviewExtent and ClosePicture.
 */
#include "mapview/dialogs/CustomPreviewDialog.h"

#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/dialogs/PreviewDialogExtension.h"
#include "mapview/dialogs/PreviewDialogFull.h"
#include "mapview/view/Container.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/IdleService.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace ovl {

namespace {

/// The first mask of the filter's entry index (from 1) without what comes
/// before its first "."; "" when it has a wildcard.
std::string FilterExtension(const std::string& filter, int index)
{
    // Entries are pairs of text and masks parted by bars, so the masks of entry n follow bar 2n -
    // 1. In "Text|*.txt;*.log|All|*.*" entry 1 skips one bar and gives "txt"; entry 2 skips three,
    // finds "*" after the dot and gives "". An index past the last entry runs out of bars and
    // gives "" too.
    std::size_t at = 0;
    for (int bars = 0; bars < 2 * index - 1; ++bars) {
        at = filter.find('|', at);
        if (at == std::string::npos)
            return {};
        ++at;
    }
    // For the last entry no bar follows; the count is then huge and substr cuts it at the end of
    // the string.
    std::string masks = filter.substr(at, filter.find('|', at) - at);
    std::string mask = masks.substr(0, masks.find(';'));
    // The first dot counts, so "*.tar.gz" gives "tar.gz".
    const std::size_t dot = mask.find('.');
    const std::string extension = dot == std::string::npos ? std::string() : mask.substr(dot + 1);
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

} // namespace

TCustomPreviewDialog::TCustomPreviewDialog(TMapViewUnit& unit, QWidget* parent)
    : QFileDialog(parent), FUnit(unit)
{
    // One dialog everywhere, which the preview panel can join and tests drive.
    setOption(QFileDialog::DontUseNativeDialog, true);
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnSelectionChange(path); });
    connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(); });
    // The finished signal comes for an accepted and a cancelled dialog alike, so OnClose serves
    // both.
    connect(this, &QDialog::finished, this, [this](int) { OnClose(); });
}

TCustomPreviewDialog::~TCustomPreviewDialog() = default;

// Switching it on applies the current filter's extension at once; switching it off leaves the name
// and suffix as they are, because UpdateDefaultExt then returns early.
void TCustomPreviewDialog::SetAutoDefaultExt(bool value)
{
    if (value == FAutoDefaultExt)
        return;
    FAutoDefaultExt = value;
    UpdateDefaultExt();
}

bool TCustomPreviewDialog::Execute()
{
    // Copied before the extension is stripped below and before UpdateDefaultExt can rewrite
    // FFileName, so a cancelled run gives back the full original name.
    const std::string given = FFileName;
    bool accepted = false;
    // The preview lives only while the dialog is shown, and a name the user
    // did not choose gives way to the one given, however the dialog ends.
    const TScopeExit done([this, &given, &accepted] {
        FreePreview();
        if (!accepted)
            FFileName = given;
    });
    // The old extension goes because the filter decides it: UpdateDefaultExt, called from
    // BuildPreview, puts the selected filter's one on.
    if (FAutoDefaultExt)
        FFileName = std::filesystem::path(FFileName).replace_extension().string();
    setAcceptMode(FSaveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(FSaveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& f : FileDialogNameFilters(FFilter))
        filters << ToQString(f);
    setNameFilters(filters);
    // FFilterIndex counts from 1 and the list from 0; an index outside the list leaves the
    // dialog's own choice.
    if (FFilterIndex >= 1 && FFilterIndex <= filters.size())
        selectNameFilter(filters[FFilterIndex - 1]);
    const std::filesystem::path start(FFileName);
    // A name without a folder opens where the last accepted dialog left off.
    const std::string folder =
        start.has_parent_path() ? start.parent_path().string() : DialogService().LastFolder();
    if (!folder.empty())
        setDirectory(ToQString(folder));
    if (!FFileName.empty())
        selectFile(ToQString(start.filename().string()));
    // Built after the filters and the start file are set, since it measures the filter box and
    // reads the selected filter.
    BuildPreview();
    if (DialogService().ExecDialog(*this) != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return false;
    FFileName = FromQString(chosen.front());
    // Back to counting from 1; a filter not found gives -1 + 1 = 0, which the range test above
    // ignores on the next run.
    FFilterIndex = int(filters.indexOf(selectedNameFilter())) + 1;
    DialogService().SetLastFolder(std::filesystem::path(FFileName).parent_path().string());
    // Set last, so that each earlier return restores the given name.
    accepted = true;
    return true;
}

void TCustomPreviewDialog::BuildPreview()
{
    FTimer = new QTimer(this);
    FTimer->setObjectName("CustomPreviewDialogTimer");
    FTimer->setInterval(kPreviewDelay);
    // Fires once per start; TimerTick starts it again itself when the wait was too short.
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    // FreePreview has to unregister the timer before deleting it.
    if (TIdleService* idle = FUnit.IdleService())
        idle->RegisterQuietTimer(FTimer);
    FPreviewPanel = new QWidget(this);
    FPreviewPanel->setObjectName("PreviewPanel");
    FPreviewPanel->setMinimumSize(200, 169);
    auto* panelLayout = new QVBoxLayout(FPreviewPanel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    // The panel is the parent, so deleting the panel deletes the extension and its view too.
    FExtension = new TPreviewDialogExtension(FUnit, FPreviewPanel);
    panelLayout->addWidget(FExtension);
    TContainer& view = FExtension->Container();
    view.Events().OnAfterContentDraw = [this](TCustomContainer& sender) { DrawPreview(sender); };
    view.Events().OnGetFullExtent = [this](TCustomContainer&, TFlatRect& extent) {
        extent = GetPreviewExtent();
    };
    FExtension->OnView = [this] { LoadPreview(); };
    FExtension->OnPreview = [this] { ShowFullWindow(); };
    // With automatic preview off, the file may not be loaded yet when its info is asked for;
    // LoadPreview returns at once if it is.
    FExtension->OnInfo = [this] {
        LoadPreview();
        ShowFileInfo();
    };
    // The standard controls fill the dialog's grid: the panel takes a column
    // of its own at their right.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Columns count from 0, so columnCount() is the first free one; the panel spans all the
        // rows.
        grid->addWidget(FPreviewPanel, 0, grid->columnCount(), grid->rowCount(), 1);
        // The dialog's size was chosen for the standard controls alone: they
        // keep it, and the panel comes beside them (once; later runs keep
        // the size the user left).
        if (!FWidenedForPanel) {
            FWidenedForPanel = true;
            resize(width() + grid->horizontalSpacing() + FPreviewPanel->sizeHint().width(),
                   height());
        }
    }
    FitFileTypes();
    FExtension->CheckBoxPreview()->setChecked(FAutoPreview);
    // The view button is of use only when files are not loaded by themselves.
    FExtension->ButtonView()->setEnabled(!FAutoPreview);
    // Names left from an earlier run would make OnSelectionChange take the same file for one
    // already handled.
    FSavedFilename.clear();
    FSelected.clear();
    FWasLoaded = false;
    UpdatePreviewControls();
    // FExtension exists by now, so the extension follows the filter selected in the dialog and not
    // FFilterIndex.
    UpdateDefaultExt();
}

void TCustomPreviewDialog::FitFileTypes()
{
    auto* types = findChild<QComboBox*>("fileTypeCombo");
    if (!types)
        return;
    // The panel's column would leave the box too narrow for the type's name:
    // the name shows whole in the box, its masks in the list.
    const QFontMetrics metrics(types->font());
    int widestName = 0;
    int widestItem = 0;
    for (int i = 0; i < types->count(); ++i) {
        const QString text = types->itemText(i);
        // For "Maps (*.map)" the box is measured by "Maps" and the list by the whole text. Without
        // " (" the index is -1, and left(-1) returns the whole text.
        const qsizetype masks = text.indexOf(" (");
        widestName = std::max(widestName, metrics.horizontalAdvance(text.left(masks)));
        widestItem = std::max(widestItem, metrics.horizontalAdvance(text));
    }
    QStyleOptionComboBox option;
    option.initFrom(types);
    // The style adds the frame and the arrow to the bare text size.
    const QSize box = types->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                       QSize(widestName, metrics.height()), types);
    types->setMinimumWidth(box.width());
    const int bar = types->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, types);
    // Room for the frame, a scroll bar and two average characters, so that the longest entry is
    // not cut.
    types->view()->setMinimumWidth(widestItem + 2 * types->view()->frameWidth() + bar +
                                   metrics.averageCharWidth() * 2);
    // The places at the left keep their names ("Компьютер") whole.
    if (auto* places = findChild<QAbstractItemView*>("sidebar"))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + bar);
}

void TCustomPreviewDialog::FreePreview()
{
    // Read while the check box still exists; the next BuildPreview sets it from FAutoPreview.
    if (FExtension)
        FAutoPreview = FExtension->CheckBoxPreview()->isChecked();
    if (FTimer) {
        if (TIdleService* idle = FUnit.IdleService())
            idle->UnregisterQuietTimer(FTimer);
        delete FTimer;
        FTimer = nullptr;
    }
    if (FPreviewPanel) {
        // Must come before the delete, as ClearPreview still works on the panel's view. Both
        // pointers are then nulled, which turns later handler calls and a second FreePreview into
        // no-ops for the panel.
        ClearPreview();
        delete FPreviewPanel;
        FPreviewPanel = nullptr;
        FExtension = nullptr;
    }
}

void TCustomPreviewDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // With no name remembered, OnSelectionChange takes the first non-empty path as new.
    FSavedFilename.clear();
    UpdateDefaultExt();
}

void TCustomPreviewDialog::OnClose()
{
    UpdateDefaultExt();
    // Stopping the timer and dropping the pending flag keep a late tick from loading a file into a
    // closed dialog.
    if (FTimer)
        FTimer->stop();
    FPreviewPending = false;
    // FreePreview clears once more after the dialog ends, so ClosePicture has to bear being called
    // with nothing open.
    ClearPreview();
}

void TCustomPreviewDialog::OnTypeChange()
{
    UpdateDefaultExt();
}

void TCustomPreviewDialog::OnSelectionChange(const QString& path)
{
    // Stored ahead of the early return, so DialogFileName and a pending load see the latest path.
    FSelected = FromQString(path);
    if (!FExtension || FSelected == FSavedFilename)
        return;
    FWasLoaded = false;
    // Each change starts the wait afresh, so running through a list of files loads only the one
    // the selection rests on.
    FTimer->stop();
    FPreviewPending = FExtension->CheckBoxPreview()->isChecked();
    if (FPreviewPending) {
        FLastChange = FUnit.Clock().Ticks();
        FTimer->start();
    } else {
        // Without automatic preview the old picture goes at once, as it no longer matches the
        // selection.
        ClearPreview();
        UpdatePreviewControls();
    }
}

void TCustomPreviewDialog::TimerTick()
{
    if (!FTimer || !FPreviewPending)
        return;
    // The wait is measured on the unit's clock, which need not agree with the Qt timer. If the
    // delay were 500 ms and only 480 had passed, the timer would run for another 20.
    const std::uint64_t rested = FUnit.Clock().Ticks() - FLastChange;
    if (rested < std::uint64_t(kPreviewDelay)) {
        FTimer->start(int(std::uint64_t(kPreviewDelay) - rested));
        return;
    }
    FTimer->stop();
    FPreviewPending = false;
    LoadPreview();
}

// While the delay runs this can be ahead of FSavedFilename, the file whose picture was last
// loaded.
std::string TCustomPreviewDialog::DialogFileName() const
{
    return FSelected;
}

void TCustomPreviewDialog::LoadPreview()
{
    if (FWasLoaded || !FExtension)
        return;
    // Set before the attempt, so a file that fails is not tried again until the selection changes.
    FWasLoaded = true;
    // Moving from a loaded file to another and back within the delay ends here with the same name:
    // the open picture is kept and only the controls are refreshed.
    if (FSelected != FSavedFilename) {
        // Closes the old picture before the next one is opened.
        ClearPreview();
        FSavedFilename = FSelected;
        const QFileInfo info(ToQString(FSavedFilename));
        // A folder, a missing file or an empty selection stops here and LoadPicture is not called.
        FValidPicture = !FSavedFilename.empty() && info.isFile() && info.isReadable();
        if (FValidPicture) {
            try {
                LoadPicture();
            } catch (const std::exception&) {
                // A file that cannot be previewed is no error for the user.
                FValidPicture = false;
            }
        }
    }
    UpdatePreviewControls();
}

void TCustomPreviewDialog::ShowFullWindow()
{
    if (!FValidPicture)
        return;
    // Shows the picture already loaded instead of loading it again. The window is local to this
    // call, so its handlers, which hold this dialog, cannot outlive it.
    TPreviewDialogFull full(FUnit, FSavedFilename, this);
    TContainer& view = full.Container();
    view.SetColor(GetPreviewColor());
    view.Events().OnAfterContentDraw = [this](TCustomContainer& sender) { DrawPreview(sender); };
    view.Events().OnGetFullExtent = [this](TCustomContainer&, TFlatRect& extent) {
        extent = GetPreviewExtent();
    };
    DialogService().ExecDialog(full);
}

void TCustomPreviewDialog::ClearPreview()
{
    FValidPicture = false;
    if (FExtension) {
        TContainer& view = FExtension->Container();
        view.SetColor(clBtnFace);
        view.setEnabled(false);
        view.RefreshContent(true, true);
    }
    // Closed after the view's refresh, so a handler run by that refresh still finds the picture
    // open. It runs without a panel too.
    ClosePicture();
}

void TCustomPreviewDialog::UpdatePreviewControls()
{
    if (!FExtension)
        return;
    TContainer& view = FExtension->Container();
    view.setEnabled(FValidPicture);
    if (FValidPicture) {
        FExtension->TextLabel()->setText(ToQString(GetPictureText()));
        view.SetColor(GetPreviewColor());
        // The whole extent comes from GetPreviewExtent through OnGetFullExtent, so this needs a
        // loaded picture.
        view.ZoomToAll(asNone);
    } else {
        FExtension->TextLabel()->setText(ToQString(SPreviewUnavailable));
        view.SetColor(clBtnFace);
    }
    FExtension->EnableControls(FValidPicture, FNavigationButtons, FFullWindowButton);
    // HasInfo is asked only when there is a valid picture.
    FExtension->ToolButtonInfo()->setEnabled(FValidPicture && HasInfo());
}

void TCustomPreviewDialog::UpdateDefaultExt()
{
    if (!FAutoDefaultExt)
        return;
    const QStringList filters = nameFilters();
    // The position in the dialog's list is used as the entry number in FFilter, so both must keep
    // the same order. Without a panel FFilterIndex stands in.
    const int index = FExtension ? int(filters.indexOf(selectedNameFilter())) + 1 : FFilterIndex;
    FDefaultExt = FilterExtension(FFilter, index);
    // With "map" as the extension "plan.txt" becomes "plan.map"; an empty one, from a filter such
    // as "*.*", leaves "plan".
    if (!FFileName.empty())
        FFileName = std::filesystem::path(FFileName)
                        .replace_extension(FDefaultExt.empty() ? "" : "." + FDefaultExt)
                        .string();
    // Qt appends this suffix to a typed name that has none.
    setDefaultSuffix(ToQString(FDefaultExt));
}

} // namespace ovl
