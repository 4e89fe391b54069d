/*
 * Shows a dialog that lists the hits of a disk search as they come and lets the user take one of
 * them or browse by hand. Setup has to come first: it prepares the search thread, which the first
 * show event sets going and which reports back through AddFoundFile, ShowFolder and ShowCount.
 * Pausing, browsing and closing all act on that one thread, and once it is terminated late hits
 * and counts are ignored. The chosen path is left in FFoundFileName, and done stops the search
 * before the dialog answers.
 */
#include "datafiles/FindFileForm.h"

#include "base/gui/Storage.h"
#include "datafiles/SearchAnimation.h"
#include "datafiles/SearchThread.h"
#include "platform/io/FileUtils.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ovl {

namespace {

constexpr std::array<const char*, 5> kColumnCaptions = {"Имя", "Путь", "Размер", "Тип",
                                                        "Модифицирован"};
// Goes with the captions by index, and its size drives the loops over the columns.
constexpr std::array<int, 5> kDesignWidths = {110, 140, 59, 85, 101};
// Marks a column with no stored width. Real widths are not negative, so the two cannot be
// confused.
constexpr int kAutoWidth = -2;

QPushButton* NewButton(const char* Name, const char* Caption)
{
    auto* Button = new QPushButton(ToQString(Caption));
    Button->setObjectName(Name);
    return Button;
}

// Messages keep the "\r" line breaks of their text; a label wants "\n".
QString LabelText(std::string Text)
{
    std::replace(Text.begin(), Text.end(), '\r', '\n');
    return ToQString(Text);
}

} // namespace

std::string FoundFilesText(int Count)
{
    // The last two digits, not the count: 111 to 114 are "файлов" as 11 to 14
    // are, where the count alone would give "Найден 111 файл".
    const int Tens = Count % 100;
    if (Tens >= 11 && Tens <= 14)
        return Format("Найдено %d файлов", Count);
    // Outside 11 to 14 the last digit decides: 21 gives "файл", 22 to 24 give "файла", 20 and 25
    // give "файлов".
    switch (Count % 10) {
    case 1:
        return Format("Найден %d файл", Count);
    case 2:
    case 3:
    case 4:
        return Format("Найдено %d файла", Count);
    default:
        return Format("Найдено %d файлов", Count);
    }
}

std::string FoundFileSizeText(double SizeKb)
{
    // An empty file shows a blank cell. A small one of 0.3 still shows a size, rounded to "0Кб".
    if (SizeKb == 0)
        return {};
    return std::to_string(Round(SizeKb)) + "Кб";
}

std::string FoundFileTimeText(std::int64_t Modified)
{
    // Local time, as every other file list of the desktop shows it: a time
    // in UTC would read hours off for the user comparing copies.
    const QDateTime Time = QDateTime::fromSecsSinceEpoch(Modified).toLocalTime();
    const QDate Date = Time.date();
    const QTime Clock = Time.time();
    // The precision pads with zeros, so the fifth of March at 7:08 begins "05.03." and ends
    // "07:08".
    return Format("%2.2d.%2.2d.%d %2.2d:%2.2d", Date.day(), Date.month(), Date.year(), Clock.hour(),
                  Clock.minute());
}

std::string FoundFileTypeText(const std::string& FileName)
{
    const QMimeDatabase Mimes;
    // Named by the extension, as the file's type is named elsewhere; the
    // content of a file far away is not read for a name.
    const QMimeType Type =
        Mimes.mimeTypeForFile(ToQString(FileName), QMimeDatabase::MatchExtension);
    // The default type only says that nothing is known about the file, so the extension makes a
    // better name.
    if (Type.isValid() && !Type.isDefault() && !Type.comment().isEmpty())
        return FromQString(Type.comment());
    std::string Ext = ExtractFileExt(FileName);
    // No extension, or a lone dot, leaves nothing to name the type by.
    if (Ext.size() <= 1)
        return "File";
    // The dot goes and the rest is raised: an unknown ".xyz" becomes "XYZ File".
    Ext.erase(0, 1);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
    return Ext + " File";
}

TFindFileForm::TFindFileForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FindFileForm");
    setWindowTitle(ToQString(SFindFileCaption));

    LabelMessage = new QLabel;
    LabelMessage->setObjectName("LabelMessage");
    LabelMessage->setWordWrap(true);
    AnimateSearch = new TSearchAnimation;

    SearchedFilesLView = new QTreeWidget;
    SearchedFilesLView->setObjectName("SearchedFilesLView");
    SearchedFilesLView->setRootIsDecorated(false);
    SearchedFilesLView->setUniformRowHeights(true);
    SearchedFilesLView->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchedFilesLView->setSelectionBehavior(QAbstractItemView::SelectRows);
    SearchedFilesLView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList Captions;
    for (const char* Caption : kColumnCaptions)
        Captions << ToQString(Caption);
    SearchedFilesLView->setHeaderLabels(Captions);
    // Column 2 holds the sizes; its caption is aligned to the right like the cells AddFoundFile
    // fills.
    SearchedFilesLView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    SearchedFilesLView->header()->setStretchLastSection(false);
    for (int I = 0; I < static_cast<int>(kDesignWidths.size()); ++I)
        SearchedFilesLView->setColumnWidth(I, kDesignWidths[static_cast<std::size_t>(I)]);

    ChooseBtn = NewButton("ChooseBtn", "Выбрать");
    // Nothing is selected yet; UpdateChooseBtn enables the button once a row is.
    ChooseBtn->setEnabled(false);
    MyselfBtn = NewButton("MyselfBtn", "Обзор...");
    StopBtn = NewButton("StopBtn", SStopSearch);
    ButtonCancel = NewButton("ButtonCancel", "Отмена");
    // Both captions fit without the button changing width.
    StopBtn->setMinimumWidth(
        std::max(StopBtn->sizeHint().width(),
                 StopBtn->fontMetrics().horizontalAdvance(ToQString(SContinueSearch)) + 24));
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    auto* Top = new QHBoxLayout;
    Top->addWidget(AnimateSearch, 0, Qt::AlignTop);
    Top->addWidget(LabelMessage, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    for (QPushButton* Button : {ChooseBtn, MyselfBtn, StopBtn, ButtonCancel})
        Buttons->addWidget(Button);
    // The widgets above were made without a parent. This layout belongs to the dialog and hands
    // them over to it, so the dialog deletes them.
    auto* Main = new QVBoxLayout(this);
    Main->addLayout(Top);
    Main->addWidget(SearchedFilesLView, 1);
    Main->addLayout(Buttons);
    Main->addWidget(StatusBar1);
    resize(640, 360);

    connect(ChooseBtn, &QPushButton::clicked, this, [this] { ChooseBtnClick(); });
    connect(MyselfBtn, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { MyselfBtnClick(); }); });
    connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(SearchedFilesLView, &QTreeWidget::itemSelectionChanged, this,
            [this] { UpdateChooseBtn(); });
    // A double click takes the same way as the button, including its test for a selected row.
    connect(SearchedFilesLView, &QTreeWidget::itemDoubleClicked, this,
            [this] { ChooseBtnClick(); });

    // The column widths are saved and restored through these two callbacks, which must agree on
    // the key names.
    Storage = new TStorage(this);
    Storage->OnSave = [this](TStorage*) { SaveColumns(); };
    Storage->OnRestore = [this](TStorage*) { RestoreColumns(); };
}

TFindFileForm::~TFindFileForm()
{
    // The thread was given a reference to this form, so it has to end before the members go.
    StopSearch();
}

void TFindFileForm::Setup(const std::string& FullName, const std::string& DefaultExt,
                          const std::string& Filter, const std::string& OpenTitle,
                          const std::string& SearchTitle, const std::vector<std::string>& History,
                          TMountTable Mounts)
{
    // The old search is stopped before its queued calls are removed; in the other order it could
    // still queue new ones in between.
    StopSearch();
    // Calls the previous search queued here must not reach its successor.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    LabelMessage->setText(LabelText(Format(SFindFileMessage, FullName)));
    SearchedFilesLView->clear();
    // Starts as the bare name being sought and is replaced by the full path once the user has
    // chosen.
    FFoundFileName = ExtractFileName(FullName);
    FStartFilePath = ExtractFilePath(FullName);
    FDefaultExt = DefaultExt;
    FFilter = Filter;
    FTitleSearch = SearchTitle;
    FTitleOpen = OpenTitle;
    TFileSearchRequest Request;
    Request.FileName = FFoundFileName;
    Request.StartFilePath = FStartFilePath;
    Request.History = History;
    Request.Mounts = std::move(Mounts);
    // The new thread does no more than wait here; showEvent resumes it, when the dialog can show
    // its results.
    FSearchThread = std::make_unique<TSearchThread>(*this, std::move(Request));
    AnimateSearch->SetActive(true);
}

void TFindFileForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Show events can come again, for instance after the window was hidden. The flag keeps a later
    // one from resuming a search the user has paused.
    if (FActivated || !FSearchThread)
        return;
    FActivated = true;
    FSearchThread->Resume();
}

void TFindFileForm::done(int Result)
{
    // Nothing may read the search's state once the dialog has answered.
    StopSearch();
    QDialog::done(Result);
}

void TFindFileForm::StopSearch()
{
    if (!FSearchThread)
        return;
    // The request to stop comes before the wait, which would otherwise last until the search had
    // ended by itself. The thread object is kept, so Terminated can still be asked afterwards.
    FSearchThread->Terminate();
    FSearchThread->WaitFor();
    AnimateSearch->SetActive(false);
}

void TFindFileForm::AddFoundFile(const TFoundFile& File)
{
    // A hit can arrive after the search was stopped; it is dropped so that the list no longer
    // changes.
    if (!FSearchThread || FSearchThread->Terminated() || File.Name == "." || File.Name == "..")
        return;
    auto* Row = new QTreeWidgetItem(SearchedFilesLView);
    Row->setText(0, ToQString(File.Name));
    Row->setText(1, ToQString(File.Folder));
    Row->setText(2, ToQString(FoundFileSizeText(File.SizeKb)));
    Row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    Row->setText(3, ToQString(FoundFileTypeText(File.Folder + File.Name)));
    Row->setText(4, ToQString(FoundFileTimeText(File.Modified)));
    // The row was added to the list by its constructor, so the count already includes it.
    const int Count = SearchedFilesLView->topLevelItemCount();
    FitAutoColumns(*Row);
    // The first hit is selected for the user. Selecting comes before the focus, because the
    // selection enables the button and a disabled button cannot take the focus.
    if (Count == 1) {
        SearchedFilesLView->setCurrentItem(Row);
        Row->setSelected(true);
        ChooseBtn->setFocus();
    }
    // The row that passes the limit stays in the list: with a limit of 100 the message comes at
    // row 101.
    if (Count > MaxFoundFiles) {
        MessageDlg(Format(STooManyFound, MaxFoundFiles), mtInformation, mbOK);
        // The count has to be shown before the search is terminated, as ShowCount does nothing
        // afterwards.
        ShowCount();
        FSearchThread->Terminate();
    }
}

void TFindFileForm::ShowFolder(const std::string& Folder)
{
    StatusBar1->showMessage(ToQString(Format(SSearchIn, Folder)));
}

void TFindFileForm::ShowCount()
{
    // After a stop the status line is left as it is, since the number of hits would not be that of
    // a whole search.
    if (!FSearchThread || FSearchThread->Terminated())
        return;
    AnimateSearch->SetActive(false);
    // The search has ended: there is nothing left to pause or continue.
    StopBtn->setEnabled(false);
    StatusBar1->showMessage(ToQString(FoundFilesText(SearchedFilesLView->topLevelItemCount())));
}

void TFindFileForm::ChooseBtnClick()
{
    const QTreeWidgetItem* Row = SearchedFilesLView->currentItem();
    // A row can be current without being selected, so both are tested, as UpdateChooseBtn does.
    if (!Row || !Row->isSelected())
        return;
    // Column 1 holds the folder with its trailing slash, so putting the name of column 0 behind it
    // gives the full path.
    FFoundFileName = FromQString(Row->text(1) + Row->text(0));
    done(mrOk);
}

void TFindFileForm::MyselfBtnClick()
{
    // Only a search that is running is paused for the dialog, so one the user had paused stays
    // paused afterwards.
    const bool WasRunning = FSearchThread && !FSearchThread->Suspended();
    if (WasRunning)
        FSearchThread->Suspend();
    TFileDialogRequest Request;
    Request.Kind = fdOpen;
    Request.Filter = FFilter;
    Request.DefaultExt = FDefaultExt;
    Request.FileName = FFoundFileName;
    // With a name to look for the title says that it was not found; without one it is the plain
    // title for opening.
    Request.Title = FFoundFileName.empty() ? FTitleOpen : FTitleSearch;
    Request.HideReadOnly = true;
    Request.PathMustExist = true;
    Request.FileMustExist = true;
    std::vector<std::string> Names;
    const bool Chosen = ExecFileDialog(Request, Names) && !Names.empty();
    // The search resumes whether or not a file was chosen. After a cancel it simply goes on, and
    // after a choice done stops it.
    if (WasRunning && FSearchThread)
        FSearchThread->Resume();
    if (!Chosen)
        return;
    FFoundFileName = ExpandFileName(Names.front());
    done(mrOk);
}

void TFindFileForm::StopBtnClick()
{
    if (!FSearchThread || FSearchThread->Terminated())
        return;
    // The caption names what the next click will do, so it changes together with the state of the
    // thread.
    if (FSearchThread->Suspended()) {
        FSearchThread->Resume();
        StopBtn->setText(ToQString(SStopSearch));
        AnimateSearch->SetActive(true);
        // The folder is written again because the pause message had replaced it, and the next
        // folder may be some time away.
        StatusBar1->showMessage(ToQString(Format(SSearchIn, FSearchThread->CurPath())));
    } else {
        FSearchThread->Suspend();
        StopBtn->setText(ToQString(SContinueSearch));
        AnimateSearch->SetActive(false);
        StatusBar1->showMessage(ToQString(SSearchPaused));
    }
}

void TFindFileForm::UpdateChooseBtn()
{
    const QTreeWidgetItem* Row = SearchedFilesLView->currentItem();
    ChooseBtn->setEnabled(Row && Row->isSelected());
}

void TFindFileForm::SaveColumns()
{
    // The widths are stored under "LView_Width0" to "LView_Width4". The actual widths are written,
    // so a column that was automatic comes back with a fixed width next time.
    for (int I = 0; I < static_cast<int>(kDesignWidths.size()); ++I)
        Storage->WriteInteger("LView_Width" + std::to_string(I),
                              SearchedFilesLView->columnWidth(I));
}

void TFindFileForm::RestoreColumns()
{
    for (int I = 0; I < static_cast<int>(kDesignWidths.size()); ++I) {
        const int Width = Storage->ReadInteger("LView_Width" + std::to_string(I), kAutoWidth);
        // A stored width is used as it is and the column is not marked automatic, so later rows do
        // not widen it. Other negative values leave the design width.
        if (Width >= 0) {
            SearchedFilesLView->setColumnWidth(I, Width);
        } else if (Width == kAutoWidth) {
            // The automatic width fits the caption and the rows, never
            // narrower than the design.
            FAutoColumns.set(static_cast<std::size_t>(I));
            // The column is first fitted to its contents and then raised to the design width where
            // it came out narrower.
            SearchedFilesLView->resizeColumnToContents(I);
            SearchedFilesLView->setColumnWidth(
                I, std::max(SearchedFilesLView->columnWidth(I),
                            kDesignWidths[static_cast<std::size_t>(I)]));
        }
    }
}

void TFindFileForm::FitAutoColumns(const QTreeWidgetItem& Row)
{
    const QFontMetrics Metrics(SearchedFilesLView->font());
    constexpr int Margin = 16;
    for (int I = 0; I < static_cast<int>(kDesignWidths.size()); ++I) {
        // Columns with a stored width keep it, however long the new text is.
        if (!FAutoColumns.test(static_cast<std::size_t>(I)))
            continue;
        const int Needed = Metrics.horizontalAdvance(Row.text(I)) + Margin;
        // Columns only grow, so the list does not jump back and forth while hits arrive.
        if (Needed > SearchedFilesLView->columnWidth(I))
            SearchedFilesLView->setColumnWidth(I, Needed);
    }
}

} // namespace ovl
