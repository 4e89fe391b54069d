#pragma once
// The question asked before a link to a detail record is broken: break it
// only, or delete the detail record too.

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace ovl {

class THelpLink;

/// The form "Разрыв связи с "%s"".
class TLinkUnbindForm : public QDialog {
public:
    explicit TLinkUnbindForm(QWidget* parent = nullptr);
    ~TLinkUnbindForm() override;

    /// "Разорвать": modal result mrYes.
    QPushButton& ButtonUnbind() const { return *FButtonUnbind; }
    /// "Удалить": modal result mrNo.
    QPushButton& ButtonDelete() const { return *FButtonDelete; }
    /// "Отмена" (also Escape): modal result mrCancel.
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

    /// Closes with mrCancel, as the cancel button does.
    void reject() override;

private:
    std::unique_ptr<THelpLink> FHelpLink;
    QLabel* FLabel1;
    QLabel* FLabel2;
    QPushButton* FButtonUnbind;
    QPushButton* FButtonDelete;
    QPushButton* FButtonCancel;
};

/// Asks about breaking the link named LinkCaption; answers mrYes (break the
/// link only), mrNo (break it and delete the detail record) or mrCancel (do
/// nothing).
int ShowLinkUnbindDialog(const std::string& LinkCaption);

} // namespace ovl
