/*
 * Checks the rules a data type and its attributes must meet before they are written, above all
 * those for names. CheckAttribute judges one attribute among its siblings, CheckType judges a
 * type's names against the other types and then its unwritten attributes, and CheckStored compares
 * the edited type with the model as it is stored now. Each returns a refusal that converts to
 * false when all is well, and otherwise carries a message in Russian and, where one applies, the
 * field at fault. These tests work on objects in memory; only the last one reads column widths
 * through a connection.
 */
#include "configurator/core/ModelRules.h"

#include "configurator/core/DataType.h"
#include "configurator/core/NameCharacters.h"
#include "configurator/core/StoredModel.h"
#include "platform/db/AdoConnection.h"
#include "testsupport/db/ModelDatabaseTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ovl::test {
namespace {

// The ID matters to the rules. The default of 0 marks an attribute that is not written yet, which
// CheckType examines; any other value marks a written one, whose names are left as they are.
std::unique_ptr<TAttribute> MakeRuleAttribute(const std::string& logical,
                                              const std::string& physical, int type, int id = 0)
{
    auto a = std::make_unique<TAttribute>();
    a->SetID(id);
    a->SetLogicalName(logical);
    a->SetPhysicalName(physical);
    a->SetDataTypeID(type);
    return a;
}

// Gives all four name columns the same width, so that a single number governs each case. A column
// without a limit counts as unknown and accepts names of any length.
TModelRules Limits(int width)
{
    TModelRules rules;
    for (const char* table : {"DictObjectTypes", "Attribute"})
        for (const char* column : {"LogicalName", "PhysicalName"})
            rules.SetLimit(table, column, width);
    return rules;
}

TEST(ModelRules, ServiceNamesAreIdentifiers)
{
    for (const char* good : {"Building", "_x", "Road2", "A_B_c"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsServiceName(good)) << good;
    }
    // The last sample is one character given as its UTF-8 bytes. Bytes outside ASCII are not
    // letters here, just as the Cyrillic sample is refused.
    for (const char* bad :
         {"", "2Road", "Мост", "Two words", "Q'uote", "x-y", "\xF0\x9F\x8C\x89"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsServiceName(bad)) << bad;
    }
}

TEST(ModelRules, AttributeRefusals)
{
    const TModelRules rules = Limits(10);
    // The names that the cases clash with, in either field and in any case of letters.
    const auto sibling = MakeRuleAttribute("Длина", "Length", avtFloat, 7);
    struct Case {
        std::string Logical, Physical;
        int Type;
        TModelField Field;
        const char* Says; // a part of the message; null: accepted
    };
    // Lengths and positions are counted in characters, not bytes, and positions start at 1:
    // "Ширина" has six letters, so the tab behind it is the 7th. Unwanted characters are reported
    // before excess length: "Строка", U+2028 and "разделитель" make 18 characters against a limit
    // of 10, yet the message is about the separator. A name of nothing but spaces or tabs counts
    // as missing, while a lone carriage return is reported as a control character.
    const Case cases[] = {
        {"Ширина", "Width", avtFloat, mfNone, nullptr},
        {"Ёмкость", "V", avtInteger, mfNone, nullptr},
        {"", "Width", avtFloat, mfLogicalName, "Укажите наименование атрибута."},
        {"   ", "Width", avtFloat, mfLogicalName, "Укажите наименование атрибута."},
        {"Ширина", "", avtFloat, mfPhysicalName, "Укажите служебное наименование атрибута."},
        {"Ширина", "Wi dth", avtFloat, mfPhysicalName, "латинские буквы"},
        {"Ширина", "Width", avtNone, mfDataType, "Выберите тип данных атрибута."},
        {"Ширина", "Width", 3, mfDataType, "Выберите тип данных атрибута."},
        // Ten Cyrillic letters fit in ten characters; eleven do not.
        {"Абвгдеёжзи", "W", avtString, mfNone, nullptr},
        {"Абвгдеёжзий", "W", avtString, mfLogicalName, "11 символов при наибольших 10"},
        {"Ширина", "Width_long1", avtString, mfPhysicalName, "при наибольших 10"},
        {"ДЛИНА", "Other", avtFloat, mfLogicalName, "уже есть атрибут с наименованием «ДЛИНА»"},
        {"Другое", "LENGTH", avtFloat, mfPhysicalName, "служебным наименованием «LENGTH»"},
        // A control character, pasted with a name, is refused wherever it is.
        {"Две\nстроки", "W", avtString, mfLogicalName,
         "Наименование атрибута содержит перевод строки (4-й символ)"},
        {"Ширина\t", "W", avtString, mfLogicalName, "содержит табуляцию (7-й символ)"},
        {"\r", "W", avtString, mfLogicalName, "содержит возврат каретки (1-й символ)"},
        {"Ши\x1B", "W", avtString, mfLogicalName, "управляющий символ U+001B"},
        {"Ши\x7F", "W", avtString, mfLogicalName, "управляющий символ U+007F"},
        {"Ши\u0085", "W", avtString, mfLogicalName, "управляющий символ U+0085"},
        {"Ширина", "Wi\tdth", avtString, mfPhysicalName,
         "Служебное наименование атрибута содержит табуляцию (3-й символ). Управляющие"},
        {"Ширина", "Width\n", avtString, mfPhysicalName, "содержит перевод строки"},
        {"\t\t", "W", avtString, mfLogicalName, "Укажите наименование атрибута."},
        // Separators and invisible format characters, as the control characters.
        {"Строка\u2028разделитель", "W", avtString, mfLogicalName,
         "Наименование атрибута содержит разделитель строк U+2028 (7-й символ). Разделители "
         "строк и абзацев и невидимые символы в наименованиях недопустимы: уберите его."},
        {"Абзац\u2029", "W", avtString, mfLogicalName, "разделитель абзацев U+2029 (6-й символ)"},
        {"Мо\u200Bст", "W", avtString, mfLogicalName, "пробел нулевой ширины U+200B (3-й символ)"},
        {"Мост\u00AD", "W", avtString, mfLogicalName, "мягкий перенос U+00AD (5-й символ)"},
        {"\u200Fимя", "W", avtString, mfLogicalName, "невидимый символ U+200F (1-й символ)"},
        {"Имя\uFEFF", "W", avtString, mfLogicalName, "невидимый символ U+FEFF (4-й символ)"},
        {"Имя\U000E0001", "W", avtString, mfLogicalName, "невидимый символ U+E0001 (4-й"},
        {"Ширина", "Wi\u2028dth", avtString, mfPhysicalName,
         "Служебное наименование атрибута содержит разделитель строк U+2028 (3-й символ)"},
        {"Ширина", "W\u200Bidth", avtString, mfPhysicalName, "пробел нулевой ширины"},
        // A name of spaces of any kind shows nothing.
        {"\u00A0 \u3000", "W", avtString, mfLogicalName, "Укажите наименование атрибута."},
        // Names that look like a sibling's are that name.
        {"Длина ", "Other", avtFloat, mfLogicalName,
         "У типа уже есть атрибут с наименованием «Длина ». Выберите другое. Наименования, "
         "которые отличаются только невидимыми символами и пробелами, считаются одинаковыми."},
        {"\u00A0длина", "Other", avtFloat, mfLogicalName, "считаются одинаковыми"},
        // What shows is allowed: a no-break space, an accent, a picture.
        {"Мост\u00A0реки", "W", avtString, mfNone, nullptr},
        {"Ёлка\u0301\U0001F384", "W", avtString, mfNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Logical + "/" + c.Physical);
        const auto a = MakeRuleAttribute(c.Logical, c.Physical, c.Type);
        // The list holds the attribute itself, as a type's own list would. The check has to pass
        // over it, or every accepted name here would clash with itself.
        const TModelRefusal r = rules.CheckAttribute(*a, {sibling.get(), a.get()});
        EXPECT_EQ(r.Field, c.Field);
        if (c.Says)
            EXPECT_NE(r.Message.find(c.Says), std::string::npos) << r.Message;
        else
            EXPECT_FALSE(r) << r.Message;
    }
}

TEST(ModelRules, TypeRefusalsLeaveNamesKeptAsRead)
{
    const TModelRules rules; // widths unknown: any length
    // Each entry is a type's ID, name and service name. The third argument of CheckType gives the
    // names as they were before editing, and is empty for a new type.
    const std::vector<TTypeNames> others = {{1, "Здание", "Building"}, {2, "Дорога", "Road"}};

    TDataType empty;
    // Both names are missing here; the logical one is reported first.
    EXPECT_EQ(rules.CheckType(empty, others, {}).Message, "Укажите наименование типа данных.");

    TDataType fresh;
    // Differs from "Здание" only in the case of its first letter, which is enough to be taken.
    // Case is ignored for Cyrillic as well as for Latin letters.
    fresh.SetLogicalName("здание");
    fresh.SetPhysicalName("House");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Field, mfLogicalName);
    fresh.SetLogicalName("Дом");
    fresh.SetPhysicalName("ROAD");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Field, mfPhysicalName);
    fresh.SetPhysicalName("House");
    EXPECT_FALSE(rules.CheckType(fresh, others, {}));
    // Holds a line feed and a tab, but one refusal names one character: the first, at position 4.
    fresh.SetLogicalName("Две\nстроки\tтаб");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Message,
              "Наименование типа данных содержит перевод строки (4-й символ). Управляющие "
              "символы (перевод строки, табуляция и подобные) в наименованиях недопустимы: "
              "уберите его.");
    fresh.SetLogicalName("Дом");
    fresh.SetPhysicalName("Ho\tuse");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Field, mfPhysicalName);
    fresh.SetPhysicalName("House");

    // A name that looks like another type's is taken, whatever does not show
    // tells them apart; the same text says no more than that it is taken.
    const std::vector<TTypeNames> lookAlikes = {{3, "Мост\u200B", "Bridge\u200B"},
                                                {4, "Тоннель", "Tunnel"}};
    fresh.SetLogicalName("Мост");
    EXPECT_EQ(rules.CheckType(fresh, lookAlikes, {}).Message,
              "Тип данных с наименованием «Мост» уже есть. Выберите другое. Наименования, "
              "которые отличаются только невидимыми символами и пробелами, считаются "
              "одинаковыми.");
    // A leading space and a small letter together still do not make another name.
    fresh.SetLogicalName(" тоннель");
    EXPECT_EQ(rules.CheckType(fresh, lookAlikes, {}).Field, mfLogicalName);
    // Differs only in case, so the message stops after "Выберите другое". The added sentence on
    // invisible characters appears when such a character is what sets the two names apart, as with
    // "Мост" above.
    fresh.SetLogicalName("ТОННЕЛЬ");
    EXPECT_EQ(rules.CheckType(fresh, lookAlikes, {}).Message,
              "Тип данных с наименованием «ТОННЕЛЬ» уже есть. Выберите другое.");
    fresh.SetLogicalName("Дом");
    // Service names are compared in the same way: "Bridge" is taken by "Bridge" with a zero width
    // space behind it.
    fresh.SetPhysicalName("Bridge");
    EXPECT_EQ(rules.CheckType(fresh, lookAlikes, {}).Field, mfPhysicalName);
    fresh.SetLogicalName("Строка\u2028разделитель");
    fresh.SetPhysicalName("House");
    EXPECT_EQ(rules.CheckType(fresh, others, {}).Message,
              "Наименование типа данных содержит разделитель строк U+2028 (7-й символ). "
              "Разделители строк и абзацев и невидимые символы в наименованиях недопустимы: "
              "уберите его.");
    fresh.SetLogicalName("Дом");

    // An unwritten attribute is checked; a written one is the model's already.
    fresh.AddAttribute(MakeRuleAttribute("Старое", "Не латиница", avtNone, 5));
    EXPECT_FALSE(rules.CheckType(fresh, others, {}));
    fresh.AddAttribute(MakeRuleAttribute("Этажность", "", avtInteger));
    // The attribute's own refusal is passed on with its name in front. The field becomes
    // mfAttributes, since the fault lies in the list and not in a field of the type.
    const TModelRefusal r = rules.CheckType(fresh, others, {});
    EXPECT_EQ(r.Field, mfAttributes);
    EXPECT_EQ(r.Message, "Атрибут «Этажность»: Укажите служебное наименование атрибута.");

    // A type of an older model keeps its own names (and its clash with
    // itself); only what the user changes is checked.
    TDataType old;
    old.SetID(2);
    old.SetLogicalName("Дорога");
    old.SetPhysicalName("Дорога");
    // The names as read from the database. A name equal to its counterpart here is not checked, so
    // the Cyrillic service name passes although a new type could not have it.
    const TTypeNames before{2, "Дорога", "Дорога"};
    EXPECT_FALSE(rules.CheckType(old, others, before));
    old.SetLogicalName("Здание");
    EXPECT_EQ(rules.CheckType(old, others, before).Field, mfLogicalName);
    // Putting the old name back lifts the refusal for that field, so the next one comes from the
    // service name alone: "Дорога 2" is a changed value and no identifier.
    old.SetLogicalName("Дорога");
    old.SetPhysicalName("Дорога 2");
    EXPECT_EQ(rules.CheckType(old, others, before).Field, mfPhysicalName);
}

// Names as they read: the composed and decomposed forms of one text are one
// name (and stored composed); a word that mixes alphabets is refused as the
// look-alike it is; a joiner stays where its script needs it and is refused
// elsewhere; broken UTF-8 is counted as a window shows it.
TEST(ModelRules, NamesAreComparedAsTheyRead)
{
    const TModelRules rules;
    struct Case {
        std::string Typed;
        std::string Stored; // another type's name; empty: none
        const char* Says;   // a part of the refusal; null: accepted
    };
    // Three emoji held together by zero width joiners, and a Persian word with a zero width
    // non-joiner after its second letter. Both need the invisible character to be displayed
    // properly.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string persian = "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645";
    // The position in a mixed word's message counts from the start of the whole name: "Большой "
    // takes 8 characters, "M" and "o" are the 9th and 10th, so the first letter of the other
    // alphabet is the 11th. A space or a hyphen ends a word, which is why "ГОСТ-R 7" passes, and
    // Japanese scripts may mix freely. A permitted joiner makes a different name, so the Persian
    // word is accepted beside the same word without it.
    const Case cases[] = {
        // One text in two forms is taken, the more so in another case.
        {"Мой", "Мои\u0306", "«Мой» уже есть. Выберите другое."},
        {"Мои\u0306", "Мой", "уже есть. Выберите другое."},
        {"ÅNGSTRÖM", "a\u030Angstro\u0308m", "«ÅNGSTRÖM» уже есть. Выберите другое."},
        {"Е\u0308лка", "ёлка", "уже есть"},
        {"Cafe\u0301", "Café", "уже есть"},
        // A mark that shows makes another name.
        {"Мо\u0301ст", "Мост", nullptr},
        // Latin "o" among Cyrillic letters, and the like.
        {"Мoст", "Мост",
         "Наименование типа данных «Мoст» смешивает в слове «Мoст» буквы разных алфавитов: «М» "
         "— кириллическая буква, а «o» (2-й символ) — латинская. На вид такое слово не отличить "
         "от набранного одним алфавитом, и его легко спутать с другим наименованием. Наберите "
         "слово буквами одного алфавита."},
        {"Большой Moст", "",
         "в слове «Moст» буквы разных алфавитов: «M» — латинская буква, а «с» "
         "(11-й символ) — кириллическая."},
        {"\u03A9мега", "", "«Ω» — греческая буква, а «м» (2-й символ) — кириллическая"},
        {"Мо\u0301ст", "", nullptr},
        {"Мост A-12", "", nullptr},
        {"ГОСТ-R 7", "", nullptr},
        {"東京タワー", "", nullptr},
        // Joiners: where Unicode's identifier rules allow them, and nowhere else.
        {persian, "", nullptr},
        {persian, "\u0645\u06CC\u062E\u0648\u0627\u0647\u0645", nullptr},
        {family, "", nullptr},
        {family, "\U0001F468\U0001F469\U0001F467", nullptr},
        {"\U0001F3F3\uFE0F\u200D\U0001F308", "", nullptr},
        {"\U0001F469\U0001F3FD\u200D\U0001F4BB", "", nullptr},
        {"\u0915\u094D\u200D\u0937", "", nullptr},
        {"\u0915\u094D\u200C\u0937", "", nullptr},
        {"Мо\u200Cст", "",
         "Наименование типа данных содержит несоединитель нулевой ширины U+200C (3-й символ). Он "
         "допустим только там, где его требует письмо: между буквами, которые соединяются (как в "
         "персидском), после вирамы или внутри эмодзи; здесь уберите его."},
        {"Мо\u200Dст", "", "соединитель нулевой ширины U+200D (3-й символ)"},
        {"\u200C\u0645\u06CC", "", "несоединитель нулевой ширины U+200C (1-й символ)"},
        {"\u0645\u06CC\u200C", "", "несоединитель нулевой ширины U+200C (3-й символ)"},
        {"\U0001F468\u200D", "", "соединитель нулевой ширины U+200D (2-й символ)"},
        {"\u200D\U0001F468", "", "соединитель нулевой ширины U+200D (1-й символ)"},
        {"Мост\u200D\U0001F468", "", "соединитель нулевой ширины U+200D (5-й символ)"},
        // A byte of broken UTF-8 is one character, as the field shows it.
        {"Мо\xD0\n", "", "содержит перевод строки (4-й символ)"},
        {"\xD0\xD0\t", "", "содержит табуляцию (3-й символ)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed + " / " + c.Stored);
        std::vector<TTypeNames> others;
        // The service names "Other" and "Typed" differ, so a clash can come only from the logical
        // name.
        if (!c.Stored.empty())
            others.push_back({1, c.Stored, "Other"});
        TDataType type;
        type.SetLogicalName(c.Typed);
        type.SetPhysicalName("Typed");
        const TModelRefusal r = rules.CheckType(type, others, {});
        if (c.Says) {
            EXPECT_EQ(r.Field, mfLogicalName);
            EXPECT_NE(r.Message.find(c.Says), std::string::npos) << r.Message;
        } else {
            EXPECT_FALSE(r) << r.Message;
        }
    }
    // Stored composed; the key keeps no control character of broken UTF-8.
    EXPECT_EQ(NfcName("Мои\u0306"), "Мой");
    // Each letter merges with the mark behind it: "a" with U+030A becomes "å", "o" with U+0308
    // becomes "ö".
    EXPECT_EQ(NfcName("a\u030Angstro\u0308m"), "ångström");
    // Each sample breaks off a multi-byte character, three of them right before a control
    // character and the last at the end of the text. The key must neither keep that control
    // character nor run past the end.
    for (const char* broken : {"Мост\xD0\n", "\xE2\x80\x01", "\xF0\x9F\t", "x\xC3"}) {
        const std::string key = ShownNameKey(broken);
        // The cast is needed because char may be signed. Bytes of UTF-8 letters would then be
        // negative and count as below 0x20.
        EXPECT_EQ(std::count_if(key.begin(), key.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                  0)
            << key;
        // Composing the name first must not change its key, or a stored name and the same name as
        // typed would fail to match.
        EXPECT_EQ(key, ShownNameKey(NfcName(broken)));
    }
}

// What another run wrote while the editor was open: the model as stored
// now, from the bridge as the editor read it.
TEST(ModelRules, WhatOthersWroteMeanwhileIsRefusedSayingWhat)
{
    const TModelRules rules;
    // The last number is the parent's ID; 1 is "Дорога" in the stored list below.
    const TTypeNames before{2, "Мост", "Bridge", 1};
    // The type as it stands in the editor: renamed by the user, with one attribute already written
    // (ID 10) and one added but not written (ID 0).
    auto readType = [] {
        auto type = std::make_unique<TDataType>();
        type->SetID(2);
        type->SetLogicalName("Мост-А"); // what this run typed
        type->SetPhysicalName("Bridge");
        type->SetParentTypeID(1);
        type->AddAttribute(MakeRuleAttribute("Ширина", "Width", avtFloat, 10));
        type->AddAttribute(MakeRuleAttribute("Длина", "Length", avtFloat)); // added here
        return type;
    };
    // The database with nothing changed since the editor opened. The edited type appears twice, in
    // the list of all types and as Row, and the cases change one or the other.
    auto storedAsRead = [&] {
        TStoredModel stored;
        stored.Types = {{1, "Дорога", "Road", 0}, before, {3, "Здание", "Building", 0}};
        stored.HasRow = true;
        stored.Row = before;
        stored.Attributes.push_back(MakeRuleAttribute("Ширина", "Width", avtFloat, 10));
        return stored;
    };
    struct Case {
        const char* Name;
        std::function<void(TStoredModel&)> Meanwhile;
        TModelField Field;
        const char* Says; // a part of the message; null: accepted
    };
    // What the editor read is compared with the stored row, not with what the user typed: "Мост"
    // against "Мост-Б" is a change by someone else, even though the user has typed "Мост-А". The
    // parent is shown by name, looked up in the list of types, and 0 is shown as "<нет>". Another
    // type being added does no harm unless it takes the new name. A deleted type is refused with
    // mfNone, since no single field is at fault.
    const Case cases[] = {
        {"nothing changed", [](TStoredModel&) {}, mfNone, nullptr},
        {"another type added",
         [](TStoredModel& s) {
             s.Types.push_back({4, "Дом", "House", 0});
         },
         mfNone, nullptr},
        {"the type renamed", [](TStoredModel& s) { s.Row.LogicalName = "Мост-Б"; }, mfLogicalName,
         "Пока редактор был открыт, тип данных изменили в базе данных: наименование «Мост» "
         "теперь «Мост-Б». Тип не записан, чтобы не затереть это изменение. Закройте редактор и "
         "откройте его снова"},
        {"its service name and parent changed",
         [](TStoredModel& s) {
             s.Row.PhysicalName = "Bridge2";
             s.Row.ParentTypeID = 0;
         },
         mfLogicalName,
         "служебное наименование «Bridge» теперь «Bridge2»; родительский тип «Дорога» теперь "
         "«<нет>»"},
        {"the type deleted", [](TStoredModel& s) { s.HasRow = false; }, mfNone,
         "тип данных «Мост» удалили из базы данных"},
        {"a written attribute changed",
         [](TStoredModel& s) { s.Attributes[0]->SetDataTypeID(avtString); }, mfAttributes,
         "атрибут «Ширина» этого типа изменили в базе данных"},
        {"a written attribute deleted", [](TStoredModel& s) { s.Attributes.clear(); }, mfAttributes,
         "атрибут «Ширина» этого типа удалили из базы данных"},
        {"the new attribute's name taken",
         [](TStoredModel& s) {
             s.Attributes.push_back(MakeRuleAttribute("ДЛИНА", "Len", avtInteger, 11));
         },
         mfAttributes,
         "Атрибут «Длина»: У типа уже есть атрибут с наименованием «Длина». Выберите другое. "
         "Это наименование заняли в базе данных, пока редактор был открыт. Можно также закрыть "
         "редактор и открыть его снова"},
        {"the new name taken by another type",
         [](TStoredModel& s) {
             s.Types.push_back({4, "мост-а", "Other", 0});
         },
         mfLogicalName, "Тип данных с наименованием «Мост-А» уже есть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto type = readType();
        // Built anew for each case, because Meanwhile alters it in place.
        TStoredModel stored = storedAsRead();
        c.Meanwhile(stored);
        const TModelRefusal r = rules.CheckStored(*type, before, stored);
        // The field alone does not tell a refusal from acceptance, as mfNone stands for both here.
        // The message or the refusal's truth value decides below.
        EXPECT_EQ(r.Field, c.Field);
        if (c.Says)
            EXPECT_NE(r.Message.find(c.Says), std::string::npos) << r.Message;
        else
            EXPECT_FALSE(r) << r.Message;
    }
    // A new type has no row of its own to compare: only its names count.
    TDataType fresh;
    fresh.SetLogicalName("Здание");
    fresh.SetPhysicalName("Building2");
    // "Здание" belongs to type 3 in the stored list. The stored row of type 2 is there too, but
    // must not be held against a type that has no ID.
    EXPECT_EQ(rules.CheckStored(fresh, {}, storedAsRead()).Field, mfLogicalName);
    fresh.SetLogicalName("Здание 2");
    EXPECT_FALSE(rules.CheckStored(fresh, {}, storedAsRead()));
}

using ModelRulesDbTest = ModelDatabaseTest;

TEST_F(ModelRulesDbTest, WidthsComeFromTheServer)
{
    const TModelRules rules = TModelRules::Read(*FConnection);
    EXPECT_EQ(rules.Limit("DictObjectTypes", "LogicalName"), 255);
    // Table and column names are looked up without regard to case.
    EXPECT_EQ(rules.Limit("dictobjecttypes", "PHYSICALNAME"), 255);
    EXPECT_EQ(rules.Limit("Attribute", "PhysicalName"), 255);
    // The column holds no text and so has no width; 0 is also the answer for a width that is not
    // known.
    EXPECT_EQ(rules.Limit("Attribute", "DataTypeID"), 0);
    // A server that cannot tell leaves every width unknown.
    TADOConnection broken("Provider=PostgreSQL.1;Data Source=/nonexistent;Location=x");
    // Read must not throw when the connection cannot be made. It returns rules without limits, so
    // the length of a name is then left to the server to judge.
    EXPECT_EQ(TModelRules::Read(broken).Limit("Attribute", "PhysicalName"), 0);
}

} // namespace
} // namespace ovl::test
