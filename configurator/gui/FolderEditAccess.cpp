/*
 * Hands each call straight to the folder edit, so that callers can work with a pointer to a type
 * they know by name alone.
 */
#include "configurator/gui/FolderEditAccess.h"

#include "controls/FileDirEdit.h"

namespace ovl {

TFolderEdit* CreateFolderEdit(QWidget* parent, const std::string& buttonHint,
                              std::function<void()> onChange)
{
    auto* edit = new TFolderEdit(parent);
    edit->SetButtonHint(buttonHint);
    // The callback is moved into the lambda the edit is given; an empty one is skipped, since
    // calling it would throw.
    edit->SetOnChange([onChange = std::move(onChange)](TCustomComplexEdit*) {
        if (onChange)
            onChange();
    });
    return edit;
}

QWidget* FolderEditWidget(TFolderEdit* edit)
{
    return edit;
}

std::string FolderEditText(const TFolderEdit* edit)
{
    return edit->Text();
}

std::string FolderEditDirectory(const TFolderEdit* edit)
{
    return edit->Directory();
}

void SetFolderEditDirectory(TFolderEdit* edit, const std::string& directory)
{
    edit->SetDirectory(directory);
}

std::string FolderEditButtonHint(const TFolderEdit* edit)
{
    return edit->ButtonHint();
}

} // namespace ovl
