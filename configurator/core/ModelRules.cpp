/*
 * Decides whether a type and its attributes may be written to the model, answering with the first
 * refusal found or an empty one. Read collects the column widths, which the name checks then use
 * through Limit. CheckType and CheckStored both end in CheckTypeAmong, which tests the changed
 * names of the type and hands each unwritten attribute to CheckAttribute. CheckType compares with
 * the types its caller passes; CheckStored first compares what was read earlier with what is
 * stored, then repeats the name checks against the stored names. An ID below 1 marks something not
 * yet written.
 */
#include "configurator/core/ModelRules.h"

#include "configurator/core/DataType.h"
#include "configurator/core/NameCharacters.h"
#include "configurator/core/Regex.h"
#include "configurator/core/StoredModel.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <exception>

namespace ovl {

namespace {

// Both are in the genitive because they follow «наименование» in the messages built below, as in
// «Укажите наименование атрибута.»
const char* const STypeWhat = "типа данных";
const char* const SAttributeWhat = "атрибута";
const char* const SNameMissing = "Укажите наименование ";
const char* const SServiceNameMissing = "Укажите служебное наименование ";
const char* const SServiceNameBad =
    "» не подходит: в нём допустимы только латинские буквы, цифры и знак подчёркивания, "
    "а начинаться оно должно с буквы.";
const char* const SNameStart = "Наименование ";
const char* const SServiceNameStart = "Служебное наименование ";
const char* const STooLongMiddle = " длиннее, чем допускает база данных: ";
const char* const STooLongEnd = ". Сократите его.";
// The opening quote ends this text and the closing one begins STakenEnd or SAttributeTakenEnd, so
// the name is put between them without quotes of its own.
const char* const STypeNameTaken = "Тип данных с наименованием «";
const char* const STypeServiceNameTaken = "Тип данных со служебным наименованием «";
const char* const SAttributeNameTaken = "У типа уже есть атрибут с наименованием «";
const char* const SAttributeServiceNameTaken =
    "У типа уже есть атрибут со служебным наименованием «";
const char* const STakenEnd = "» уже есть. Выберите другое.";
const char* const SAttributeTakenEnd = "». Выберите другое.";
const char* const SLookAlike =
    " Наименования, которые отличаются только невидимыми символами и пробелами, считаются "
    "одинаковыми.";
const char* const SNoValueType = "Выберите тип данных атрибута.";
const char* const SAttributePrefix = "Атрибут «";
const char* const SAttributeUnnamed = "Атрибут без наименования";
const char* const SStoredTypeGone = "Пока редактор был открыт, тип данных «";
const char* const SStoredTypeGoneEnd =
    "» удалили из базы данных, и записать его изменения нельзя. Чтобы увидеть типы такими, "
    "каковы они сейчас, закройте редактор и примените подключение снова («Настройка "
    "подключения»).";
const char* const SStoredTypeChanged =
    "Пока редактор был открыт, тип данных изменили в базе данных: ";
const char* const SStoredAttributePrefix = "Пока редактор был открыт, атрибут «";
const char* const SStoredAttributeGone = "» этого типа удалили из базы данных";
const char* const SStoredAttributeChanged = "» этого типа изменили в базе данных";
const char* const SStoredNotWritten = ". Тип не записан, чтобы не затереть это изменение.";
const char* const SStoredReopen =
    " Закройте редактор и откройте его снова: он покажет тип таким, каков он сейчас. Пока "
    "редактор открыт, всё введённое в нём остаётся.";
const char* const SStoredNameTaken =
    " Это наименование заняли в базе данных, пока редактор был открыт. Можно также закрыть "
    "редактор и открыть его снова: он покажет тип таким, каков он сейчас.";
const char* const SStoredNoParent = "<нет>";
// The null test drops columns without a character width, such as integers. Table and column names
// come back in the server's own spelling, which Key levels out.
const char* const SSelectWidths =
    "SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
    "WHERE lower(table_name) IN ('dictobjecttypes', 'attribute') "
    "AND character_maximum_length IS NOT NULL";

// What the database changed in a type's row since it was read, in Russian:
// each field that differs, with its value then and now; empty when nothing.
std::string RowChanges(const TTypeNames& before, const TTypeNames& now,
                       const std::vector<TTypeNames>& types)
{
    auto parentName = [&](int id) {
        const auto it = std::find_if(types.begin(), types.end(),
                                     [&](const TTypeNames& t) { return t.ID == id; });
        return id < 1 || it == types.end() ? std::string(SStoredNoParent)
                                           : ShownTypeName(it->LogicalName);
    };
    std::vector<std::string> parts;
    auto change = [&](const char* what, const std::string& was, const std::string& is) {
        if (was != is)
            parts.push_back(std::string(what) + " «" + was + "» теперь «" + is + "»");
    };
    // Names are compared byte for byte, so a change of case alone counts. A type renamed from
    // «Дом» to «Здание» gives: наименование «Дом» теперь «Здание».
    change("наименование", before.LogicalName, now.LogicalName);
    change("служебное наименование", before.PhysicalName, now.PhysicalName);
    if (before.ParentTypeID != now.ParentTypeID)
        change("родительский тип", parentName(before.ParentTypeID), parentName(now.ParentTypeID));
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

// IDs are not compared, since CheckStored has already paired the two by ID.
bool SameAttribute(const TAttribute& a, const TAttribute& b)
{
    return a.LogicalName() == b.LogicalName() && a.PhysicalName() == b.PhysicalName() &&
           a.DataTypeID() == b.DataTypeID() && a.IsNullable() == b.IsNullable();
}

// Used both to store and to look up, so a server that folds names, as PostgreSQL does with
// unquoted ones, still matches the spelling in the checks: Attribute and LogicalName give
// attribute.logicalname.
std::string Key(std::string_view table, std::string_view column)
{
    return LowerCase(table) + "." + LowerCase(column);
}

// A name of nothing but spaces (of any kind) and tabs, or none.
bool IsBlank(std::string_view s)
{
    // Made whole first: a byte of broken UTF-8 shows, as a replacement character.
    return !RegexIsMatch(R"([^\p{Zs}\t])", NfcName(s));
}

// Names that look the same in a list are one name.
bool SameName(std::string_view a, std::string_view b)
{
    return ShownNameKey(a) == ShownNameKey(b);
}

// The end of a "taken" refusal of `name`, which looks like `other`: said
// why when the two differ in more than case.
std::string TakenEnd(const char* end, std::string_view name, std::string_view other)
{
    // Composed and decomposed forms of one text are the same text.
    return NfcName(AnsiLowerCase(NfcName(name))) == NfcName(AnsiLowerCase(NfcName(other)))
               ? std::string(end)
               : std::string(end) + SLookAlike;
}

// The last two digits are tested before the last one, because 11 to 14 take the same form whatever
// digit they end in: 21 gives «символ» and 3 «символа», while 12 and 111 give «символов».
std::string Characters(int count)
{
    // Russian plural of "символ" after a number.
    const int tens = count % 100, ones = count % 10;
    const char* word = (tens >= 11 && tens <= 14) ? "символов"
                       : ones == 1                ? "символ"
                       : (ones >= 2 && ones <= 4) ? "символа"
                                                  : "символов";
    return std::to_string(count) + " " + word;
}

// Refuses a name that holds a character no name may hold: pasted from
// elsewhere, it would be drawn over the next line of a list, or not at all.
TModelRefusal ForbiddenCharacter(const char* start, const char* what, std::string_view name,
                                 TModelField field)
{
    return {ForbiddenCharacterRefusal(start, what, name), field};
}

// Both numbers must be in characters, not bytes. The length gets an inflected word after it; the
// limit stands as a bare number.
TModelRefusal TooLong(const char* start, const char* what, int length, int limit, TModelField field)
{
    return {std::string(start) + what + STooLongMiddle + Characters(length) + " при наибольших " +
                std::to_string(limit) + STooLongEnd,
            field};
}

} // namespace

// Compares with ASCII ranges instead of the C library's letter tests, so the answer does not
// depend on the locale, and the bytes of Cyrillic letters are refused. For example, _a1 passes,
// while 1a and an empty name do not.
bool IsServiceName(std::string_view name)
{
    auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Reads the current row without moving the query, so the query must stand on a row and its result
// must contain all four columns.
TTypeNames ReadTypeNames(const TADOQuery& row)
{
    return {int(row.FieldByName("ID").AsInteger()), row.FieldByName("LogicalName").AsString(),
            row.FieldByName("PhysicalName").AsString(),
            int(row.FieldByName("ParentTypeID").AsInteger())};
}

// Counts the bytes that do not continue a UTF-8 sequence, that is, those whose top two bits are
// not 10. «Тип» takes six bytes and counts as 3. A letter followed by a combining mark counts as
// 2, since these are separate code points.
int CharacterCount(std::string_view text)
{
    return int(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A failure part-way drops the widths already read, so the rules returned after an error know no
// width at all and the length checks are skipped.
TModelRules TModelRules::Read(TADOConnection& connection)
{
    TModelRules rules;
    try {
        TADOQuery query(connection);
        query.SetSQL(SSelectWidths);
        query.Open();
        for (; !query.Eof(); query.Next())
            rules.SetLimit(query.FieldByName("table_name").AsString(),
                           query.FieldByName("column_name").AsString(),
                           int(query.FieldByName("character_maximum_length").AsInteger()));
    } catch (const std::exception&) {
        // Without the widths the server's own refusal still guards the columns.
        return TModelRules();
    }
    return rules;
}

// Zero covers both a column never declared and one declared without a usable width. Callers must
// test for a limit above 0 before they compare with it.
int TModelRules::Limit(std::string_view table, std::string_view column) const
{
    const auto it = FLimits.find(Key(table, column));
    return it == FLimits.end() ? 0 : it->second;
}

void TModelRules::SetLimit(std::string_view table, std::string_view column, int characters)
{
    // Some servers report -1 for "max": no limit worth checking.
    FLimits[Key(table, column)] = std::max(characters, 0);
}

// Stops at the first fault, going from a missing name through forbidden characters and mixed
// scripts to length. Whether the name is taken is left to the callers, which know what to compare
// it with.
TModelRefusal TModelRules::CheckLogicalName(std::string_view table, const std::string& name,
                                            const char* what) const
{
    if (IsBlank(name))
        return {std::string(SNameMissing) + what + ".", mfLogicalName};
    if (TModelRefusal r = ForbiddenCharacter(SNameStart, what, name, mfLogicalName))
        return r;
    if (std::string mixed = MixedScriptRefusal(SNameStart, what, name); !mixed.empty())
        return {std::move(mixed), mfLogicalName};
    // A name exactly as long as the column passes: with a limit of 50, 50 characters are accepted
    // and 51 refused.
    if (const int limit = Limit(table, "LogicalName"); limit > 0 && CharacterCount(name) > limit)
        return TooLong(SNameStart, what, CharacterCount(name), limit, mfLogicalName);
    return {};
}

// Only an empty name counts as missing here. One made of spaces is still refused, at the latest by
// IsServiceName, which does not accept a space.
TModelRefusal TModelRules::CheckServiceName(std::string_view table, const std::string& name,
                                            const char* what) const
{
    if (name.empty())
        return {std::string(SServiceNameMissing) + what + ".", mfPhysicalName};
    if (TModelRefusal r = ForbiddenCharacter(SServiceNameStart, what, name, mfPhysicalName))
        return r;
    if (const int limit = Limit(table, "PhysicalName"); limit > 0 && CharacterCount(name) > limit)
        return TooLong(SServiceNameStart, what, CharacterCount(name), limit, mfPhysicalName);
    // Comes last, so a name that is both too long and badly formed is refused for its length
    // first.
    if (!IsServiceName(name))
        return {std::string(SServiceNameStart) + "«" + name + SServiceNameBad, mfPhysicalName};
    return {};
}

// Judges the attribute alone first and its siblings after, so names are compared only once they
// are known to be present and well formed.
TModelRefusal TModelRules::CheckAttribute(const TAttribute& attribute,
                                          const std::vector<const TAttribute*>& siblings) const
{
    if (TModelRefusal r = CheckLogicalName("Attribute", attribute.LogicalName(), SAttributeWhat))
        return r;
    if (TModelRefusal r = CheckServiceName("Attribute", attribute.PhysicalName(), SAttributeWhat))
        return r;
    // Relies on the value types lying in one unbroken range from avtInteger to avtString. A type
    // added outside these ends would be refused here as not chosen.
    if (attribute.DataTypeID() < avtInteger || attribute.DataTypeID() > avtString)
        return {SNoValueType, mfDataType};
    for (const TAttribute* other : siblings) {
        // The list may contain the attribute itself, as it does when CheckTypeAmong calls. It is
        // recognised by address because unwritten attributes have no real ID to tell them apart.
        if (other == &attribute)
            continue;
        if (SameName(other->LogicalName(), attribute.LogicalName()))
            return {SAttributeNameTaken + attribute.LogicalName() +
                        TakenEnd(SAttributeTakenEnd, attribute.LogicalName(), other->LogicalName()),
                    mfLogicalName};
        if (SameName(other->PhysicalName(), attribute.PhysicalName()))
            return {
                SAttributeServiceNameTaken + attribute.PhysicalName() +
                    TakenEnd(SAttributeTakenEnd, attribute.PhysicalName(), other->PhysicalName()),
                mfPhysicalName};
    }
    return {};
}

// Here the type's own attributes are the only siblings, so the list of further stored ones is
// empty.
TModelRefusal TModelRules::CheckType(const TDataType& type, const std::vector<TTypeNames>& others,
                                     const TTypeNames& before) const
{
    return CheckTypeAmong(type, others, before, {});
}

// Serves both public checks of a type. `others` may include the type itself, which is skipped by
// its ID, and `storedSiblings` are attributes that the database holds but `type` does not.
TModelRefusal
TModelRules::CheckTypeAmong(const TDataType& type, const std::vector<TTypeNames>& others,
                            const TTypeNames& before,
                            const std::vector<const TAttribute*>& storedSiblings) const
{
    const bool isNew = type.ID() < 1;
    // The other type's name `value` looks like; null when none does.
    auto taken = [&](std::string TTypeNames::*name,
                     const std::string& value) -> const std::string* {
        // Computed once, before the scan of the other types. The pointer returned leads into
        // `others`, so it is good only as long as that list is unchanged.
        const std::string key = ShownNameKey(value);
        const auto it = std::find_if(others.begin(), others.end(), [&](const TTypeNames& other) {
            return (isNew || other.ID != type.ID()) && ShownNameKey(other.*name) == key;
        });
        return it == others.end() ? nullptr : &((*it).*name);
    };
    // An unchanged name skips the whole block, the search for duplicates included. For a new type
    // `before` is not consulted.
    if (isNew || type.LogicalName() != before.LogicalName) {
        if (TModelRefusal r = CheckLogicalName("DictObjectTypes", type.LogicalName(), STypeWhat))
            return r;
        if (const std::string* other = taken(&TTypeNames::LogicalName, type.LogicalName()))
            return {STypeNameTaken + type.LogicalName() +
                        TakenEnd(STakenEnd, type.LogicalName(), *other),
                    mfLogicalName};
    }
    // Judged apart from the logical name, so changing one name does not get the type refused for
    // an old fault in the other.
    if (isNew || type.PhysicalName() != before.PhysicalName) {
        if (TModelRefusal r = CheckServiceName("DictObjectTypes", type.PhysicalName(), STypeWhat))
            return r;
        if (const std::string* other = taken(&TTypeNames::PhysicalName, type.PhysicalName()))
            return {STypeServiceNameTaken + type.PhysicalName() +
                        TakenEnd(STakenEnd, type.PhysicalName(), *other),
                    mfPhysicalName};
    }
    // Attributes already written are gathered too, although the loop below does not check them: a
    // new attribute must not repeat their names.
    std::vector<const TAttribute*> siblings = storedSiblings;
    for (const auto& a : type.Attributes())
        siblings.push_back(a.get());
    for (const auto& a : type.Attributes()) {
        if (a->ID() > 0)
            continue; // written before: the model holds it already
        if (TModelRefusal r = CheckAttribute(*a, siblings)) {
            // The inner refusal speaks of a field of the attribute, not of the type. The message
            // therefore gets the attribute's name in front, and the field becomes mfAttributes.
            const std::string who = a->LogicalName().empty()
                                        ? std::string(SAttributeUnnamed)
                                        : SAttributePrefix + a->LogicalName() + "»";
            return {who + ": " + r.Message, mfAttributes};
        }
    }
    return {};
}

// Goes from the type's row to its written attributes and only then to the names, so a change made
// in the database is reported before a clash of names.
TModelRefusal TModelRules::CheckStored(const TDataType& type, const TTypeNames& before,
                                       const TStoredModel& stored) const
{
    // A new type has no earlier row to compare, but its names are still checked at the end.
    if (type.ID() > 0) {
        if (!stored.HasRow)
            return {SStoredTypeGone + ShownTypeName(before.LogicalName) + SStoredTypeGoneEnd,
                    mfNone};
        // The refusal points to the logical name whichever of the compared values changed.
        if (const std::string changes = RowChanges(before, stored.Row, stored.Types);
            !changes.empty())
            return {SStoredTypeChanged + changes + SStoredNotWritten + SStoredReopen,
                    mfLogicalName};
    }
    // Stored attributes that the type in hand does not know. If it has 1 and 2 and the database
    // holds 1, 2 and 3, number 3 lands here, and a new attribute taking its name is refused below.
    std::vector<const TAttribute*> storedOnly;
    for (const auto& now : stored.Attributes) {
        const auto mine = std::find_if(
            type.Attributes().begin(), type.Attributes().end(),
            [&](const std::unique_ptr<TAttribute>& a) { return a->ID() == now->ID(); });
        if (mine == type.Attributes().end())
            storedOnly.push_back(now.get());
    }
    for (const auto& a : type.Attributes()) {
        // A new attribute has no stored counterpart to look for; CheckTypeAmong deals with it.
        if (a->ID() < 1)
            continue;
        const auto now =
            std::find_if(stored.Attributes.begin(), stored.Attributes.end(),
                         [&](const std::unique_ptr<TAttribute>& s) { return s->ID() == a->ID(); });
        if (now == stored.Attributes.end())
            return {SStoredAttributePrefix + a->LogicalName() + SStoredAttributeGone +
                        SStoredNotWritten + SStoredReopen,
                    mfAttributes};
        // A written attribute is taken to hold the values it was read with, so any difference
        // counts as a change in the database.
        if (!SameAttribute(**now, *a))
            return {SStoredAttributePrefix + a->LogicalName() + SStoredAttributeChanged +
                        SStoredNotWritten + SStoredReopen,
                    mfAttributes};
    }
    // Repeats the name checks with the stored types in place of the list read earlier, which
    // catches a name taken in between.
    if (TModelRefusal r = CheckTypeAmong(type, stored.Types, before, storedOnly))
        return {r.Message + SStoredNameTaken, r.Field};
    return {};
}

} // namespace ovl
