/*
 * Runs a caller's reading function inside a fixed frame of set-up and clean-up, so that the
 * different sources share one path for success and failure. Run builds the load object and hands
 * it to the body, which normally sets the type, then the table, then adds figures. Those steps
 * write straight into the file and its set, so a failure is undone by closing the file, not by
 * discarding a buffer.
 */
#include "shapes/files/ShapeFileLoad.h"

#include "figures/UndoManager.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileRecords.h"

namespace ovl {

namespace {

// Any other letter, lower case included, gives a string column.
TShapeFieldKind KindOfLetter(char Letter)
{
    switch (Letter) {
    case 'N':
        return fkNumeric;
    case 'D':
        return fkDate;
    case 'L':
        return fkBoolean;
    default:
        return fkString;
    }
}

// Closes the update of a load that failed: the failure is what is reported.
void EndUpdateAfterFailure(TShapeSet& Set)
{
    try {
        Set.EndUpdate();
    } catch (...) {
        // Swallowed: the load's own failure is what is reported.
    }
}

} // namespace

void TShapeFileLoad::Run(TShapeFile& File, const std::string& FileName, bool Temporal,
                         const TBody& Body)
{
    File.Close();
    File.FLastOpenErrorCount = 0;
    File.FLastOpenNotes.clear();
    TShapeSet& Set = *File.FShapes;
    TUndoManager* Manager = File.GetUndoManager();
    // Taken after the close, so both exits restore the state of the closed set.
    const TFigureSetState SavedState = Set.FState;
    try {
        File.FFileName = Temporal ? TShapeFile::NewTemporaryName() : FileName;
        Set.FState = fssLoading;
        // One update for the whole load: its changes are told once.
        Set.BeginUpdate(&SAddFigure);
        try {
            // What a load adds is no step to undo, and earlier records do
            // not fit the new file.
            const TUndoLockScope UndoLock(Manager);
            // Destroyed before the undo lock and before EndUpdate, on failure too, so the progress
            // has ended when the update closes.
            TShapeFileLoad Load(File);
            Body(Load);
        } catch (...) {
            EndUpdateAfterFailure(Set);
            throw;
        }
        // Outside the inner try: if this throws, only the outer handler runs and the update is not
        // ended twice.
        Set.EndUpdate();
        Set.FState = SavedState;
    } catch (...) {
        // Restored before Close, which thus does not run in the loading state.
        Set.FState = SavedState;
        File.Close();
        throw;
    }
    if (Manager)
        Manager->Clear();
    File.SetModified(false);
    Set.SetModified(false);
    File.FCurrent = Set.Count() > 0 ? 0 : -1;
    File.FTemporal = Temporal;
}

const TShapeFileKind& TShapeFileLoad::SetShapeType(TShapeType Code)
{
    FFile.SetShapeType(Code);
    return Kind();
}

const TShapeFileKind& TShapeFileLoad::Kind() const
{
    if (!FFile.FKind)
        throw EShapeError(SShapeFileUnsupportedType);
    return *FFile.FKind;
}

void TShapeFileLoad::TakeTable(std::unique_ptr<TDbfWorkingStore> Store, const TDbfLayout& Layout)
{
    TShapeSet& Set = *FFile.FShapes;
    FFile.FFields.clear();
    // Names are converted with the code page the file has now, so a reader must settle it before
    // this call.
    for (const TDbfFieldDescriptor& Field : Layout.Fields)
        FFile.FFields.push_back(std::make_unique<TShapeField>(
            &Set, KindOfLetter(Field.Type), FFile.CodePage().ToUtf8(Field.Name), Field.Offset,
            Field.Size, static_cast<std::uint8_t>(Field.Scale)));
    Set.SetStore(std::move(Store), Layout.HeaderLength, Layout.RecordLength);
}

void TShapeFileLoad::NewTable(bool WithID)
{
    FFile.NewTable(WithID);
}

void TShapeFileLoad::AddFigure(std::unique_ptr<TShapeFigure> Figure)
{
    // Ownership passes only once Add has returned; if it throws, the pointer still frees the
    // figure.
    FFile.FShapes->Add(Figure.get());
    Figure.release();
}

void TShapeFileLoad::AddFigureWithRecord(std::unique_ptr<TShapeFigure> Figure)
{
    TShapeSet& Set = *FFile.FShapes;
    AddFigure(std::move(Figure));
    // The loading state adds no record, so it is written here. With three figures before, the new
    // one has index 3.
    Set.WriteBlankRecord(Set.RecordIndexOf(Set.Count() - 1));
}

void TShapeFileLoad::CountSkipped(int Count)
{
    FFile.FLastOpenErrorCount += Count;
}

void TShapeFileLoad::Note(const std::string& Text)
{
    FFile.FLastOpenNotes.push_back(Text);
}

void TShapeFileLoad::StartProgress(int Count, const std::string& Caption)
{
    FProgress.reset();
    FProgress.emplace(Count, Caption, ShapeFileProgressSteps);
}

void TShapeFileLoad::SetProgress(int Position) const
{
    if (FProgress)
        FProgress->SetPosition(Position);
}

void TShapeFileLoad::StepProgress() const
{
    if (FProgress)
        FProgress->Step();
}

} // namespace ovl
