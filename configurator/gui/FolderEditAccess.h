#pragma once
// The folder edit as the connection manager uses it, reached through a unit
// of its own: the complex edits' enumerations clash with those of the label
// and combo headers, so no unit may include both.

#include <functional>
#include <string>

class QWidget;

namespace ovl {

class TFolderEdit;

/// A folder edit owned by `parent`, with `buttonHint` on its button;
/// `onChange` runs after every change of its text (by the user or by
/// SetFolderEditDirectory).
TFolderEdit* CreateFolderEdit(QWidget* parent, const std::string& buttonHint,
                              std::function<void()> onChange);
/// The edit as a widget.
QWidget* FolderEditWidget(TFolderEdit* edit);
/// The text in the edit.
std::string FolderEditText(const TFolderEdit* edit);
/// The folder the edit holds.
std::string FolderEditDirectory(const TFolderEdit* edit);
/// Makes `directory` the edit's folder and text (a change).
void SetFolderEditDirectory(TFolderEdit* edit, const std::string& directory);
/// The hint of the edit's button.
std::string FolderEditButtonHint(const TFolderEdit* edit);

} // namespace ovl
