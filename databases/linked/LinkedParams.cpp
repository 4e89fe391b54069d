/*
 * Keeps one parameter list for either of two engine kinds and moves it between inspector rows, the
 * named property stream, an old sequential stream and a dataset about to run. Both loaders only
 * read fields; ApplyStored then matches by name and adds or updates the parameter. Edits return
 * through SetProperty, which finds the parameter by the row's second id and converts the value by
 * its current data type. The kind decides the stored directory names, whether a direction is
 * stored and which setters take an edit.
 */
#include "databases/linked/LinkedParams.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyIds.h"
#include "databases/storage/IndexedDirs.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Variant.h"

#include <array>
#include <vector>

namespace ovl {

namespace {

// The number is the zero-based index, so the first input parameter of a procedure is headed
// "Параметр 0 входной"; a query passes an empty word.
constexpr const char* SParamSection = "Параметр %d %s";
constexpr const char* SParamNameRow = "Имя";
constexpr const char* SParamDataTypeRow = "Тип данных";
constexpr const char* SParamValueRow = "Значение";
constexpr const char* SInputWord = "входной";
constexpr const char* SOutputWord = "выходной";
constexpr const char* SInputOutputWord = "входной/выходной";
constexpr const char* SResultWord = "результат";
constexpr const char* SUnknownParamType = "Неизвестный";
constexpr const char* SLinkedParamsClass = "TLinkedParams";

// Captions of the ordinals 1 .. 29; every other ordinal is unknown.
constexpr std::array<const char*, 30> STypeCaptions{
    SUnknownParamType,
    "Строка",
    "16-битовое целое",
    "32-битовое целое",
    "16-битовое беззнаковое целое",
    "Логическое",
    "Вещественное",
    "Денежное",
    "BCD",
    "Дата",
    "Время",
    "Дата-время",
    "Фиксированное двоичное",
    "Переменное двоичное",
    "Автоинкремент",
    "Двоичное",
    "Текстовое",
    "График",
    "Форматированное текстовое",
    "Paradox Ole",
    "DBase Ole",
    "Типизированное двоичное",
    "Курсор",
    "Фиксированное символьное",
    "Строка в UniCode",
    "64-битовое целое",
    "Абстрактное",
    "Массив",
    "Ссылка",
    "Набор данных",
};

// An undetermined direction gives an empty word, so the section is headed by its number alone.
std::string DirectionWord(int Direction)
{
    switch (Direction) {
    case ptInput:
        return SInputWord;
    case ptOutput:
        return SOutputWord;
    case ptInputOutput:
        return SInputOutputWord;
    case ptResult:
        return SResultWord;
    default:
        return {};
    }
}

// The value as the read-only text row shows it; a value that has no text
// (an array of bytes) shows nothing rather than failing the whole section.
std::string ValueText(const TParam& P)
{
    try {
        return VarToStr(P.Value());
    } catch (const std::exception&) {
        return {};
    }
}

// The types given an editor here are those SetValue can convert back, so the two switches must
// change together. Every other type, ftUnknown included, gets a read-only text row.
void AddValueRow(TProperties& Rows, const TParam& P, std::int32_t Id, std::int32_t Index)
{
    switch (P.DataType()) {
    case ftString:
        Rows.AddText(SParamValueRow, P.AsString(), {Id, Index});
        break;
    case ftSmallint:
        // The limits are those of the std::int16_t that SetValue narrows to for the BDE kind;
        // 40000 would wrap to -25536 there.
        Rows.AddInteger(SParamValueRow, P.AsSmallInt(), IntegerRange(-32768, 32767, 1),
                        {Id, Index});
        break;
    case ftInteger:
        Rows.AddInteger(SParamValueRow, P.AsInteger(), {Id, Index});
        break;
    case ftBoolean:
        Rows.AddBoolean(SParamValueRow, P.AsBoolean(), {Id, Index});
        break;
    case ftFloat:
    case ftBCD:
        Rows.AddDouble(SParamValueRow, P.AsFloat(), {Id, Index});
        break;
    case ftDateTime:
        Rows.AddDate(SParamValueRow, P.AsDateTime(), {Id, Index});
        break;
    default:
        Rows.AddText(SParamValueRow, ValueText(P), {Id, Index})->SetReadOnly(true);
        break;
    }
}

// A date row hands over its TDateTime directly; a property of another class is read as a number
// and wrapped as one.
TDateTime RowDateTime(const TProperty& Prop)
{
    if (const auto* Date = dynamic_cast<const TPropertyDateTime*>(&Prop))
        return Date->DateTime();
    return TDateTime(Prop.AsDouble());
}

} // namespace

std::string GetFieldTypeCaption(int DataType)
{
    // Both ends are tested before the cast, since a negative ordinal would become a huge index.
    // With 30 entries, 29 gives "Набор данных" and 30 already gives the unknown caption.
    if (DataType < 0 || DataType >= static_cast<int>(STypeCaptions.size()))
        return SUnknownParamType;
    return STypeCaptions[static_cast<std::size_t>(DataType)];
}

TLinkedParams::TLinkedParams(TLinkedParamsKind Kind, bool AQueryParams,
                             std::unique_ptr<TParams> AList)
    : FQueryParams(AQueryParams), FKind(Kind), FList(std::move(AList))
{
    // AList has been moved from by now, so the view is built over FList. FList is declared before
    // FParameters and so is destroyed after it; keep that order.
    if (FKind == lpkADO && FList)
        FParameters = std::make_unique<TParameters>(*FList);
}

// Defined here because the header only forward-declares TParams and TParameters, and deleting them
// needs the complete types.
TLinkedParams::~TLinkedParams() = default;

TParams* TLinkedParams::Params() const
{
    // The ADO kind owns a list too, but callers reach it through Parameters(); Count() covers both
    // kinds.
    return FKind == lpkBDE ? FList.get() : nullptr;
}

int TLinkedParams::Count() const
{
    return FList ? FList->Count() : 0;
}

void TLinkedParams::ApplyTo(TParams& Target) const
{
    for (int I = 0; I < Target.Count(); ++I) {
        TParam& P = Target.Items(I);
        // This must come before the direction test below, which would otherwise skip an
        // undetermined parameter and leave it without its linked value.
        if (P.ParamType() == ptUnknown)
            P.SetParamType(ptInput);
        if (P.ParamType() != ptInput && P.ParamType() != ptInputOutput)
            continue;
        const TParam* Linked = FList ? FList->FindParam(P.Name()) : nullptr;
        if (Linked == nullptr)
            continue;
        if (P.DataType() == ftUnknown)
            P.SetDataType(Linked->DataType());
        P.SetValue(Linked->Value());
    }
}

void TLinkedParams::GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) const
{
    // A caption's position is the type's ordinal, because SetProperty casts the chosen number
    // straight to TFieldType. All 52 positions are filled, 30 to 51 with the unknown caption, so
    // none shifts.
    std::vector<std::string> Captions;
    Captions.reserve(LinkedParamTypeCount);
    for (int T = 0; T < LinkedParamTypeCount; ++T)
        Captions.push_back(GetFieldTypeCaption(T));
    // Count() is 0 without a list, so the loop body can use FList unchecked.
    for (int I = 0; I < Count(); ++I) {
        const TParam& P = FList->Items(I);
        const std::string Word = FQueryParams ? std::string() : DirectionWord(P.ParamType());
        TProperties& Rows =
            *Properties.AddMain(Format(SParamSection, I, Word), {Ids.Id(lppParamMain), I})
                 ->GetSubProperties();
        Rows.AddText(SParamNameRow, P.Name(), {Ids.Id(lppParamName), I})->SetReadOnly(true);
        Rows.AddIntCombo(SParamDataTypeRow, P.DataType(), Captions, {Ids.Id(lppParamDataType), I});
        AddValueRow(Rows, P, Ids.Id(lppParamValue), I);
    }
}

bool TLinkedParams::SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids)
{
    if (!FList)
        return false;
    const std::int32_t Id = Prop.Id();
    if (Id == Ids.Id(lppParamDataType)) {
        // The value row's editor and the conversion in SetValue follow this type from now on.
        FList->Items(Prop.Id2()).SetDataType(static_cast<TFieldType>(Prop.AsInteger()));
        return true;
    }
    if (Id == Ids.Id(lppParamValue)) {
        SetValue(Prop.Id2(), Prop);
        return true;
    }
    // The read-only name row also ends here; false lets the owning item offer the property to its
    // base class.
    return false;
}

void TLinkedParams::SetValue(int Index, const TProperty& Prop)
{
    TParam& P = FList->Items(Index);
    const TFieldType Type = P.DataType();
    // The ADO kind passes every value as a Variant, so both integer types share a case; the BDE
    // kind calls a setter per type and has to split them.
    if (FKind == lpkADO) {
        switch (Type) {
        case ftString:
            P.SetValue(Variant(Prop.AsString()));
            break;
        case ftSmallint:
        case ftInteger:
            P.SetValue(Variant(Prop.AsInteger()));
            break;
        case ftBoolean:
            P.SetValue(Variant(Prop.AsBoolean()));
            break;
        case ftFloat:
        case ftBCD:
            P.SetValue(Variant(Prop.AsDouble()));
            break;
        case ftDateTime:
            P.SetValue(Variant(RowDateTime(Prop)));
            break;
        case ftUnknown:
            P.SetDataType(ftUnknown);
            break;
        default:
            break;
        }
        return;
    }
    switch (Type) {
    case ftString:
        P.SetAsString(Prop.AsString());
        break;
    case ftSmallint:
        P.SetAsSmallInt(static_cast<std::int16_t>(Prop.AsInteger()));
        break;
    case ftInteger:
        P.SetAsInteger(Prop.AsInteger());
        break;
    case ftBoolean:
        P.SetAsBoolean(Prop.AsBoolean());
        break;
    case ftFloat:
        P.SetAsFloat(Prop.AsDouble());
        break;
    case ftBCD:
        // The value is money (to four places), but the parameter stays BCD:
        // turning it into a currency parameter would lock its value row.
        P.SetAsCurrency(Prop.AsDouble());
        P.SetDataType(ftBCD);
        break;
    case ftDateTime:
        P.SetAsDateTime(RowDateTime(Prop));
        break;
    case ftUnknown:
        P.SetDataType(ftUnknown);
        break;
    // Types shown read-only have no conversion and keep their value, though SetProperty still
    // reports the row as handled.
    default:
        break;
    }
}

void TLinkedParams::SaveTo(TPropertyStream& Stream) const
{
    if (Count() == 0)
        return;
    const bool Bde = FKind == lpkBDE;
    Stream.CreateDir(Bde ? "Params" : "Parameters");
    Stream.WriteInteger("Count", Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        const TParam& P = FList->Items(I);
        // LoadFrom rebuilds these names, so both must agree: two BDE parameters are stored as
        // Param_0 and Param_1 inside Params, with Count 2.
        Stream.CreateDir((Bde ? "Param_" : "Parameter_") + std::to_string(I));
        Stream.WriteString("Name", P.Name(), "");
        Stream.WriteInteger("DataType", P.DataType(), 0);
        // ADO directions are not stored; LoadFrom fills in pdInput for them.
        if (Bde)
            Stream.WriteInteger("ParamType", P.ParamType(), 0);
        Stream.WriteVariant("Value", P.Value());
        Stream.Close();
    }
    Stream.Close();
}

void TLinkedParams::LoadFrom(TPropertyStream& Stream)
{
    if (!FList)
        return;
    const bool Bde = FKind == lpkBDE;
    TPropertyDirScope Dir(Stream, Bde ? "Params" : "Parameters");
    if (!Dir.Opened())
        return;
    const std::string Prefix = Bde ? "Param_" : "Parameter_";
    for (const std::int32_t I : IndexedDirs(Stream, Prefix, Stream.ReadInteger("Count", 0))) {
        TPropertyDirScope Item(Stream, Prefix + std::to_string(I));
        // A numbered directory that does not open is skipped, and the remaining parameters still
        // load.
        if (!Item.Opened())
            continue;
        const std::string Name = Stream.ReadString("Name", "");
        const int DataType = Stream.ReadInteger("DataType", 0);
        const int ParamType = Bde ? Stream.ReadInteger("ParamType", 0) : int(pdInput);
        const Variant Value = Stream.ReadVariant("Value");
        ApplyStored(Name, DataType, ParamType, Value);
    }
}

void TLinkedParams::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, SLinkedParamsClass);
    if (!FList)
        return;
    const bool Bde = FKind == lpkBDE;
    // The old block has no field names, so the reads must follow the stored order: name, data
    // type, direction for BDE only, then value. One read more or less would shift everything after
    // it.
    const std::int32_t N = ReadStreamInteger(Stream);
    for (std::int32_t I = 0; I < N; ++I) {
        const std::string Name = ReadStreamString(Stream);
        const int DataType = ReadStreamInteger(Stream);
        const int ParamType = Bde ? ReadStreamInteger(Stream) : int(pdInput);
        Variant Value;
        ReadStreamVariant(Stream, Value);
        ApplyStored(Name, DataType, ParamType, Value);
    }
}

void TLinkedParams::ApplyStored(const std::string& Name, int DataType, int ParamType,
                                const Variant& Value)
{
    // Parameters the stream does not mention stay untouched, and a name stored twice ends with the
    // later value.
    const auto Type = static_cast<TFieldType>(DataType);
    TParam* P = FList->FindParam(Name);
    if (FKind == lpkBDE) {
        if (P == nullptr)
            P = &FList->CreateParam(Type, Name, static_cast<TParamType>(ParamType));
        P->SetDataType(Type);
        P->SetParamType(static_cast<TParamType>(ParamType));
    } else if (P == nullptr) {
        // A new ADO parameter is added through the collection, not through FList directly.
        // FParameters exists here because the loaders return early without a list and the
        // constructor builds the view whenever an ADO list is given.
        P = &FParameters->CreateParameter(Name, Type, pdInput, 0, Variant()).Param();
    } else {
        // An ADO parameter already in the list keeps its direction; the ParamType argument is used
        // for BDE only.
        P->SetDataType(Type);
    }
    // The value comes last for both kinds, after the type is settled, as in ApplyTo.
    P->SetValue(Value);
}

} // namespace ovl
