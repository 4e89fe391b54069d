// Row collections without a tree: the builder, search, deletion, the merge of
// several objects' rows, units and conversions.

#include "controls/inspector/Properties.h"

#include "controls/inspector/PropertiesCoordinates.h"
#include "controls/inspector/PropertyActions.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {

namespace {

// A row whose text is a plain string. Merging rows with different texts keeps the row but empties
// the text, which is how the tests below recognise a conflict.
class TValueRow : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    std::string AsString() const override { return Value; }
    bool MergeWith(TProperty* other) override
    {
        // The base class has to agree first; the cast below relies on the other row being a
        // TValueRow too.
        if (!TProperty::MergeWith(other))
            return false;
        if (static_cast<TValueRow*>(other)->Value != Value)
            Value.clear();
        return true;
    }
    std::string Value;
};
// Names the parent class info, so the row class is tied to TProperty in the same way as the C++
// type.
const TPropertyClassInfo TValueRow::ClassInfo =
    MakePropertyClass<TValueRow>("TValueRow", &TProperty::ClassInfo);

/// A row that refuses every merge.
class TLonelyRow : public TValueRow {
public:
    static const TPropertyClassInfo ClassInfo;
    using TValueRow::TValueRow;
    TPropertyClass ClassType() const override { return &ClassInfo; }
    bool MergeWith(TProperty*) override { return false; }
};
const TPropertyClassInfo TLonelyRow::ClassInfo =
    MakePropertyClass<TLonelyRow>("TLonelyRow", &TValueRow::ClassInfo);

TValueRow* AddValue(TProperties& list, const std::string& name, std::initializer_list<int32_t> ids,
                    const std::string& value = {})
{
    // The cast holds because the class asked for is TValueRow. When the ids match an existing row,
    // Add returns that one, and its value is overwritten, with an empty text if none is given.
    auto* row = static_cast<TValueRow*>(list.Add(&TValueRow::ClassInfo, name, ids));
    row->Value = value;
    return row;
}

std::string Names(const TProperties& list)
{
    std::string names;
    for (int i = 0; i < list.Count(); ++i)
        names += (i ? " " : "") + list.Properties(i)->Name();
    return names;
}

class TFakeCoordinates : public IPropertiesCoordinates {
public:
    // Each conversion has its own shift or factor (100 and 200, 2, 10), so a mix-up between them
    // changes the result.
    TViewPoint PointModelToView(const TModelPoint& p) override { return {p.X + 100, p.Y + 200}; }
    TModelPoint PointViewToModel(const TViewPoint& p) override { return {p.X - 100, p.Y - 200}; }
    IGeometryFlasher* GeometryFlasher() override { return nullptr; }
    double DistanceModelToView(double v) override { return v * 2; }
    double DistanceViewToModel(double v) override { return v / 2; }
    double DistanceModelToPaper(double v) override { return v * 10; }
    double DistancePaperToModel(double v) override { return v / 10; }
    void GetUnits(std::string& axisX, std::string& axisY, std::string& paperUnit,
                  std::string& coordinateUnit, std::string& distanceUnit,
                  std::string& squareUnit) override
    {
        axisX = "E";
        axisY = "N";
        paperUnit = "см";
        coordinateUnit = distanceUnit = "км";
        squareUnit = "км$^2";
    }
    int FloatDigits() override { return 3; }
};

} // namespace

TEST(PropertiesBuilder, ChecksRunInOrderWithTheirMessages)
{
    TRootProperties list;
    const int32_t five[] = {1, 2, 3, 4, 5};
    struct TCase {
        // The first case breaks two rules at once, no class and no ids, and must report the class:
        // that pins the order of the checks.
        TPropertyClass Class;
        std::span<const int32_t> Ids;
        const char* Message;
    } cases[] = {
        {nullptr, {}, SPropertyClassMissing},
        {&TValueRow::ClassInfo, {}, SPropertyIdsMissing},
        {&TValueRow::ClassInfo, five, SPropertyIdsTooMany},
        {&TValueRow::ClassInfo, std::span<const int32_t>(five, 0), SPropertyIdsMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            list.Add(c.Class, "x", c.Ids);
            FAIL() << c.Message;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    try {
        // Ids that are all zero are refused, but a single trailing zero is allowed, as {1, 0}
        // shows in the next test.
        list.Add(&TValueRow::ClassInfo, "x", {0, 0});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SPropertyIdsZero);
    }
    // A refused Add leaves no half-made row behind.
    EXPECT_EQ(list.Count(), 0);
}

TEST(PropertiesBuilder, ReuseByIdsAndClassAndInsertion)
{
    TRootProperties list;
    TValueRow* a = AddValue(list, "a", {1});
    a->AddIcon(1, "i");
    a->GetSubProperties()->AddLabel("sub", {1});
    // A trailing zero does not count, so {1, 0} finds the row added with {1}. The row keeps its
    // icon, its sub-rows and its old name, as the name list below shows.
    EXPECT_EQ(AddValue(list, "a2", {1, 0}), a); // same row, new value
    EXPECT_EQ(a->ActionCount(), 1);
    EXPECT_TRUE(a->HasSubProperties());
    EXPECT_NE(list.AddLabel("l", {1}), static_cast<TProperty*>(a)); // same ids, other class

    AddValue(list, "c", {3});
    list.Add(&TValueRow::ClassInfo, "b", {2}, 1);
    // An index past the end appends. The earlier insert at 1 put b between a and the label.
    list.Add(&TValueRow::ClassInfo, "z", {9}, 99);
    list.Add(&TValueRow::ClassInfo, "first", {8}, 0);
    EXPECT_EQ(Names(list), "first a b l c z");

    // A fresh id keeps the label from being taken for a row that already exists.
    TPropertyLabel* main = list.AddMain("Главное", {NewPropertyId()});
    EXPECT_EQ(main->BackColor(), PropertyMainColor);
    EXPECT_EQ(main->NameStyle(), fsBold);
    EXPECT_FALSE(main->ShortBackground());
    EXPECT_FALSE(main->HasValueColumn());
    TPropertyLabel* styled = list.AddLabel("Ошибка", plsInvalid, {NewPropertyId()});
    EXPECT_EQ(styled->BackColor(), TColor(0xC0C0FF));
}

TEST(PropertiesBuilder, SearchAndDelete)
{
    TRootProperties list;
    AddValue(list, "a", {1, 1});
    TValueRow* b = AddValue(list, "b", {1, 2});
    TValueRow* deep = AddValue(*b->GetSubProperties(), "deep", {7, 7});
    list.AddLabel("c", {1, 2});

    // Both b and the label c have these ids; the first match wins unless a class is given to
    // narrow the search.
    EXPECT_EQ(list.IndexOf({1, 2}), 1);
    EXPECT_EQ(list.IndexOf({1, 2}, &TPropertyLabel::ClassInfo), 2);
    // {1} is compared as a full set of ids and matches nothing. With the last flag set, the
    // leading id is enough and row a is found.
    EXPECT_EQ(list.IndexOf({1}), -1);
    EXPECT_EQ(list.IndexOf({1}, nullptr, true), 0);
    EXPECT_EQ(list.Find({7, 7}), nullptr);
    EXPECT_EQ(list.Find({7, 7}, nullptr, false, true), deep);
    // No row has 0 as its first id, so the zero here matches whatever stands in that place, and
    // b's second id decides.
    EXPECT_TRUE(list.Exists({0, 2}));
    EXPECT_EQ(deep->OwnerRow(), b);
    EXPECT_EQ(deep->RowIndex(), 0);
    EXPECT_EQ(deep->Owner()->Root(), &list);

    std::vector<std::string> order;
    list.ForEach([&](TProperty* p, void*) { order.push_back(p->Name()); }, nullptr, true);
    // A row comes before its own sub-rows, and these before the next row.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "deep", "c"}));
    EXPECT_EQ(list.Find([](TProperty* p, void*) { return p->Name() == "deep"; }, nullptr, true),
              deep);
    EXPECT_EQ(list.Find(TPropertyCondition(), nullptr, true), nullptr);

    // Removes only the first match, b, together with its sub-row; the label with the same ids
    // stays.
    EXPECT_TRUE(list.Delete({1, 2}));
    EXPECT_FALSE(list.Delete({5}));
    EXPECT_EQ(Names(list), "a c");
    EXPECT_THROW(list.Properties(5), EListError);
    list.Clear();
    EXPECT_THROW(list.Last(), EListError);
}

TEST(PropertiesCompound, QuickCaseMergesPositionally)
{
    TRootProperties m, o1, o2;
    for (TRootProperties* l : {&m, &o1, &o2}) {
        l->AddLabel("Группа", {1});
        AddValue(*l, "v", {2}, l == &o2 ? "other" : "same");
    }
    AddValue(*m.Properties(1)->GetSubProperties(), "s", {5});
    AddValue(*o1.Properties(1)->GetSubProperties(), "s", {5});
    // All three lists hold the same rows in the same order, so they are merged place by place. The
    // value is emptied because o2 differs, and the sub-rows go because o2 has none.
    m.CompoundWith({&o1, &o2});
    EXPECT_EQ(Names(m), "Группа v"); // the label stays in the quick case
    EXPECT_EQ(m.Properties(1)->AsString(), "");
    EXPECT_FALSE(m.Properties(1)->HasSubProperties()); // o2 has none
}

TEST(PropertiesCompound, GeneralCaseKeepsCommonRows)
{
    TRootProperties m, o;
    m.AddLabel("Пустая", {1});
    TPropertyLabel* group = m.AddLabel("Группа", {2});
    AddValue(*group->GetSubProperties(), "x", {1}, "1");
    AddValue(m, "only", {3});
    AddValue(m, "shared", {4}, "a");
    m.Add(&TLonelyRow::ClassInfo, "lonely", {5});

    o.Add(&TLonelyRow::ClassInfo, "lonely", {5});
    AddValue(o, "shared", {4}, "a");
    TPropertyLabel* group2 = o.AddLabel("Группа", {2});
    AddValue(*group2->GetSubProperties(), "x", {1}, "2");
    o.AddLabel("Пустая", {1});

    // The order differs, so rows are paired by ids. The label without sub-rows, the row found in
    // one list only and the row that refuses to merge all drop out; x stays inside its group with
    // its text emptied, as "1" and "2" differ.
    m.CompoundWith({&o});
    EXPECT_EQ(Names(m), "Группа shared");
    EXPECT_EQ(m.Properties(1)->AsString(), "a");
    TProperties* sub = m.Properties(0)->SubPropertiesIfAny();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Properties(0)->AsString(), "");

    // Merging with no lists changes nothing.
    m.CompoundWith({});
    EXPECT_EQ(m.Count(), 2);
}

TEST(PropertiesUnits, DefaultsAndConverter)
{
    TRootProperties root;
    TValueRow* row = AddValue(root, "r", {1});
    TProperties* sub = row->GetSubProperties();
    TProperties loose(nullptr);
    EXPECT_EQ(loose.SquareUnit(), "м$^2");
    EXPECT_EQ(loose.FloatDigits(), 2);
    EXPECT_EQ(root.AxisX(), ""); // empty until the host clears the root
    root.Clear();
    // Clear has removed the old rows, so the row and its sub-list must be fetched again before
    // use.
    row = AddValue(root, "r", {1});
    sub = row->GetSubProperties();
    EXPECT_EQ(sub->PaperUnit(), "мм");
    // Without a converter a distance passes through unchanged, and the text form uses the default
    // of 2 digits.
    EXPECT_EQ(sub->DistanceModelToView(3), 3);
    EXPECT_EQ(sub->DistanceModelToViewStr(1.5), "1.50");

    TFakeCoordinates coordinates;
    root.SetCoordinateConvertor(&coordinates);
    // The root takes up its units when it is cleared, so this has to follow the setting of the
    // converter.
    root.Clear();
    row = AddValue(root, "r", {1});
    sub = row->GetSubProperties();
    EXPECT_EQ(sub->AxisX(), "E");
    EXPECT_EQ(sub->SquareUnit(), "км$^2");
    EXPECT_EQ(sub->FloatDigits(), 3);
    EXPECT_EQ(sub->PointModelToView({1, 2}).X, 101);
    EXPECT_EQ(sub->PointViewToModel({101, 202}).Y, 2);
    EXPECT_EQ(sub->DistanceModelToPaper(2), 20);
    // Areas use the distance factor twice, 9 x 2 x 2 = 36, and keep their sign.
    EXPECT_DOUBLE_EQ(sub->SquareModelToView(9), 36);
    EXPECT_DOUBLE_EQ(sub->SquareModelToView(-9), -36);
    EXPECT_DOUBLE_EQ(sub->SquareViewToModel(36), 9);
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    root.SetFormatSettings(comma);
    // The new separator takes effect at once, without another Clear: 1 x 2 x 2 = 4, written with
    // the converter's 3 digits.
    EXPECT_EQ(sub->SquareModelToViewStr(1), "4,000");
}

} // namespace ovl::test
