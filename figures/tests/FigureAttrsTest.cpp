/*
 * Checks the rules of figure attributes: how setters adjust values, how changes are undone, and
 * how attributes travel through packed strings, binary and property streams, XML and dataset
 * fields. Some tests use a bare TFigureAttrs, others the fixture's box list, whose undo manager
 * records the changes. The field tests create dataset fields from the attributes and then move
 * values between a caller's buffer and the box. That path depends on order, since a field keeps
 * the attribute's index, type and size from the moment it was created.
 */
#include "figures/FigureAttrs.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "figures/FigureDataset.h"
#include "figures/tests/FigureSetTestSupport.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <libxml/tree.h>

namespace ovl::test {

namespace {

/// A figure dataset without records: enough to own fields.
class TFieldOnlyDataset : public TCustomFigureDataset {
public:
    TFigure* GetFigure() const override { return FFigure; }
    void SetFigure(TFigure* Value) override { FFigure = Value; }

protected:
    void InternalOpen() override {}
    void InternalClose() override {}
    // With no cursor, no buffers and grEOF from GetRecord, the dataset never has a record to
    // offer; it only holds the fields that CreateFields puts into it.
    bool IsCursorOpen() const override { return false; }
    void InternalInitFieldDefs() override {}
    TRecordBuffer AllocRecordBuffer() override { return nullptr; }
    void FreeRecordBuffer(TRecordBuffer&) override {}
    int GetRecordSize() const override { return 0; }
    void InternalInitRecord(TRecordBuffer) override {}
    TGetResult GetRecord(TRecordBuffer, TGetMode, bool) override { return grEOF; }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer) const override { return bfCurrent; }
    void SetBookmarkFlag(TRecordBuffer, TBookmarkFlag) override {}
    void GetBookmarkData(TRecordBuffer, void*) const override {}
    void SetBookmarkData(TRecordBuffer, const void*) override {}
    void InternalGotoBookmark(const void*) override {}
    void InternalFirst() override {}
    void InternalLast() override {}
    void InternalDelete() override {}

private:
    TFigure* FFigure = nullptr;
};

/// An attribute base: one box list with attributes on and one box.
class FigureAttrsTest : public ::testing::Test {
protected:
    FigureAttrsTest()
    {
        // Has to come before the first use of Attrs(), which throws for a list without attribute
        // support.
        Set().SetSupportAttrs(true);
        Box = Set().AddBox(0, 0, 1, 1);
        // Drops what the setup may have recorded, so that the steps a test undoes are its own.
        Base.Undo().Clear();
    }
    TBoxList& Set() { return Base.List(); }
    TFigureAttrs& Attrs() { return Set().Attrs(); }
    // Goes through the setters, so the stored name can differ from Name: a second "F" gets another
    // name, for example.
    TFigureAttr& AddAttr(const std::string& Name, TFieldType Type, const std::string& Default = "")
    {
        TFigureAttr& Attr = *Attrs().Add();
        Attr.SetFieldName(Name);
        Attr.SetFieldType(Type);
        Attr.SetDefaultValue(Default);
        return Attr;
    }
    // The packed pairs stored for the box; empty until a value has been written.
    std::string Packed()
    {
        std::string S;
        Set().GetFigureAttrs(*Box, S);
        return S;
    }

    TBoxBase Base;
    TBoxFigure* Box = nullptr;
};

std::string Encoded(const void* Data, std::size_t Size)
{
    return EncodePackedBytes(Data, Size);
}

std::string XmlText(xmlNode* Node)
{
    xmlBuffer* Buffer = xmlBufferCreate();
    // Level and format are 0, so no indentation gets into the text and it can be compared exactly.
    xmlNodeDump(Buffer, Node->doc, Node, 0, 0);
    // Copied before the buffer is freed, because the content belongs to the buffer.
    std::string Text(reinterpret_cast<const char*>(xmlBufferContent(Buffer)));
    xmlBufferFree(Buffer);
    return Text;
}

TEST_F(FigureAttrsTest, FieldNameRules)
{
    // The leading digit and the space turn into underscores; the second attribute gets one more at
    // the end to keep the names distinct.
    TFigureAttr& A = AddAttr("1st name", ftString);
    TFigureAttr& B = AddAttr("1st name", ftString);
    EXPECT_EQ(A.FieldName(), "_st_name");
    EXPECT_EQ(B.FieldName(), "_st_name_");
    struct Case {
        std::string Given, Stored;
    } Cases[] = {
        {"Ab9_x", "Ab9_x"}, {"_a", "_a"}, {"Имя", "___"}, {"a-b c", "a_b_c"}, {"", "Ab9_x"}};
    // The cases run in order on the same attribute: the empty name comes last and must leave the
    // "a_b_c" of the case before it. "Имя" gives three underscores although it takes six bytes in
    // UTF-8, so characters are replaced and not bytes.
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Given << " " << C.Stored);
        B.SetFieldName(C.Given);
        if (!C.Given.empty())
            EXPECT_EQ(B.FieldName(), C.Stored) << C.Given;
        else
            EXPECT_EQ(B.FieldName(), "a_b_c") << "an empty name is ignored";
    }
}

TEST_F(FigureAttrsTest, PropertyWriteRules)
{
    TFigureAttr& A = AddAttr("Name", ftInteger);
    A.SetDisplayName("Name");
    // A display name equal to the field name is stored as empty.
    EXPECT_EQ(A.DisplayName(), "");
    // Sizes are held within 0 to 10000 and precisions within 0 to 20; values outside are moved to
    // the nearer end without an error.
    A.SetSize(20000);
    EXPECT_EQ(A.Size(), 10000);
    A.SetSize(-5);
    EXPECT_EQ(A.Size(), 0);
    A.SetPrecision(-3);
    EXPECT_EQ(A.Precision(), 0);
    A.SetPrecision(25);
    EXPECT_EQ(A.Precision(), 20);
    // An unsupported type is ignored, and both the type and the field class stay as they were.
    A.SetFieldType(ftCurrency);
    EXPECT_EQ(A.FieldType(), ftInteger);
    EXPECT_EQ(A.FieldClass(), DefaultFieldClass(ftInteger));
    // EndUpdate without a BeginUpdate before it throws.
    EXPECT_THROW(A.EndUpdate(), Exception);
}

TEST_F(FigureAttrsTest, OneUndoStepRestoresAllParameters)
{
    TFigureAttr& A = AddAttr("Name", ftString, "x");
    // Counted after AddAttr, which has recorded steps of its own.
    const int Steps = Base.Undo().GetUndoCount();
    // The setters up to EndUpdate are gathered into one step; without the bracket they could not
    // be undone together.
    A.BeginUpdate(&SChangeAttrParams);
    A.SetFieldName("Other");
    A.SetFieldType(ftFloat);
    A.SetSize(12);
    A.SetVisible(false);
    A.EndUpdate();
    EXPECT_EQ(Base.Undo().GetUndoCount(), Steps + 1);
    Base.Undo().Undo(1);
    EXPECT_EQ(A.FieldName(), "Name");
    EXPECT_EQ(A.FieldType(), ftString);
    EXPECT_EQ(A.Size(), 0);
    EXPECT_TRUE(A.Visible());
    EXPECT_EQ(A.DefaultValue(), "x");
    Base.Undo().Redo(1);
    EXPECT_EQ(A.FieldName(), "Other");
    EXPECT_FALSE(A.Visible());
}

TEST_F(FigureAttrsTest, ListOperationsUndo)
{
    AddAttr("A", ftString);
    AddAttr("B", ftInteger);
    AddAttr("C", ftBoolean);
    // A, B, C become B, C, A; the undo puts A back in front.
    Attrs().Move(0, 2);
    EXPECT_EQ(Attrs()[2].FieldName(), "A");
    Base.Undo().Undo(1);
    EXPECT_EQ(Attrs()[0].FieldName(), "A");
    Attrs().Delete(1);
    ASSERT_EQ(Attrs().Count(), 2);
    Base.Undo().Undo(1);
    ASSERT_EQ(Attrs().Count(), 3);
    // The restored attribute returns to its old index with its type, not to the end of the list.
    EXPECT_EQ(Attrs()[1].FieldName(), "B");
    EXPECT_EQ(Attrs()[1].FieldType(), ftInteger);

    // Clear records every deletion: undoing it brings the list back, and an
    // earlier Add can still be undone afterwards.
    Attrs().Clear();
    EXPECT_EQ(Attrs().Count(), 0);
    Base.Undo().Undo(1);
    ASSERT_EQ(Attrs().Count(), 3);
    EXPECT_EQ(Attrs()[2].FieldName(), "C");
    EXPECT_NO_THROW(Base.Undo().Undo(1));
    EXPECT_TRUE(Base.Undo().CanUndo());
}

TEST(FigureAttrsPacked, GoldenDefaultsAndEncodings)
{
    using namespace std::string_literals;
    TFigureAttrs Attrs;
    auto Add = [&](const char* Name, TFieldType Type, const char* Default) {
        TFigureAttr* A = Attrs.Add();
        A->SetFieldName(Name);
        A->SetFieldType(Type);
        A->SetDefaultValue(Default);
    };
    Add("A", ftString, "x");
    Add("B", ftInteger, "1");
    // A pair is the upper-case name, a zero byte and the value, with another zero byte between
    // pairs but none at the end. The s suffix is needed, because a plain literal would end at the
    // first zero byte.
    EXPECT_EQ(Attrs.GetDefaultPackedValues(), "A\0x\0B\0ABAAAAAA"s);

    // Defaults are given as text with a decimal comma and day.month.year. Dates count days from
    // 30.12.1899, so 31.12.1899 is 1.0. The last attribute has an empty default and leaves no
    // pair.
    Add("f", ftFloat, "1,5");
    Add("d", ftDate, "31.12.1899");
    Add("l", ftLargeint, "-2");
    Add("e", ftString, "");
    const double F = 1.5, D = 1.0;
    const std::int64_t L = -2;
    // Bytes go in memory order, lowest first, each as two letters from A for 0 to P for 15, high
    // half first. 1.5 is 0x3FF8000000000000, so six zero bytes give twelve A, then F8 gives PI and
    // 3F gives DP.
    EXPECT_EQ(Encoded(&F, 8), "AAAAAAAAAAAAPIDP");
    EXPECT_EQ(Encoded(&D, 8), "AAAAAAAAAAAAPADP");
    EXPECT_EQ(Encoded(&L, 8), "POPPPPPPPPPPPPPP");
    EXPECT_EQ(Attrs.GetDefaultPackedValues(),
              "A\0x\0B\0ABAAAAAA\0F\0AAAAAAAAAAAAPIDP\0D\0AAAAAAAAAAAAPADP\0L\0POPPPPPPPPPPPPPP"s);

    std::int64_t Back = 0;
    EXPECT_TRUE(DecodePackedBytes("POPPPPPPPPPPPPPP", &Back, 8));
    EXPECT_EQ(Back, -2);
    // Four bytes need eight letters; seven are refused.
    EXPECT_FALSE(DecodePackedBytes("ABAAAAA", &Back, 4));
}

TEST(FigureAttrsPacked, InvalidAndBooleanDefaults)
{
    using namespace std::string_literals;
    struct Case {
        TFieldType Type;
        const char* Default;
        std::string Packed; ///< empty: the attribute is skipped
    } Cases[] = {
        {ftInteger, "12x", ""},     {ftLargeint, "abc", ""}, {ftFloat, "1..2", ""},
        {ftDate, "99.99.2000", ""}, {ftBoolean, "1", "1"},   {ftBoolean, "y", "1"},
        {ftBoolean, "t", "1"},      {ftBoolean, "Д", "1"},   {ftBoolean, "д", "1"},
        {ftBoolean, "Ä", "0"},      {ftBoolean, "yes", "0"}, {ftBoolean, "0", "0"},
    };
    // A number or date that cannot be read drops the pair without an exception, whereas an unknown
    // boolean text becomes "0". The whole text counts, so "y" is true but "yes" is not. "Ä" is
    // there because its Latin-1 code, 0xC4, is that of "Д" in Windows-1251, and the two must not
    // be confused.
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Default << " " << C.Packed);
        TFigureAttrs Attrs;
        TFigureAttr* A = Attrs.Add();
        A->SetFieldType(C.Type);
        A->SetDefaultValue(C.Default);
        // The name is never set, so the key comes from the default name "Attr".
        const std::string Expected = C.Packed.empty() ? "" : "ATTR\0"s + C.Packed;
        EXPECT_NO_THROW(EXPECT_EQ(Attrs.GetDefaultPackedValues(), Expected) << C.Default);
    }
}

TEST(FigureAttrsPacked, StoringPutsThePairFirst)
{
    using namespace std::string_literals;
    std::string S = "A\0x\0B\0y\0C\0z\0"s;
    std::string V;
    EXPECT_TRUE(GetPackedAttrValue(S, "C", V));
    EXPECT_EQ(V, "z");
    // The search is case-sensitive, so a name has to pass through PackedAttrKey before it is
    // looked up.
    EXPECT_FALSE(GetPackedAttrValue(S, "c", V));
    // The old pair is removed and the new one put in front, while the others keep their order.
    SetPackedAttrValue(S, "B", "new");
    EXPECT_EQ(S, "B\0new\0A\0x\0C\0z\0"s);
    SetPackedAttrValue(S, "Q", "");
    // An empty value is still stored, as two zero bytes in a row after the key.
    EXPECT_EQ(S, "Q\0\0B\0new\0A\0x\0C\0z\0"s);
    std::string Empty;
    SetPackedAttrValue(Empty, "K", "v");
    EXPECT_EQ(Empty, "K\0v"s);
    EXPECT_EQ(PackedAttrKey("ab_1"), "AB_1");
}

TEST(FigureAttrsStreams, CompactBytesAndRoundTrips)
{
    TFigureAttrs Attrs;
    TFigureAttr* A = Attrs.Add();
    A->SetFieldName("Id");
    A->SetFieldType(ftInteger);
    A->SetDisplayName("Ж");
    A->SetReadOnly(true);
    A->SetSize(3);
    TBytesStream S;
    A->SaveToStream(S);
    // Numbers take four bytes, lowest first, and each text follows its length: 2 and "Id", then 1
    // and 0xC6, which is "Ж" in Windows-1251, then 0 for the empty default. The two flags take one
    // byte each, and the size 3 and precision 0 close the record.
    const std::vector<std::uint8_t> Golden{1, 0,    0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 'I', 'd', 1, 0, 0,
                                           0, 0xC6, 0, 0, 0, 0, 1, 1, 3, 0, 0, 0, 0,   0,   0, 0};
    EXPECT_EQ(S.Bytes(), Golden);

    TFigureAttr* B = Attrs.Add();
    B->SetFieldType(ftFloat);
    B->SetPrecision(4);
    B->SetVisible(false);
    TBytesStream ListBytes;
    Attrs.SaveToStream(ListBytes);
    // Loading reads from the current position, which is at the end after saving.
    ListBytes.Seek(0, soBeginning);
    TFigureAttrs Copy;
    Copy.LoadFromStream(ListBytes);
    ASSERT_EQ(Copy.Count(), 2);
    EXPECT_EQ(Copy[0].DisplayName(), "Ж");
    EXPECT_EQ(Copy[1].Precision(), 4);
    EXPECT_FALSE(Copy[1].Visible());

    TBytesStream Newer;
    // A leading number of 2 announces a format this reader does not know, so loading throws
    // instead of misreading the rest.
    WriteStreamInteger(Newer, 2);
    Newer.Seek(0, soBeginning);
    EXPECT_THROW(Copy.LoadFromStream(Newer), EVersionMismatch);

    TFigureAttrs Assigned;
    Assigned.Add()->SetFieldName("Gone");
    // Assign replaces the old content, so "Gone" does not survive.
    Assigned.Assign(Attrs);
    ASSERT_EQ(Assigned.Count(), 2);
    EXPECT_EQ(Assigned[0].FieldName(), "Id");
    EXPECT_EQ(Assigned[1].FieldType(), ftFloat);
}

TEST(FigureAttrsStreams, PropertyStreamItems)
{
    TFigureAttrs Attrs;
    Attrs.Add()->SetFieldName("S");
    TFigureAttr* B = Attrs.Add();
    B->SetFieldName("N");
    B->SetFieldType(ftLargeint);
    B->SetDefaultValue("7");
    B->SetVisible(false);
    // Declared before the stream that works on it, so it is destroyed after it.
    TBytesStream Bytes;
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    Attrs.SaveTo(Stream);
    Stream.OpenRoot();
    EXPECT_EQ(Stream.ReadInteger("Count", 0), 2);
    ASSERT_TRUE(Stream.OpenDir("Attr_0"));
    EXPECT_EQ(Stream.Count(), 1) << "only the non-default name";
    EXPECT_EQ(Stream.ReadString("FieldName", ""), "S");
    Stream.Close();
    ASSERT_TRUE(Stream.OpenDir("Attr_1"));
    // Name, type, default value and visibility differ from their defaults; the other properties
    // are not written.
    EXPECT_EQ(Stream.Count(), 4);
    EXPECT_EQ(Stream.ReadInteger("FieldType", 1), ftLargeint);
    EXPECT_EQ(Stream.ReadString("DefaultValue", ""), "7");
    EXPECT_FALSE(Stream.ReadBoolean("Visible", true));
    // LoadFrom looks for its entries in the open directory, so the reader first goes back from
    // Attr_1 to the root.
    Stream.OpenRoot();
    TFigureAttrs Loaded;
    Loaded.LoadFrom(Stream);
    ASSERT_EQ(Loaded.Count(), 2);
    EXPECT_EQ(Loaded[1].FieldType(), ftLargeint);
    EXPECT_FALSE(Loaded[1].Visible());

    // Loading goes through the property rules; a missing directory is skipped.
    TBytesStream BadBytes;
    TPropertyStreamBinary Bad(BorrowStream(BadBytes), "");
    // Three attributes are announced but only Attr_2 exists, so one is loaded, and it replaces the
    // two already in the list.
    Bad.WriteInteger("Count", 3, 0);
    Bad.CreateDir("Attr_2");
    Bad.WriteInteger("FieldType", ftCurrency, 1);
    Bad.WriteString("FieldName", "2 x", "");
    Bad.WriteInteger("Size", 99999, 0);
    Bad.Close();
    Bad.OpenRoot();
    Loaded.LoadFrom(Bad);
    ASSERT_EQ(Loaded.Count(), 1);
    // The unsupported type leaves the initial string type, "2 x" becomes "__x", and the size is
    // cut to 10000.
    EXPECT_EQ(Loaded[0].FieldType(), ftString);
    EXPECT_EQ(Loaded[0].FieldName(), "__x");
    EXPECT_EQ(Loaded[0].Size(), 10000);
}

TEST(FigureAttrsXml, ExportDefinitionsAndValues)
{
    using namespace std::string_literals;
    TFigureAttrs Attrs;
    TFigureAttr* S = Attrs.Add();
    S->SetFieldName("Name");
    S->SetDisplayName("Имя");
    S->SetDefaultValue("x");
    S->SetSize(20);
    TFigureAttr* F = Attrs.Add();
    F->SetFieldName("W");
    F->SetFieldType(ftFloat);
    F->SetReadOnly(true);
    F->SetVisible(false);
    TFigureAttr* I = Attrs.Add();
    I->SetFieldName("K");
    I->SetFieldType(ftInteger);

    xmlDoc* Doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    // xmlFreeDoc frees the encoding, so it has to be a libxml copy and not the literal. Without an
    // encoding the dump would write the Cyrillic letters as numeric references.
    Doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    xmlNode* Root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("R"));
    xmlDocSetRootElement(Doc, Root);
    Attrs.ExportToXmlNode(Root);
    // Properties at their defaults are left out, except that a float carries its precision even
    // when it is 0. An invisible attribute is marked with Hidden.
    EXPECT_EQ(XmlText(Root),
              "<R><Attribute FieldType=\"String\" FieldName=\"Name\" DisplayName=\"Имя\" "
              "DefaultValue=\"x\" Size=\"20\"/><Attribute FieldType=\"Float\" FieldName=\"W\" "
              "ReadOnly=\"Yes\" Hidden=\"Yes\" Precision=\"0\"/><Attribute "
              "FieldType=\"Integer\" FieldName=\"K\"/></R>");

    xmlNode* Values = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("V"));
    xmlAddChild(Root, Values);
    Attrs.ExportValuesToXmlNode(Values, "");
    // Without stored values not even an empty Attrs element is added.
    EXPECT_EQ(Values->children, nullptr);
    // Only K is stored: Name falls back to its default "x", and W, with neither value nor default,
    // is left out. K is exported in its packed letters, not as a number.
    Attrs.ExportValuesToXmlNode(Values, "K\0ABAAAAAA"s);
    EXPECT_EQ(XmlText(Values), "<V><Attrs><Attrs Name=\"Name\" Value=\"x\"/><Attrs Name=\"K\" "
                               "Value=\"ABAAAAAA\"/></Attrs></V>");
    // Frees the nodes too, Values included, since it was added below the root.
    xmlFreeDoc(Doc);
}

TEST_F(FigureAttrsTest, DatasetFieldsPerType)
{
    struct Case {
        TFieldType Type;
        int AttrSize;
        int FieldSize; ///< size, or precision of a float
    } Cases[] = {
        {ftString, 0, 255}, {ftString, 30, 30}, {ftInteger, 5, 0},
        {ftBoolean, 0, 0},  {ftFloat, 7, 7},    {ftDate, 0, 0},
        {ftTime, 0, 0},     {ftDateTime, 0, 0}, {ftLargeint, 9, 0},
    };
    // The attributes all ask for the name "F", so the later ones are renamed; that is why the
    // field names are compared with the list and not with "F".
    for (const Case& C : Cases) {
        TFigureAttr& A = AddAttr("F", C.Type);
        A.SetSize(C.AttrSize);
        A.SetReadOnly(C.Type == ftDate);
        A.SetDisplayName("Поле");
    }
    TFieldOnlyDataset Dataset;
    Set().CreateFields(&Dataset);
    ASSERT_EQ(Dataset.FieldCount(), static_cast<int>(std::size(Cases)));
    for (int I = 0; I < Dataset.FieldCount(); ++I) {
        const TField& Field = Dataset.Fields(I);
        const Case& C = Cases[I];
        EXPECT_EQ(Field.DataType(), C.Type) << I;
        // DesignInfo holds the attribute's index, by which a field finds its attribute again.
        EXPECT_EQ(Field.DesignInfo(), I);
        EXPECT_EQ(Field.FieldName(), Attrs()[I].FieldName());
        EXPECT_EQ(Field.DisplayLabel(), "Поле");
        EXPECT_EQ(Field.ReadOnly(), C.Type == ftDate);
        // A float takes the attribute's size as its precision: 7 gives 7. A string of size 0 gets
        // 255, and an integer ignores its 5.
        if (auto* Float = dynamic_cast<const TFloatField*>(&Field))
            EXPECT_EQ(Float->Precision(), C.FieldSize);
        else
            EXPECT_EQ(Field.Size(), C.FieldSize) << I;
    }
}

TEST_F(FigureAttrsTest, FieldDataRoundTripsEveryType)
{
    using namespace std::string_literals;
    AddAttr("S", ftString, "def");
    AddAttr("I", ftInteger, "42");
    AddAttr("B", ftBoolean, "Y");
    AddAttr("F", ftFloat, "2,5");
    AddAttr("D", ftDate, "01.01.2000");
    AddAttr("T", ftTime);
    AddAttr("DT", ftDateTime);
    AddAttr("L", ftLargeint, "5000000000");
    // Set before CreateFields, which copies the size into the field.
    Attrs()[0].SetSize(4);
    TFieldOnlyDataset Dataset;
    Set().CreateFields(&Dataset);
    auto Field = [&](int I) { return &Dataset.Fields(I); };

    // Nothing stored: every attribute reads its default.
    char Text[64];
    ASSERT_TRUE(Set().GetFieldData(Field(0), Box, Text));
    EXPECT_STREQ(Text, "def");
    std::int32_t Int = 0;
    ASSERT_TRUE(Set().GetFieldData(Field(1), Box, &Int));
    EXPECT_EQ(Int, 42);
    // A boolean travels as a 16-bit number; the buffer has to fit the field's type, as only its
    // address is passed.
    std::int16_t Bool = 0;
    ASSERT_TRUE(Set().GetFieldData(Field(2), Box, &Bool));
    EXPECT_EQ(Bool, 1);
    double Dbl = 0;
    ASSERT_TRUE(Set().GetFieldData(Field(3), Box, &Dbl));
    EXPECT_EQ(Dbl, 2.5);
    ASSERT_TRUE(Set().GetFieldData(Field(4), Box, &Dbl));
    // 01.01.2000 lies 36526 days after 30.12.1899.
    EXPECT_EQ(Dbl, 36526.0);
    EXPECT_FALSE(Set().GetFieldData(Field(5), Box, &Dbl)) << "no default, no value";
    std::int64_t Big = 0;
    ASSERT_TRUE(Set().GetFieldData(Field(7), Box, &Big));
    EXPECT_EQ(Big, 5000000000LL);

    // Written values read back; the last written pair comes first.
    ASSERT_TRUE(Set().SetFieldData(Field(0), Box, "Длинный"));
    ASSERT_TRUE(Set().GetFieldData(Field(0), Box, Text));
    // Four characters are kept, which here take eight bytes, so the cut never falls inside a
    // letter.
    EXPECT_STREQ(Text, "Длин") << "cut to the field's size in characters";
    const std::int16_t False = 0;
    ASSERT_TRUE(Set().SetFieldData(Field(2), Box, &False));
    ASSERT_TRUE(Set().GetFieldData(Field(2), Box, &Bool));
    EXPECT_EQ(Bool, 0);
    const double Values[] = {-1.25, 0.5, 0.75, 44000.5};
    // Fields 3 to 6 are the float, date, time and date-time, which share the double buffer. The
    // date keeps its 0.5, so nothing is rounded to whole days.
    for (int I = 3; I <= 6; ++I) {
        ASSERT_TRUE(Set().SetFieldData(Field(I), Box, &Values[I - 3]));
        ASSERT_TRUE(Set().GetFieldData(Field(I), Box, &Dbl));
        EXPECT_EQ(Dbl, Values[I - 3]) << I;
    }
    const std::int64_t NewBig = -7;
    ASSERT_TRUE(Set().SetFieldData(Field(7), Box, &NewBig));
    ASSERT_TRUE(Set().GetFieldData(Field(7), Box, &Big));
    EXPECT_EQ(Big, -7);
    const std::int32_t NewInt = 1;
    ASSERT_TRUE(Set().SetFieldData(Field(1), Box, &NewInt));
    ASSERT_TRUE(Set().GetFieldData(Field(1), Box, &Int));
    EXPECT_EQ(Int, 1);
    // The integer was written last, so its pair leads: one letter, a zero byte, eight letters and
    // a zero byte make the 11 characters compared.
    EXPECT_EQ(Packed().substr(0, 11), "I\0ABAAAAAA\0"s);
}

TEST_F(FigureAttrsTest, FieldDataRefusals)
{
    AddAttr("S", ftString);
    TFieldOnlyDataset Dataset;
    Set().CreateFields(&Dataset);
    TField* Field = &Dataset.Fields(0);
    char Text[16] = "unchanged";

    // The list has one attribute, so index 5 finds none: both directions answer false and leave
    // the buffer and the box untouched.
    Field->SetDesignInfo(5); // beyond the list
    EXPECT_FALSE(Set().GetFieldData(Field, Box, Text));
    EXPECT_FALSE(Set().SetFieldData(Field, Box, "x"));
    EXPECT_STREQ(Text, "unchanged");
    EXPECT_EQ(Packed(), "");

    Field->SetDesignInfo(0);
    // A null buffer only asks whether there is a value. A string has one even with an empty
    // default, unlike the time field of the test above.
    EXPECT_TRUE(Set().GetFieldData(Field, Box, nullptr));
    // A figure outside any list is refused.
    TBoxFigure FreeFigure(nullptr);
    EXPECT_FALSE(Set().GetFieldData(Field, &FreeFigure, Text));
    // The field was created for a string, so after this change neither reading nor writing is
    // allowed through it.
    Attrs()[0].SetFieldType(ftInteger); // the field no longer matches
    EXPECT_FALSE(Set().GetFieldData(Field, Box, Text));
    EXPECT_FALSE(Set().SetFieldData(Field, Box, "x"));

    Set().SetReadOnly(true);
    // The same mismatched field only gave false before; now it throws, so the read-only state is
    // checked ahead of the type.
    EXPECT_THROW(Set().SetFieldData(Field, Box, "x"), Exception);
    // A list without attribute support answers false to a read but throws when asked for the
    // attributes themselves.
    TBoxList Plain;
    EXPECT_FALSE(Plain.GetFieldData(Field, Box, Text));
    EXPECT_THROW(Plain.Attrs(), Exception);
}

} // namespace

} // namespace ovl::test
