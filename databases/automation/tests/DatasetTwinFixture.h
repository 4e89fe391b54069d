#pragma once
// What the tests of the dataset and field twins share: a people table in
// memory, the registry of component twins started as a program starts it,
// and the answers of the interfaces as the dispatch layer gives them.

#include "databases/automation/ComponentOwner.h"
#include "platform/automation/DispatchTable.h"
#include "platform/automation/Unknown.h"
#include "platform/dataset/Field.h"
#include "testsupport/dataset/MemoryDataSet.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace ovl::test {

/// ID (required), Name, City, Amount, Married, Born; four people, the cursor
/// on the first.
class TPeopleDataSet : public TMemoryDataSet {
public:
    TPeopleDataSet()
    {
        FieldDefs().Add("ID", ftInteger, 0, true);
        FieldDefs().Add("Name", ftString, 20);
        FieldDefs().Add("City", ftString, 20);
        FieldDefs().Add("Amount", ftFloat);
        FieldDefs().Add("Married", ftBoolean);
        FieldDefs().Add("Born", ftDateTime);
        Open();
        const struct {
            int Id;
            const char* Name;
            const char* City;
            double Amount;
            bool Married;
            double Born;
        } people[] = {
            {1, "Иван", "Москва", 10.5, true, 32994.25},
            {2, "Пётр", "Тверь", 20, false, 30000},
            {3, "Анна", "Москва", 30, true, 31000},
            {4, "Мария", "Казань", 40, false, 32000},
        };
        for (const auto& p : people) {
            Append();
            FieldByName("ID").SetAsInteger(p.Id);
            FieldByName("Name").SetAsString(p.Name);
            FieldByName("City").SetAsString(p.City);
            FieldByName("Amount").SetAsFloat(p.Amount);
            FieldByName("Married").SetAsBoolean(p.Married);
            FieldByName("Born").SetAsDateTime(p.Born);
            Post();
        }
        First();
    }
    int Id() const { return FieldByName("ID").AsInteger(); }
};

/// The registry of component twins, as the program's start-up makes it.
inline TComponentOwner& StartedComponentOwner()
{
    StartLinkedUnits();
    TComponentOwner* owner = TComponentOwner::Instance();
    if (!owner)
        throw std::runtime_error("no component twin registry after the start-up");
    return *owner;
}

/// An answer of an interface as the dispatch layer would give it.
template <class T> ComResult<Variant> AsVariant(ComResult<T> r)
{
    if (r.Failed())
        return TComError{r.Code(), r.Message()};
    if constexpr (std::is_void_v<T>)
        return Variant();
    else
        return TDispValue<T>::To(std::move(r).Value());
}

/// The interface I held in an answer.
template <class I> ComPtr<I> IntfOf(const ComResult<Variant>& r)
{
    return r.Succeeded() ? InterfaceFromVariant<I>(r.Value()) : ComPtr<I>();
}

/// The neutral answer of a detached twin: a success with this value; an
/// interface answer must be nil, Null must be Null, and an empty Variant
/// stands for "no value" (procedures).
inline void ExpectNeutral(const ComResult<Variant>& r, const Variant& neutral)
{
    ASSERT_TRUE(r.Succeeded()) << r.Message();
    const Variant& v = r.Value();
    if (v.VarType() == varUnknown || v.VarType() == varDispatch) {
        EXPECT_FALSE(v.AsInterface()) << "a nil interface";
        return;
    }
    if (neutral.IsNull()) {
        EXPECT_TRUE(v.IsNull());
        return;
    }
    EXPECT_EQ(v.IsEmpty(), neutral.IsEmpty());
    EXPECT_EQ(VarToStr(v), VarToStr(neutral));
}

/// One member of an interface I: its name, the arguments of the call by
/// name, the same call through the interface, what it must leave behind
/// (given the answer and the object it was called on), how to prepare the
/// object, and the neutral answer once the object is gone.
template <class I, class TObject> struct TMemberCase {
    const char* Name;
    TDispArgs Args;
    std::function<ComResult<Variant>(I&)> ByInterface;
    std::function<void(const ComResult<Variant>&, TObject&)> Check;
    Variant Neutral;
    std::function<void(TObject&)> Arrange = {};
};

/// Checks that `cases` name the members of I's table in its order.
template <class I, class TCase> void ExpectTableOrder(const std::vector<TCase>& cases)
{
    const TDispatchTable& table = I::DispatchTable();
    ASSERT_EQ(int(cases.size()), table.Count());
    for (int k = 0; k < table.Count(); ++k) {
        SCOPED_TRACE(testing::Message() << "row " << k);
        EXPECT_EQ(table.Member(k + 1).Name, cases[size_t(k)].Name) << "member " << k + 1;
    }
}

/// Runs the table of interface I: the order of its members, then each
/// member through the interface and by name, each time on a fresh TObject
/// that the case's Arrange (when set) prepares, with the twin twinOf(object,
/// case) gives.
template <class I, class TObject, class TCase, class TTwinOf>
void RunBothWays(const std::vector<TCase>& cases, TTwinOf twinOf)
{
    ExpectTableOrder<I>(cases);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (bool byName : {false, true}) {
            SCOPED_TRACE(byName ? "by name" : "through the interface");
            TObject object;
            if (c.Arrange)
                c.Arrange(object);
            ComPtr<I> twin = twinOf(object, c);
            c.Check(byName ? CallByName(*twin, c.Name, c.Args) : c.ByInterface(*twin), object);
        }
    }
}

} // namespace ovl::test
