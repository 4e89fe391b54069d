#pragma once
// Inspector rows of values that are not numbers: a file name (edited by a file
// edit with an open or save dialog), a folder and a computer name (edited as
// text, with a browse button beside the row), a picture and a block of bytes
// (both shown in a row several lines high, without an editor).

#include "controls/edits/FileDirEdit.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyTextRows.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TGraphic;
class TPicture;
class TStringList;

/// Small images of the browse buttons.
inline constexpr int FolderBrowseImage = 3069;
inline constexpr int ComputerBrowseImage = 3068;
/// Face of the dump of binary rows.
inline constexpr const char* SBinaryDumpFont = "Courier New";

/// The file edit over a file-name row's value column.
class TFileEditInProperty : public TInPropertyEdit<TFileEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
    /// Commits a change typed since the last commit (OnModify, mrExit).
    void Commit() { CommitModify(mrExit); }
};

/// One or several file names chosen in an open or save dialog.
class TPropertyFileName : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyFileName(TProperties* owner);
    ~TPropertyFileName() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// The first name, or empty.
    std::string FileName() const;
    /// Empty clears the names; the only name held already stays; otherwise
    /// the names become this one.
    void SetFileName(const std::string& name);
    /// The names (owned by the row).
    const TStrings& FileNames() const;
    /// With ofAllowMultiSelect the whole list, else its first name; nullptr
    /// or an empty list clears the names.
    void SetFileNames(const TStrings* names);

    TFilenameStyle Style() const { return FStyle; }
    void SetStyle(TFilenameStyle value) { FStyle = value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
    /// "description|masks|...".
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    /// 1 for the first filter.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    TOpenOptions DialogOptions() const { return FDialogOptions; }
    void SetDialogOptions(TOpenOptions value) { FDialogOptions = value; }
    const std::string& DialogTitle() const { return FDialogTitle; }
    void SetDialogTitle(const std::string& value) { FDialogTitle = value; }
    /// The open editor, nullptr when closed.
    TFileEditInProperty* Edit() const { return FEdit; }

    /// Several names: their comma text; else the first name or empty.
    std::string AsString() const override;
    /// The file edit over the whole value column.
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// Commits what was typed, then frees the editor.
    void HideEditor() override;
    /// Differing lists are cleared, differing settings emptied (filter index
    /// 1, style fnsOpen), options joined.
    bool MergeWith(TProperty* other) override;
    /// Also the names and every dialog setting.
    void Assign(const TProperty* source) override;

private:
    void EditChanged();

    TFileEditInProperty* FEdit = nullptr;
    std::unique_ptr<TStringList> FFileNames;
    TFilenameStyle FStyle = fnsOpen;
    std::string FDefaultExt;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    TOpenOptions FDialogOptions = ofHideReadOnly | ofEnableSizing;
    std::string FDialogTitle;
};

/// A text edited in place with a browse button beside the row.
class TPropertyFolderComputer : public TPropertyTextCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    ~TPropertyFolderComputer() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// The text editor over the whole value column, its text the row's.
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// Commits what was typed, then frees the editor.
    void HideEditor() override;

protected:
    /// Adds the browse button with imageIndex.
    TPropertyFolderComputer(TProperties* owner, int imageIndex);
    /// Takes the editor's text when it differs and reports the change.
    virtual void ApplyText();
    /// Asks the user for a new value; true when one was confirmed.
    virtual bool Browse() = 0;
    /// Stores the row's value (the folder or the computer).
    virtual void SetValue(const std::string& value) = 0;
    /// Puts value into field and shows it in an open editor without a
    /// report; nothing when equal.
    void StoreValue(std::string& field, const std::string& value);
};

/// A folder chosen in the folder dialog or typed.
class TPropertyFolder : public TPropertyFolderComputer {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyFolder(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    const std::string& Folder() const { return FFolder; }
    void SetFolder(const std::string& value);
    /// The folder the dialog's tree starts at (empty: the whole file system).
    const std::string& Root() const { return FRoot; }
    void SetRoot(const std::string& value) { FRoot = value; }
    /// Text the dialog shows above its tree.
    const std::string& Instruction() const { return FInstruction; }
    void SetInstruction(const std::string& value) { FInstruction = value; }

    std::string AsString() const override { return FFolder; }
    /// Differing folder, root and instruction are emptied.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;

protected:
    bool Browse() override;
    void SetValue(const std::string& value) override { SetFolder(value); }

private:
    std::string FFolder;
    std::string FInstruction;
    std::string FRoot;
};

/// A computer's name, typed or given in the computer dialog.
class TPropertyComputer : public TPropertyFolderComputer {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyComputer(TProperties* owner);
    TPropertyClass ClassType() const override { return &ClassInfo; }

    const std::string& Computer() const { return FComputer; }
    void SetComputer(const std::string& value);
    /// The prompt of the dialog.
    const std::string& Instruction() const { return FInstruction; }
    void SetInstruction(const std::string& value) { FInstruction = value; }

    std::string AsString() const override { return FComputer; }
    /// Differing computer and instruction are emptied.
    bool MergeWith(TProperty* other) override;
    void Assign(const TProperty* source) override;

protected:
    bool Browse() override;
    void SetValue(const std::string& value) override { SetComputer(value); }

private:
    std::string FComputer;
    std::string FInstruction;
};

/// A picture, kept to its aspect ratio in the value column.
class TPropertyPicture : public TPropertyMultirow {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyPicture(TProperties* owner);
    ~TPropertyPicture() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// The picture (owned by the row).
    const TPicture& Picture() const { return *FPicture; }
    /// Takes a copy.
    void SetPicture(const TPicture& value);
    /// Takes a copy of graphic (nullptr: none).
    void SetGraphic(const TGraphic* graphic);
    /// Empties a non-empty picture and reports it.
    void Clear();
    /// Puts a non-empty picture on the clipboard.
    void Copy();
    /// Copy, then Clear.
    void Cut();
    /// Takes the clipboard's picture and reports it; nothing when the
    /// clipboard holds none.
    void Paste();

    bool KeepsValuePainted() const override { return true; }
    /// The base text, then the picture from the top-left corner, scaled to
    /// fit with its aspect ratio.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Also the picture.
    void Assign(const TProperty* source) override;

private:
    std::unique_ptr<TPicture> FPicture;
};

/// A block of bytes shown as a hexadecimal dump.
class TPropertyBinary : public TPropertyMultirow {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyMultirow::TPropertyMultirow;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    const std::vector<uint8_t>& Binary() const { return FBinary; }
    /// Keeps a copy.
    void SetBinary(std::span<const uint8_t> bytes) { FBinary.assign(bytes.begin(), bytes.end()); }

    bool KeepsValuePainted() const override { return true; }
    /// The base text, then 16 bytes a line while lines of 10 pixels fit.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Also the bytes.
    void Assign(const TProperty* source) override;

private:
    std::vector<uint8_t> FBinary;
};

/// The rectangle a picture of pictureWidth x pictureHeight takes in rect:
/// its aspect ratio kept, at rect's top-left corner, filling its width or
/// its height.
TRect FitPictureRect(const TRect& rect, int pictureWidth, int pictureHeight);

/// The picture a database field holds: the bitmap after the 8-byte header
/// (1, 256 and the length of what follows) of a byte BLOB; nullptr for other
/// content or a read error.
std::unique_ptr<TGraphic> PictureFromField(const TField& field);
/// The bytes of a byte BLOB, else the UTF-16 bytes of the field's text;
/// empty on a read error.
std::vector<uint8_t> BytesFromField(const TField& field);

} // namespace ovl
