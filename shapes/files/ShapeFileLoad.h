#pragma once
// The one protocol by which a shape file is loaded, whatever it is read
// from (the ESRI triple, its compressed form, the XML form, a dataset).

#include "base/Progress.h"
#include "shapes/figures/ShapeTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ovl {

class TDbfWorkingStore;
class TShapeFigure;
class TShapeFile;
struct TDbfLayout;
struct TShapeFileKind;

/// Refresh steps of the progress of every shape file load and save.
inline constexpr int ShapeFileProgressSteps = 100;

/// One load of a shape file. Run closes the file, gives it its new name,
/// puts its set into the loading state (additions write no records), locks
/// undo recording and opens one update of the set; then a form's reader
/// (the body) fills it through the steps below. A load that gets through
/// ends with the set's state restored, the update closed, the history
/// emptied, the modified flags cleared and the first figure current. A
/// failure anywhere closes the file again, so that nothing of the load is
/// left (no figures, columns, table or name: the file is as it was once the
/// load had closed it), and is passed on.
class TShapeFileLoad {
public:
    /// What one form of the file reads, through Load.
    using TBody = std::function<void(TShapeFileLoad& Load)>;

    /// Loads File through Body under FileName, or, when Temporal, under a
    /// new temporary name (FileName unused) whose files a close deletes.
    static void Run(TShapeFile& File, const std::string& FileName, bool Temporal,
                    const TBody& Body);

    TShapeFileLoad(const TShapeFileLoad&) = delete;
    TShapeFileLoad& operator=(const TShapeFileLoad&) = delete;

    /// The file being loaded.
    TShapeFile& File() const { return FFile; }

    /// Gives the file the type Code, looked up once: every figure the load
    /// makes or reads comes from the entry answered (alive for the
    /// program). Another code than the twelve raises
    /// SShapeFileUnsupportedType.
    const TShapeFileKind& SetShapeType(TShapeType Code);
    /// The entry of the type set last; SShapeFileUnsupportedType before one
    /// was set.
    const TShapeFileKind& Kind() const;

    /// Takes Store (owned), the working copy of a table whose header and
    /// descriptors are Layout, as the file's table: a column per
    /// descriptor, record i for figure i.
    void TakeTable(std::unique_ptr<TDbfWorkingStore> Store, const TDbfLayout& Layout);
    /// Gives the file a new empty table: no records, and the numeric
    /// column "ID" when WithID.
    void NewTable(bool WithID);

    /// Appends Figure, whose record the table taken holds already.
    void AddFigure(std::unique_ptr<TShapeFigure> Figure);
    /// Appends Figure with a new blank record and makes it current, for
    /// the forms that fill the table value by value.
    void AddFigureWithRecord(std::unique_ptr<TShapeFigure> Figure);
    /// Counts Count records of the source that gave no figure
    /// (LastOpenErrorCount).
    void CountSkipped(int Count = 1);
    /// Tells (LastOpenNotes) what of the source was left out or made up
    /// for: Text says it to the user.
    void Note(const std::string& Text);

    /// Opens the load's progress of Count positions under Caption; it ends
    /// with the load. A second call replaces it.
    void StartProgress(int Count, const std::string& Caption);
    /// Moves the progress to Position (nothing before StartProgress).
    void SetProgress(int Position) const;
    /// Advances the progress by one.
    void StepProgress() const;

private:
    explicit TShapeFileLoad(TShapeFile& File) : FFile(File) {}

    TShapeFile& FFile;
    std::optional<TScopedProgress> FProgress;
};

} // namespace ovl
