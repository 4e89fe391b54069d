/*
 * Tests the password dialog and the loop that asks for a password, without anyone at the screen. A
 * scripted dialog service stands in for the real one: it receives the dialog, fills the first
 * field, calls the OK handler and returns the outcome, so no event loop runs. TAsk installs that
 * service for one test and collects the waits between tries instead of sleeping. The first tests
 * use the dialog directly; the last two go through AskPasswordText and AskPassword.
 */
#include "controls/dialogs/PasswordDialog.h"

#include "base/packs/DataHash.h"
#include "controls/edits/TextEdit.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <deque>

namespace ovl::test {
namespace {

// Answers each showing of the password dialog from a script: a text to type
// (then OK) or a cancel; records message boxes.
class TTypingService : public TAnsweringDialogService {
public:
    // One showing of the dialog. Cancel wins over the other fields, and Text is ignored when
    // KeepPlaceholder leaves the field as the dialog filled it.
    struct TTurn {
        bool Cancel = false;
        std::string Text;
        bool KeepPlaceholder = false;
    };
    std::deque<TTurn> Turns;
    int Shown = 0;

    int ExecDialog(QDialog& dialog) override
    {
        // Counted before the script is looked at, so cancelled and unscripted showings count too.
        ++Shown;
        auto& d = dynamic_cast<TInputPassword&>(dialog);
        // A used-up script answers with cancel, which ends a loop that asks more often than
        // planned.
        if (Turns.empty())
            return mrCancel;
        // Copied, because pop_front destroys the element.
        const TTurn t = Turns.front();
        Turns.pop_front();
        if (t.Cancel)
            return mrCancel;
        if (!t.KeepPlaceholder)
            d.EditPassword1->SetText(t.Text);
        d.ButtonOKClick();
        // OK can refuse and leave the dialog open; that shows as a result other than Accepted and
        // is passed on as mrNone.
        return d.result() == QDialog::Accepted ? mrOk : mrNone;
    }
};

// Scope owns the service and Service is a plain pointer for looking into it. Scope is initialised
// from Service, so their order matters. Wait captures this, so the object must stay where it was
// made.
struct TAsk {
    TTypingService* Service = new TTypingService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Service)};
    std::vector<int> Waits;
    TPasswordWait Wait = [this](int ms) { Waits.push_back(ms); };
};

TEST(InputPassword, ModesLayOutTheirFields)
{
    struct TCase {
        TInputPasswordMode Mode;
        int Fields;
        const char* First;
        const char* Last;
        int Height;
    };
    // Each further field adds 40 to the height: 70, 110, 150.
    const TCase cases[] = {
        {ipmSingle, 1, SPasswordSingle, SPasswordSingle, 70},
        {ipmTwice, 2, SPasswordSingle, SPasswordConfirm, 110},
        {ipmReplace, 3, SPasswordOld, SPasswordConfirm, 150},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Fields << " " << c.First << " " << c.Last);
        TInputPassword d("T", c.Mode, false);
        QLabel* labels[3] = {d.LabelPrompt1, d.LabelPrompt2, d.LabelPrompt3};
        TTextEdit* edits[3] = {d.EditPassword1, d.EditPassword2, d.EditPassword3};
        for (int i = 0; i < 3; ++i) {
            // Fields that a mode does not use are null, so code using the dialog must not touch
            // them without regard to the mode.
            EXPECT_EQ(labels[i] != nullptr, i < c.Fields) << c.Mode;
            EXPECT_EQ(edits[i] != nullptr, i < c.Fields) << c.Mode;
        }
        EXPECT_EQ(d.LabelPrompt1->text().toStdString(), c.First);
        EXPECT_EQ(labels[c.Fields - 1]->text().toStdString(), c.Last);
        EXPECT_EQ(d.EditPassword1->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.height(), c.Height);
        EXPECT_EQ(d.windowTitle(), "T");
    }
}

TEST(InputPassword, PlaceholderIsRandomPrintableText)
{
    // Sixteen draws: the first decides the length, where 9 gives 15 characters, and the rest give
    // one character each. They count from '!', so 0 gives '!' and 63 gives '`' (33 + 63 = 96).
    std::vector<int> draws = {9, 0, 63, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    std::size_t next = 0;
    TInputPassword d("", ipmSingle, true, [&](int below) {
        // Throws if the dialog draws more often than listed, instead of reading past the end.
        const int v = draws.at(next++);
        EXPECT_LT(v, below);
        return v;
    });
    const std::string text = d.EditPassword1->Text();
    ASSERT_EQ(text.size(), 15u);
    EXPECT_EQ(text[0], '!');
    EXPECT_EQ(text[1], '`');
    TInputPassword empty("", ipmSingle, false);
    EXPECT_EQ(empty.EditPassword1->Text(), "");
}

TEST(InputPassword, AccessCodesAndMismatch)
{
    TAsk ask;
    TInputPassword d("", ipmReplace, false);
    d.EditPassword1->SetText("old");
    d.EditPassword2->SetText("new");
    d.EditPassword3->SetText("new");
    EXPECT_EQ(d.GetPassword(), "new");
    EXPECT_EQ(d.GetAccessCode(), GetStringMD5GUID("new", true));
    EXPECT_EQ(d.GetOldAccessCode(), GetStringMD5GUID("old", true));
    // An empty password has GUID_NULL as its code, not the MD5 of an empty string.
    d.EditPassword1->SetText("");
    EXPECT_EQ(d.GetOldAccessCode(), GUID_NULL);

    d.EditPassword3->SetText("nex");
    EXPECT_THROW(d.GetAccessCode(), EInputPasswordError);
    // Set beforehand, so that an unchanged result proves OK did not accept the differing
    // passwords. The message box goes to the service in ask.
    d.setResult(QDialog::Rejected);
    d.ButtonOKClick();
    EXPECT_EQ(d.result(), QDialog::Rejected); // stays open
    ASSERT_EQ(ask.Service->Asked().size(), 1u);
    EXPECT_EQ(ask.Service->Asked()[0].Text, SPasswordsDiffer);
    EXPECT_EQ(ask.Service->Asked()[0].Type, mtError);

    // In this mode the first field already holds the new password, so there is no old one and its
    // code is GUID_NULL.
    TInputPassword twice("", ipmTwice, false);
    twice.EditPassword1->SetText("a");
    twice.EditPassword2->SetText("a");
    EXPECT_EQ(twice.GetAccessCode(), GetStringMD5GUID("a", true));
    EXPECT_EQ(twice.GetOldAccessCode(), GUID_NULL);
}

TEST(AskPassword, TriesWaitsAndCancel)
{
    using T = TTypingService::TTurn;
    struct TCase {
        const char* Name;
        int Tries;
        std::vector<T> Turns;
        bool Result;
        int Shown;
        std::vector<int> Waits;
    };
    const T wrong{false, "x"}, right{false, "secret"}, cancel{true, ""};
    // The number of tries is kept within 1 to 10: 0 and -5 ask once, 25 asks ten times. A wait
    // follows each wrong answer, the last one included, and grows by 333 from 0, so the tenth is 9
    // * 333 = 2997. Cancel ends the loop without a wait.
    const TCase cases[] = {
        {"right first", 3, {right}, true, 1, {}},
        {"right third", 3, {wrong, wrong, right}, true, 3, {0, 333}},
        {"one wrong try", 1, {wrong, right}, false, 1, {0}},
        {"no tries asks once", 0, {wrong, right}, false, 1, {0}},
        {"negative tries", -5, {right}, true, 1, {}},
        {"at most ten",
         25,
         std::vector<T>(12, wrong),
         false,
         10,
         {0, 333, 666, 999, 1332, 1665, 1998, 2331, 2664, 2997}},
        {"cancel ends at once", 10, {wrong, cancel, right}, false, 2, {0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAsk ask;
        // Turns may outnumber the tries: in "one wrong try" the right answer is queued second and
        // must not be reached.
        ask.Service->Turns.assign(c.Turns.begin(), c.Turns.end());
        EXPECT_EQ(AskPasswordText("Ex", "secret", c.Tries, false, ask.Wait), c.Result) << c.Name;
        EXPECT_EQ(ask.Service->Shown, c.Shown) << c.Name;
        EXPECT_EQ(ask.Waits, c.Waits) << c.Name;
    }
}

TEST(AskPassword, PlaceholderFailsAndEmptyMatchesEmpty)
{
    TAsk ask;
    // Pressing OK on the untouched placeholder must not pass for an empty password.
    ask.Service->Turns = {{false, "", true}};
    EXPECT_FALSE(AskPasswordText("", "secret", 1, true, ask.Wait));
    ask.Service->Turns = {{false, ""}};
    EXPECT_TRUE(AskPasswordText("", "", 1, true, ask.Wait));
    // This variant compares codes instead of texts; an empty entry yields GUID_NULL and so
    // matches.
    ask.Service->Turns = {{false, ""}};
    EXPECT_TRUE(AskPassword("", GUID_NULL, 1, false, ask.Wait));
}

} // namespace
} // namespace ovl::test
