// The record form: rows by item and view, captions, read-only rules,
// write-back into the record, and the field rows' focus.

#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyFileRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyTextRows.h"
#include "databases/gui/browser/DBFieldRow.h"
#include "databases/gui/tests/RecordFormFixture.h"
#include "platform/dataset/Fields.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Picture.h"
#include "platform/rtl/DateTime.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace ovl::test {
namespace DBPropertyTreeTest {

// With no items set, rows are made from the dataset's fields in field order and named by the
// fields' own spelling. The key row is therefore "Id" here, while a row made from an explicit item
// takes the item's spelling, "ID". Later tests look rows up accordingly.
TEST(DBPropertyTreeTest, WithoutItemsEveryDataFieldGetsAnUngroupedRow)
{
    TRecordForm form;
    EXPECT_EQ(form.Outline(), "Id,Name,Kind,Age,Member,Born,Photo,Notes");
    // The form keeps its own list empty: the defaults are made per refill.
    EXPECT_EQ(form.Tree->BrowserItems().Count(), 0);
}

// In the expected outline, a heading is followed by its rows in braces, and rows that come before
// a heading stand bare, as "ID" does in both cases.
struct TGroupCase {
    const char* Name;
    bool ShowHidden;
    const char* Outline;
};

// One item list is read two ways. With hidden items left out, the second separator and Age vanish
// and Kind falls to the first heading. With them shown, the second heading opens and takes both
// Age and Kind.
TEST(DBPropertyTreeTest, SeparatorsGroupRowsAndHiddenItemsShowOnlyOnRequest)
{
    const TGroupCase cases[] = {
        // A hidden separator adds no heading: its rows go under the one before.
        {"hidden items left out", false, "ID,Главное{Name,Kind}"},
        {"hidden items shown", true, "ID,Главное{Name},Скрытое{Age,Kind}"},
    };
    for (const TGroupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordForm form;
        TBrowserItems items;
        TRecordForm::Item(items, "ID", fvInteger);
        TRecordForm::Separator(items, "Главное");
        TRecordForm::Item(items, "Name", fvString);
        TRecordForm::Separator(items, "Скрытое", false);
        // Age is hidden by its own flag, not by the hidden separator above it. Kind, under the
        // same separator but visible itself, shows that hiding a heading does not hide the rows
        // after it.
        TRecordForm::Item(items, "Age", fvInteger).SetVisible(false);
        TRecordForm::Item(items, "Kind", fvString);
        // An item naming a field the dataset lacks is left out.
        TRecordForm::Item(items, "Nowhere", fvString);
        form.Tree->SetBrowserItems(items);
        // The flag is set after the items, so the outline comes out right in both cases only if
        // changing the flag rebuilds rows that are already there.
        form.Tree->SetShowHiddenItems(c.ShowHidden);
        EXPECT_EQ(form.Outline(), c.Outline);
    }
}

// The item's caption "Имя" is the logical label and the field name "Name" the physical one. The
// combined styles put the second label in parentheses after the first.
TEST(DBPropertyTreeTest, LabelStylesMakeTheCaptions)
{
    const std::pair<TDisplayLabelStyle, const char*> cases[] = {
        {lsLogical, "Имя"},
        {lsPhysical, "Name"},
        {lsLogicalPhysical, "Имя (Name)"},
        {lsPhysicalLogical, "Name (Имя)"},
    };
    for (const auto& [style, caption] : cases) {
        SCOPED_TRACE(caption);
        TRecordForm form;
        TBrowserItems items;
        TRecordForm::Item(items, "Name", fvString, "Имя");
        // The style is set before the items here, so the rows must take it up when they are made.
        form.Tree->SetLabelStyle(style);
        form.Tree->SetBrowserItems(items);
        EXPECT_EQ(form.Outline(), caption);
    }
}

// Gives one item for each of ten views or settings and checks the row class that comes of it, then
// the value the row took from the first record. Afterwards the dataset moves on, to show that the
// rows follow the current record.
TEST(DBPropertyTreeTest, EachViewMakesItsRow)
{
    TRecordForm form;
    TBrowserItems items;
    TRecordForm::Item(items, "ID", fvInteger);
    TRecordForm::Item(items, "Age", fvInteger);
    TRecordForm::Item(items, "Member", fvCheck);
    TRecordForm::Item(items, "Born", fvDateTime).SetDateTimeStyle(dtDate);
    TBrowserItem& kind = TRecordForm::Item(items, "Kind", fvRadioGroup);
    // The captions and the stored values are parallel lists, and the row's value is an index into
    // them: "m" is 0 and "w" is 1.
    kind.SetRadioItems({"Мужчина", "Женщина"});
    kind.SetRadioValues({"m", "w"});
    // Combo items alone turn a string item into a text combo; without them the same view gives a
    // plain text row.
    TRecordForm::Item(items, "Name", fvString).SetComboItems({"Петров", "Иванов"});
    TRecordForm::Item(items, "Notes", fvMemo);
    TRecordForm::Item(items, "Photo", fvImage);
    // The lookup and link items name an existing field, yet the outline below has eight rows for
    // ten items: these two views give no row.
    TRecordForm::Item(items, "ID", fvLookupCombo, "Lookup");
    TRecordForm::Item(items, "ID", fvLink, "Link");
    form.Tree->SetBrowserItems(items);

    EXPECT_EQ(form.Outline(), "ID,Age,Member,Born,Kind,Name,Notes,Photo");
    auto* id = dynamic_cast<TPropertyInteger*>(form.Row("ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->Value(), 1);
    EXPECT_FALSE(id->None());
    auto* age = dynamic_cast<TPropertyInteger*>(form.Row("Age"));
    ASSERT_NE(age, nullptr);
    // A null number is held as "none" with empty text, so it can be told from a stored 0.
    EXPECT_TRUE(age->None());
    EXPECT_EQ(age->AsString(), "");
    auto* member = dynamic_cast<TPropertyBoolean*>(form.Row("Member"));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->CheckState(), cbGrayed);
    auto* born = dynamic_cast<TPropertyDateTime*>(form.Row("Born"));
    ASSERT_NE(born, nullptr);
    EXPECT_TRUE(born->None());
    EXPECT_EQ(born->Style(), dtDate);
    // "x" is none of the values.
    auto* radio = dynamic_cast<TPropertyIntCombo*>(form.Row("Kind"));
    ASSERT_NE(radio, nullptr);
    // An unmatched value gives index -1 and adds no item of its own, so the count stays at the two
    // captions.
    EXPECT_EQ(radio->Value(), -1);
    EXPECT_EQ(radio->ItemCount(), 2);
    auto* name = dynamic_cast<TPropertyTextCombo*>(form.Row("Name"));
    ASSERT_NE(name, nullptr);
    // The text comes from the record, not from the head of the list, where "Петров" stands.
    EXPECT_EQ(name->Text(), "Иванов");
    EXPECT_NE(dynamic_cast<TPropertyMemo*>(form.Row("Notes")), nullptr);
    EXPECT_NE(dynamic_cast<TPropertyPicture*>(form.Row("Photo")), nullptr);

    form.People.Next();
    // The row is looked up again after the move instead of reusing the earlier pointer, because a
    // refill may have replaced it. The second record's Kind is found at index 1.
    radio = dynamic_cast<TPropertyIntCombo*>(form.Row("Kind"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->Value(), 1);
    EXPECT_EQ(dynamic_cast<TPropertyInteger*>(form.Row("ID"))->Value(), 2);
}

struct TReadOnlyCase {
    const char* Name;
    bool TreeReadOnly;
    bool DatasetReadOnly;
    bool FieldReadOnly;
    bool RowReadOnly;
};

// Each of the last three cases turns on a single flag, so one flag has to be enough, and a failing
// case names the source that was not heeded.
TEST(DBPropertyTreeTest, RowsAreReadOnlyWhenTheTreeTheDatasetOrTheFieldIs)
{
    const TReadOnlyCase cases[] = {
        {"all writable", false, false, false, false},
        {"tree read-only", true, false, false, true},
        {"dataset read-only", false, true, false, true},
        {"field read-only", false, false, true, true},
    };
    for (const TReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordForm form;
        form.People.SetReadOnly(c.DatasetReadOnly);
        form.People.FieldByName("Name").SetReadOnly(c.FieldReadOnly);
        form.Tree->SetReadOnly(c.TreeReadOnly);
        // Refill comes after the three settings, so the row is made with all of them in force and
        // the test does not depend on whether a setter refreshes the form by itself.
        form.Tree->Refill();
        ASSERT_NE(form.Row("Name"), nullptr);
        EXPECT_EQ(form.Row("Name")->ReadOnly(), c.RowReadOnly);
    }
}

// A radio row can stand on no choice at all, when the field holds a text outside its values.
// Writing such a row back must not destroy that text.
TEST(DBPropertyTreeTest, RadioWritesTheChosenValueOrKeepsTheTextWithoutOne)
{
    TRecordForm form;
    TBrowserItems items;
    TBrowserItem& kind = TRecordForm::Item(items, "Kind", fvRadioGroup);
    kind.SetRadioItems({"Мужчина", "Женщина"});
    kind.SetRadioValues({"m", "w"});
    form.Tree->SetBrowserItems(items);

    auto* radio = dynamic_cast<TPropertyIntCombo*>(form.Row("Kind"));
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->Value(), -1);
    // At index -1 there is no value to write. The record still goes into edit, but the field keeps
    // "x" instead of being cleared.
    form.Tree->WriteBack(*radio);
    EXPECT_EQ(form.People.FieldByName("Kind").AsString(), "x");
    EXPECT_EQ(form.People.State(), dsEdit);

    radio = dynamic_cast<TPropertyIntCombo*>(form.Row("Kind"));
    // Index 0 is the first caption, and what reaches the field is the value at the same index,
    // "m", not the caption.
    radio->SetValue(0);
    form.Tree->WriteBack(*radio);
    EXPECT_EQ(form.People.FieldByName("Kind").AsString(), "m");
}

// Two fields are written one after the other in both modes. With auto post the record is back in
// browse state at the end; without it the changes wait in the open edit, where the fields already
// show them.
TEST(DBPropertyTreeTest, WithoutAutoPostTheRecordStaysInEdit)
{
    for (const bool autoPost : {false, true}) {
        SCOPED_TRACE(autoPost ? "auto post" : "no auto post");
        TRecordForm form;
        form.Tree->SetAutoPost(autoPost);
        auto* name = dynamic_cast<TPropertyText*>(form.Row("Name"));
        ASSERT_NE(name, nullptr);
        name->SetText("Сидоров");
        form.Tree->WriteBack(*name);
        // The Id row is fetched after the first write-back, since that write may have refilled the
        // form and replaced its rows.
        auto* id = dynamic_cast<TPropertyInteger*>(form.Row("Id"));
        ASSERT_NE(id, nullptr);
        id->SetValue(7);
        form.Tree->WriteBack(*id);
        EXPECT_EQ(form.People.State(), autoPost ? dsBrowse : dsEdit);
        EXPECT_EQ(form.People.FieldByName("Name").AsString(), "Сидоров");
        EXPECT_EQ(form.People.FieldByName("ID").AsInteger(), 7);
        // The rows follow the record once written.
        EXPECT_EQ(dynamic_cast<TPropertyText*>(form.Row("Name"))->Text(), "Сидоров");
    }
}

// A number row has a number inside even when it shows none, so write-back has to look at the none
// state first; otherwise 0 would be stored for a missing value.
TEST(DBPropertyTreeTest, ANumberRowLeftWithoutAValueClearsTheField)
{
    TRecordForm form;
    auto* id = dynamic_cast<TPropertyInteger*>(form.Row("Id"));
    ASSERT_NE(id, nullptr);
    // The field must start with a value, or the null at the end would prove nothing.
    ASSERT_FALSE(form.People.FieldByName("ID").IsNull());
    id->SetAllowNone(true);
    id->SetNone(true);
    form.Tree->WriteBack(*id);
    EXPECT_TRUE(form.People.FieldByName("ID").IsNull()) << "no 0 stored in its place";
}

// Default items are not in the form's own item list, which stays empty. Write-back must therefore
// find the item and field of such a row without searching that list.
TEST(DBPropertyTreeTest, RowsOfTheDefaultItemsAreWrittenBack)
{
    TRecordForm form;
    auto* name = dynamic_cast<TPropertyText*>(form.Row("Name"));
    ASSERT_NE(name, nullptr);
    name->SetText("Новиков");
    form.Tree->WriteBack(*name);
    EXPECT_EQ(form.People.FieldByName("Name").AsString(), "Новиков");
}

// A failed write must leave the user's input in place for correction: the row survives with its
// text, the field keeps its old value, and the record stays in edit.
TEST(DBPropertyTreeTest, ARefusedValueKeepsTheRowTextAndShowsTheMessage)
{
    TRecordForm form;
    TBrowserItems items;
    // A text row over an integer field: letters cannot be written.
    TRecordForm::Item(items, "ID", fvString);
    form.Tree->SetBrowserItems(items);
    auto* id = dynamic_cast<TPropertyText*>(form.Row("ID"));
    ASSERT_NE(id, nullptr);
    id->SetText("abc");
    // Goes through DoPropertyChange instead of calling WriteBack as the other tests do. The
    // refusal ends as one message in the dialog service, and no exception reaches the caller.
    form.Tree->DoPropertyChange(id, false);
    ASSERT_EQ(form.Dialogs->Asked().size(), 1u);
    EXPECT_NE(form.Dialogs->Asked()[0].Text.find("abc"), std::string::npos)
        << form.Dialogs->Asked()[0].Text;
    // The same row object must still be there. A refill at this point would make a new row from
    // the record and replace "abc" with 1.
    EXPECT_EQ(form.Row("ID"), id);
    EXPECT_EQ(id->Text(), "abc");
    EXPECT_EQ(form.People.State(), dsEdit);
    EXPECT_EQ(form.People.FieldByName("ID").AsInteger(), 1);
    // FieldChanging must read false after a failed write too, so leaving the write by an error may
    // not skip its reset.
    EXPECT_FALSE(form.Tree->FieldChanging());
}

// The blob is an eight-byte header followed by a complete BMP file. The header is the bytes 1, 0,
// 0, 1 and then the length of the BMP, lowest byte first.
TEST(DBPropertyTreeTest, PictureIsWrittenAfterItsHeader)
{
    TRecordForm form;
    TBrowserItems items;
    TRecordForm::Item(items, "Photo", fvImage);
    form.Tree->SetBrowserItems(items);
    auto* photo = dynamic_cast<TPropertyPicture*>(form.Row("Photo"));
    ASSERT_NE(photo, nullptr);

    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // The one differing pixel sits in the last column of the last row, so an image mirrored either
    // way would fail the two colour checks below.
    image.setPixelColor(2, 1, QColor(250, 5, 5));
    TBitmap bitmap;
    bitmap.AssignImage(image);
    photo->SetGraphic(&bitmap);
    form.Tree->WriteBack(*photo);

    const std::vector<uint8_t> blob = form.People.FieldByName("Photo").AsBytes();
    // Eight bytes of header plus the fourteen of a BMP file header are the least that can precede
    // image data. The assertion also keeps the subtraction and the iterators below within the
    // blob.
    ASSERT_GT(blob.size(), 8u + 14u);
    // The stored length leaves out the header itself. A BMP of 300 bytes, for example, would be
    // written as 44, 1, 0, 0, since 300 is 256 + 44.
    const std::uint32_t size = blob.size() - 8;
    const std::vector<uint8_t> header{
        1, 0, 0, 1, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 8), header);
    // A BMP as other readers take it.
    QImage read = QImage::fromData(blob.data() + 8, int(size), "BMP");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(3, 2));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(read.pixelColor(2, 1), QColor(250, 5, 5));

    // The form shows what it wrote when it comes back to the record.
    form.People.Post();
    photo = dynamic_cast<TPropertyPicture*>(form.Row("Photo"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->Picture().Width(), 3);
}

// A row without a picture still writes the header, with a length of zero. The field then holds
// eight bytes and is not empty.
TEST(DBPropertyTreeTest, AnEmptyPictureWritesTheHeaderAlone)
{
    TRecordForm form;
    TBrowserItems items;
    TRecordForm::Item(items, "Photo", fvImage);
    form.Tree->SetBrowserItems(items);
    auto* photo = dynamic_cast<TPropertyPicture*>(form.Row("Photo"));
    ASSERT_NE(photo, nullptr);
    form.Tree->WriteBack(*photo);
    EXPECT_EQ(form.People.FieldByName("Photo").AsBytes(),
              (std::vector<uint8_t>{1, 0, 0, 1, 0, 0, 0, 0}));
}

// The request starts at the field, not at the form: the field asks for focus and the tree answers
// by making the matching row current.
TEST(DBPropertyTreeTest, FocusingAFieldSelectsItsRow)
{
    TRecordForm form;
    form.Tree->show();
    form.People.FieldByName("Kind").FocusControl();
    ASSERT_NE(form.Tree->Current(), nullptr);
    EXPECT_EQ(form.Tree->Current()->Name(), "Kind");
    auto* row = dynamic_cast<IDBFieldRow*>(form.Tree->Current());
    ASSERT_NE(row, nullptr);
    // Compares the field objects themselves, so a row of the same name tied to some other field
    // would not pass.
    EXPECT_EQ(row->GetField(), form.People.FindField("Kind"));

    // A field without a row leaves no row current.
    TBrowserItems items;
    TRecordForm::Item(items, "Name", fvString);
    form.Tree->SetBrowserItems(items);
    // The current row must be dropped, not kept from before, or the form would point at a row
    // unrelated to the field that asked.
    form.People.FieldByName("Kind").FocusControl();
    EXPECT_EQ(form.Tree->Current(), nullptr);
}

// Closing takes the rows away along with the fields, and opening again makes the default rows anew
// without a call to the tree.
TEST(DBPropertyTreeTest, ClosingTheDatasetEmptiesTheForm)
{
    TRecordForm form;
    form.People.Close();
    EXPECT_EQ(form.Outline(), "");
    form.People.Open();
    EXPECT_EQ(form.Outline(), "Id,Name,Kind,Age,Member,Born,Photo,Notes");
}

/// The text a field row kept of its field; fails for another row.
std::string KeptText(TProperty* row)
{
    // Each instantiation of the row template is a type of its own, so the casts are tried one by
    // one. A null row passes through all of them and ends in the failure below.
    if (const auto* kept = dynamic_cast<TDBFieldRow<TPropertyInteger>*>(row))
        return kept->FieldText();
    if (const auto* kept = dynamic_cast<TDBFieldRow<TPropertyDouble>*>(row))
        return kept->FieldText();
    if (const auto* kept = dynamic_cast<TDBFieldRow<TPropertyDateTime>*>(row))
        return kept->FieldText();
    // ADD_FAILURE records the failure and lets the function go on, so an empty text is returned
    // and the caller finishes its comparison.
    ADD_FAILURE() << "no number or date field row";
    return {};
}

struct TKeptTextCase {
    // The caption is also the key into the collected texts and the name the row is found by. It
    // must be unique, because several cases share a field.
    const char* Caption;
    const char* Field;
    TFieldView View;
};

// Shows that a row stores its field's text when it is made. The texts are noted at the first
// record, the dataset moves on unheard, and the rows must still give the noted texts.
TEST(DBPropertyTreeTest, NumberAndDateRowsKeepTheirFieldsTextOfTheRecordTheyWereMadeFrom)
{
    // Two records that differ in every field; the second Weight is null.
    TMemoryDataSet values;
    values.FieldDefs().Add("Count", ftInteger);
    values.FieldDefs().Add("Share", ftFloat);
    values.FieldDefs().Add("Born", ftDate);
    values.FieldDefs().Add("Weight", ftFloat);
    values.FieldDefs().Add("Code", ftString, 8);
    values.FieldDefs().Add("Big", ftLargeint);
    values.Open();
    // The format is set once the dataset is open, as the default fields exist from then on. It
    // makes 2.5 read "2.500", which a row formatting the bare number would not produce.
    dynamic_cast<TFloatField&>(values.FieldByName("Share")).SetEditFormat("0.000");
    for (int i = 0; i < 2; ++i) {
        values.Append();
        values.FieldByName("Count").SetAsInteger(7 + i);
        values.FieldByName("Share").SetAsFloat(2.5 + i);
        // Gives 28 February 2020 for the first record and 27 February 2021 for the second.
        values.FieldByName("Born").SetAsDateTime(EncodeDate(2020 + i, 2, 28 - i));
        if (i == 0)
            values.FieldByName("Weight").SetAsFloat(70.25);
        // The leading zero tells the field's text from a number converted and printed again, which
        // would read "12".
        values.FieldByName("Code").SetAsString(i == 0 ? "012" : "13");
        // Five thousand million does not fit in 32 bits, so the float row has to take the wide
        // value.
        values.FieldByName("Big").SetAsLargeInt(5000000000LL + i);
        values.Post();
    }
    values.First();
    TDataSource source;
    source.SetDataSet(&values);
    // Declared after the source and the dataset, so it is destroyed before them, while both still
    // exist.
    TDBPropertyTree tree;
    tree.SetDataSource(&source);

    // Rows that read the field's own number, rows that convert, and number
    // and date rows over each other's fields.
    const TKeptTextCase cases[] = {
        {"integer", "Count", fvInteger},
        {"float", "Share", fvFloat},
        {"date", "Born", fvDateTime},
        {"null after", "Weight", fvFloat},
        {"text as integer", "Code", fvInteger},
        {"large as float", "Big", fvFloat},
        {"date as float", "Born", fvFloat},
        {"float as date", "Share", fvDateTime},
        {"float as integer", "Share", fvInteger},
    };
    TBrowserItems items;
    std::map<std::string, std::string> texts;
    for (const TKeptTextCase& c : cases) {
        TRecordForm::Item(items, c.Field, c.View, c.Caption);
        // The texts are read from the fields while the first record is current, before the rows
        // exist, so they are independent of what the rows do.
        texts[c.Caption] = values.FieldByName(c.Field).Text();
    }
    tree.SetBrowserItems(items);
    EXPECT_EQ(texts["integer"], "7");
    EXPECT_EQ(texts["float"], "2.500") << "the field's edit format makes the text";
    EXPECT_EQ(texts["text as integer"], "012");

    // The next record comes in while the form hears nothing: the rows stay
    // those of the first record, and so do their texts.
    values.DisableControls();
    values.Next();
    for (const TKeptTextCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Guards the test itself: if the second record had the same text, a row reading its field
        // live would pass unnoticed.
        ASSERT_NE(values.FieldByName(c.Field).Text(), texts[c.Caption]);
        // Searches by caption, which keeps the two Born rows and the three Share rows apart.
        TProperty* row = tree.Properties().Find(
            [&c](TProperty* r, void*) { return r->Name() == c.Caption; }, nullptr, true);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(KeptText(row), texts[c.Caption]);
    }
    values.EnableControls();
}

/// A change of the people's fields, made while the form hears nothing.
struct TFieldListStep {
    const char* Name;
    // The second argument carries a field out of the step that removes it and into the step that
    // adds it back.
    std::function<void(TRecordForm&, std::unique_ptr<TField>& kept)> Change;
    const char* Outline;
};

// The steps build on each other, each starting from the field list the one before left, so their
// order matters. After each step the rows must be bound to the fields that exist now.
TEST(DBPropertyTreeTest, RowsFollowTheFieldsThroughEveryChangeOfTheFieldList)
{
    // Takes a new field, names it and hands it back for adding. A size of 0 leaves the field's own
    // size, as for the integer field.
    const auto field = [](std::unique_ptr<TField> made, const char* name, int size = 0) {
        made->SetFieldName(name);
        if (size)
            made->SetSize(size);
        return made;
    };
    const TFieldListStep steps[] = {
        {"opened again: default fields made anew", [](TRecordForm&, auto&) {}, "Name,Kind,Age"},
        {"persistent fields made",
         [&field](TRecordForm& f, auto&) {
             f.People.AddField(field(std::make_unique<TStringField>(), "Name", 30));
             f.People.AddField(field(std::make_unique<TStringField>(), "Kind", 4));
             f.People.AddField(field(std::make_unique<TIntegerField>(), "Age"));
         },
         "Name,Kind,Age"},
        {"a field renamed",
         [](TRecordForm& f, auto&) { f.People.FieldByName("Kind").SetFieldName("Kind2"); },
         "Name,Kind2,Age"},
        {"a field removed",
         [](TRecordForm& f, auto& kept) {
             // Ownership passes to the variable outside the loop, so the field outlives this step.
             kept = f.People.RemoveField(f.People.FieldByName("Age"));
         },
         "Name,Kind2"},
        {"a field added", [](TRecordForm& f, auto& kept) { f.People.AddField(std::move(kept)); },
         "Name,Kind2,Age"},
        {"the list cleared: default fields on open",
         [](TRecordForm& f, auto&) { f.People.ClearFieldList(); }, "Name,Kind,Age"},
    };
    TRecordForm form;
    TBrowserItems items;
    // Both Kind and Kind2 have items. An item whose field is missing gives no row, so a rename
    // swaps one row for the other in the same place.
    for (const char* name : {"Name", "Kind", "Kind2", "Age"})
        TRecordForm::Item(items, name, name == std::string("Age") ? fvInteger : fvString);
    form.Tree->SetBrowserItems(items);
    ASSERT_EQ(form.Outline(), "Name,Kind,Age");
    std::unique_ptr<TField> kept;
    for (const TFieldListStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // Only the refill at the end sees the new fields: the form cannot
        // drop what it kept while the dataset is closed.
        form.People.DisableControls();
        // The field list is changed while the dataset is closed, and the controls are enabled
        // again after it has reopened.
        form.People.Close();
        step.Change(form, kept);
        form.People.Open();
        form.People.EnableControls();
        EXPECT_EQ(form.Outline(), step.Outline);
        for (const char* name : {"Name", "Kind", "Kind2", "Age"}) {
            const auto* row = dynamic_cast<IDBFieldRow*>(form.Row(name));
            // Names without a row in this step are passed over; the outline has already settled
            // which rows there are. For the others, a row still holding a field from before the
            // change would differ here.
            if (row)
                EXPECT_EQ(row->GetField(), form.People.FindField(name)) << name;
        }
        const auto* name = dynamic_cast<TPropertyText*>(form.Row("Name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->Text(), "Иванов") << "the row reads the record through the new field";
    }
}

} // namespace DBPropertyTreeTest
} // namespace ovl::test
