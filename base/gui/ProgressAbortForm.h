#pragma once
// The dialog that asks whether to abort a long operation, and the Qt side of
// the progress service: busy cursor, repaints and the Escape key.

#include "base/Progress.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace ovl {

/// Modal result of "abort all" (the platform's mrAll).
inline constexpr int mrAll = 8;

/// Texts of the abort dialog.
inline constexpr const char* SProgressAbortCaption = "Прерывание операции";
inline constexpr const char* SProgressAbortOperation = "Операция:";
inline constexpr const char* SProgressAbortComplete = "Выполнено:";
inline constexpr const char* SProgressAbortTime = "Время выполнения:";
inline constexpr const char* SProgressAbortTimeRest = "Времени осталось:";
inline constexpr const char* SProgressAbortQuestion = "Прервать выполнение операции?";
inline constexpr const char* SProgressAbortYes = "&Прервать";
inline constexpr const char* SProgressAbortAll = "&Прервать все";
inline constexpr const char* SProgressAbortNo = "&Нет";

/// The abort confirmation: caption of the operation, share done, time spent
/// and time left; answers mrYes (abort), mrAll (abort all) or mrNo.
class TProgressAbortForm : public QDialog {
public:
    /// A dialog of 327 x 196 client pixels; `allEnabled` shows "abort all".
    /// `elapsed` is the time spent (days), `percent` the share done.
    TProgressAbortForm(const std::string& caption, bool allEnabled, TDateTime elapsed,
                       double percent, QWidget* parent = nullptr);

    QLabel* LabelProgressText() const { return FLabelProgressText; }
    QLabel* LabelCompleteValue() const { return FLabelCompleteValue; }
    QLabel* LabelTimeValue() const { return FLabelTimeValue; }
    QLabel* LabelTimeRestValue() const { return FLabelTimeRestValue; }
    QPushButton* ButtonYes() const { return FButtonYes; }
    QPushButton* ButtonAll() const { return FButtonAll; }
    QPushButton* ButtonNo() const { return FButtonNo; }

private:
    QLabel* FLabelProgressText;
    QLabel* FLabelCompleteValue;
    QLabel* FLabelTimeValue;
    QLabel* FLabelTimeRestValue;
    QPushButton* FButtonYes;
    QPushButton* FButtonAll;
    QPushButton* FButtonNo;
};

/// The default abort query of `service`: shows TProgressAbortForm through the
/// dialog service; raises EProgressAbortCur for "abort", EProgressAbortAll for
/// "abort all", and returns for "no" or a closed dialog.
void AskProgressAbort(TProgressService& service);

/// The progress platform of a Qt application: the wait cursor while an
/// operation runs, a repaint of every visible window at each refresh, and
/// Escape presses seen while pending events are handled (input other than
/// Escape is dropped meanwhile, so that no command starts inside the work).
class TQtProgressPlatform : public TProgressPlatform {
public:
    void BeginBusy() override;
    void EndBusy() override;
    void Repaint() override;
    bool EscapePressed() override;
};

/// Gives `service` the Qt platform and AskProgressAbort as its abort query.
void InstallProgressGui(TProgressService& service);

} // namespace ovl
