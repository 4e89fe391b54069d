#pragma once
// Fonts made for the tests: items with one named state, fonts of given slotNames,
// their bytes and files, and a dialog service that types passwords.

#include "controls/dialogs/PasswordDialog.h"
#include "controls/edits/TextEdit.h"
#include "exfonts/fonts/ExFont.h"
#include "exfonts/fonts/StateFactory.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"

#include <QCoreApplication>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// An item of `fontType` named `name` with one state.
inline std::unique_ptr<TExFontItem> MakeItem(std::int32_t fontType, const std::string& name)
{
    auto item = std::make_unique<TExFontItem>(NoExFont);
    item->SetDescription(name);
    item->AddNew(fontType, name + " state", 0);
    return item;
}

/// The record bytes of an item.
inline std::vector<std::uint8_t> ItemRecord(TCustomExFontItem& item)
{
    TBytesStream s;
    item.SaveToStream(s);
    return s.Bytes();
}

/// A font of `fontType` named `name` whose slotNames hold items named as given
/// ("" an empty slot).
inline std::unique_ptr<TExFont> MakeFont(std::int32_t fontType, const std::string& name,
                                         const std::vector<std::string>& slotNames)
{
    auto font = std::make_unique<TExFont>();
    TExFontCaps caps;
    caps.ExFontType = fontType;
    font->SetCaps(caps);
    font->SetDescription(name);
    for (const std::string& slot : slotNames)
        font->SetItem(font->Count(), slot.empty() ? nullptr : MakeItem(fontType, slot));
    return font;
}

/// The font's file bytes.
inline std::vector<std::uint8_t> FontBytes(TExFont& font)
{
    TBytesStream s;
    font.SaveToStream(s);
    return s.Bytes();
}

/// Writes `bytes` as the file `path`.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    TFileStream f(path, fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

/// A font file `path` of `fontType` named `name` with the given slotNames.
inline void WriteFontFile(const std::string& path, std::int32_t fontType, const std::string& name,
                          const std::vector<std::string>& slotNames)
{
    WriteBytes(path, FontBytes(*MakeFont(fontType, name, slotNames)));
}

/// Answers boxes from the queue and each password dialog with the next typed
/// password (none left: cancel).
class PasswordTypingService : public TAnsweringDialogService {
public:
    std::deque<std::string> Typed;
    int PasswordsAsked = 0;
    /// The caption of the last password dialog (UTF-8).
    std::string PasswordCaption;

    int ExecDialog(QDialog& dialog) override
    {
        auto* d = dynamic_cast<TInputPassword*>(&dialog);
        if (d == nullptr)
            return TAnsweringDialogService::ExecDialog(dialog);
        ++PasswordsAsked;
        PasswordCaption = d->windowTitle().toStdString();
        if (const char* shot = std::getenv("OVL_SCREENSHOT_DIR")) {
            d->show();
            QCoreApplication::processEvents();
            d->grab().save(QString(shot) + "/exfont-password.png");
            d->hide();
        }
        if (Typed.empty())
            return mrCancel;
        d->EditPassword1->SetText(Typed.front());
        Typed.pop_front();
        d->ButtonOKClick();
        return d->result() == QDialog::Accepted ? mrOk : mrNone;
    }
};

/// Puts a PasswordTypingService in force for a test's scope.
struct ScopedTyping {
    PasswordTypingService* Service = new PasswordTypingService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Service)};
};

} // namespace ovl::test
