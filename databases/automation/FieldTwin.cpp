/*
 * Wraps a TField as an IField automation object and tells the twin registry how to recognise or
 * build such a wrapper. GetFieldTwin hands the field and FieldTwinClass to GetComponentTwin, which
 * answers with the attached twin or a new one. From then on the members fetch the field pointer on
 * each call through Call and Do, so a twin whose field is gone answers neutral values and ignores
 * writes. A lookup dataset goes out as a twin too, through GetDatasetTwin.
 */
#include "databases/automation/FieldTwin.h"

#include "databases/automation/DatasetTwin.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/Exception.h"

namespace ovl {

const TComponentTwinClass& FieldTwinClass()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so the reference returned stays valid for callers that keep it.
    static const TComponentTwinClass twinClass{
        [](TCCustomComponent& twin) { return dynamic_cast<TCField*>(&twin) != nullptr; },
        [](TComponentRef component, bool own) {
            // The reference may hold a component that is not a field; this stops it before a
            // TCField is built around a null pointer.
            if (!component.Field())
                throw EInvalidCast();
            ComPtr<TCField> twin = CreateComObject<TCField>(component.Field());
            // The constructor attaches without owning, so ownership has to be set here, before the
            // twin is handed out; otherwise a request to own the field would be lost.
            twin->SetOwnComponent(own);
            return ComPtr<IUnknown>(twin->Unknown());
        },
    };
    return twinClass;
}

ComPtr<IField> GetFieldTwin(TField* Field, bool OwnComponent)
{
    // The class's factory deals in IUnknown, hence the As. FieldTwinClass accepts TCField objects
    // alone, and these implement IField.
    return GetComponentTwin(FieldTwinClass(), TComponentRef(Field), OwnComponent).As<IField>();
}

// Wraps the field in a TComponentRef, the form the component base takes; Field() later reads it
// back from there.
TCField::TCField(TField* AField) : TAutoImpl<TCComponent, IField>(TComponentRef(AField)) {}

// Each member forwards to the field; the first argument of Call is the
// answer once the field is gone.

ComResult<std::string> TCField::GetFieldName()
{
    return Call(std::string(), [](TField& f) { return f.FieldName(); });
}

ComResult<std::string> TCField::GetDisplayName()
{
    return Call(std::string(), [](TField& f) { return f.DisplayName(); });
}

ComResult<std::int32_t> TCField::GetDataType()
{
    // The enumeration crosses the interface as its ordinal. The neutral 0 is an ordinal as well,
    // so the number by itself does not tell a detached twin from a field whose type has ordinal 0.
    return Call(0, [](TField& f) { return static_cast<std::int32_t>(f.DataType()); });
}

ComResult<std::int32_t> TCField::GetAlignment()
{
    return Call(0, [](TField& f) { return static_cast<std::int32_t>(f.Alignment()); });
}

ComResult<std::string> TCField::GetDefaultExpression()
{
    return Call(std::string(), [](TField& f) { return f.DefaultExpression(); });
}

ComResult<std::int32_t> TCField::GetDisplayWidth()
{
    return Call(0, [](TField& f) { return f.DisplayWidth(); });
}

ComResult<ComPtr<IDataset>> TCField::GetLookupDataSet()
{
    return Call(ComPtr<IDataset>(), [](TField& f) {
        TDataSet* lookup = f.LookupDataSet();
        // A field without a lookup dataset answers a null pointer, the same as a detached twin.
        // The twin is requested as non-owning, so a new one does not free the dataset on release.
        return lookup ? GetDatasetTwin(lookup, false) : ComPtr<IDataset>();
    });
}

ComResult<std::string> TCField::GetLookupKeyFields()
{
    return Call(std::string(), [](TField& f) { return f.LookupKeyFields(); });
}

ComResult<std::string> TCField::GetLookupResultField()
{
    return Call(std::string(), [](TField& f) { return f.LookupResultField(); });
}

ComResult<std::string> TCField::GetKeyFields()
{
    return Call(std::string(), [](TField& f) { return f.KeyFields(); });
}

ComResult<bool> TCField::GetLookupCache()
{
    return Call(false, [](TField& f) { return f.LookupCache(); });
}

ComResult<std::string> TCField::GetOrigin()
{
    return Call(std::string(), [](TField& f) { return f.Origin(); });
}

ComResult<bool> TCField::GetReadOnly()
{
    // Read-only once detached, which agrees with GetCanModify answering false: a caller that asks
    // first will not try to write.
    return Call(true, [](TField& f) { return f.ReadOnly(); });
}

ComResult<bool> TCField::GetRequired()
{
    return Call(true, [](TField& f) { return f.Required(); });
}

ComResult<bool> TCField::GetVisible()
{
    return Call(true, [](TField& f) { return f.Visible(); });
}

ComResult<Variant> TCField::GetValue()
{
    // Null rather than an empty Variant value of some type, to match GetIsNull, which is true once
    // detached.
    return Call(Variant::Null(), [](TField& f) { return f.Value(); });
}

ComResult<void> TCField::SetValue(const Variant& Value)
{
    // A write to a detached twin succeeds without effect; a caller that must know whether it was
    // stored has to read the value back.
    return Do([&](TField& f) { f.SetValue(Value); });
}

ComResult<std::string> TCField::GetAsString()
{
    return Call(std::string(), [](TField& f) { return f.AsString(); });
}

ComResult<void> TCField::SetAsString(const std::string& Value)
{
    return Do([&](TField& f) { f.SetAsString(Value); });
}

ComResult<std::int32_t> TCField::GetAsInteger()
{
    return Call(0, [](TField& f) { return f.AsInteger(); });
}

ComResult<void> TCField::SetAsInteger(std::int32_t Value)
{
    return Do([&](TField& f) { f.SetAsInteger(Value); });
}

ComResult<double> TCField::GetAsFloat()
{
    return Call(0.0, [](TField& f) { return f.AsFloat(); });
}

ComResult<void> TCField::SetAsFloat(double Value)
{
    return Do([&](TField& f) { f.SetAsFloat(Value); });
}

ComResult<bool> TCField::GetAsBoolean()
{
    return Call(false, [](TField& f) { return f.AsBoolean(); });
}

ComResult<void> TCField::SetAsBoolean(bool Value)
{
    return Do([&](TField& f) { f.SetAsBoolean(Value); });
}

ComResult<double> TCField::GetAsDateTime()
{
    // The date travels as a plain double. SetAsDateTime rebuilds it with TDateTime(Value), so the
    // two casts must stay inverse for a value read here to be written back unchanged.
    return Call(0.0, [](TField& f) { return static_cast<double>(f.AsDateTime()); });
}

ComResult<void> TCField::SetAsDateTime(double Value)
{
    return Do([&](TField& f) { f.SetAsDateTime(TDateTime(Value)); });
}

ComResult<bool> TCField::GetIsNull()
{
    return Call(true, [](TField& f) { return f.IsNull(); });
}

ComResult<bool> TCField::GetLookup()
{
    // False once detached, consistent with the null pointer that GetLookupDataSet gives then.
    return Call(false, [](TField& f) { return f.Lookup(); });
}

ComResult<std::string> TCField::GetDisplayText()
{
    return Call(std::string(), [](TField& f) { return f.DisplayText(); });
}

ComResult<bool> TCField::GetCalculated()
{
    return Call(false, [](TField& f) { return f.Calculated(); });
}

ComResult<bool> TCField::GetCanModify()
{
    return Call(false, [](TField& f) { return f.CanModify(); });
}

ComResult<std::int32_t> TCField::GetSize()
{
    return Call(0, [](TField& f) { return f.Size(); });
}

ComResult<bool> TCField::IsBlob()
{
    return Call(false, [](TField& f) { return f.IsBlob(); });
}

ComResult<void> TCField::Clear()
{
    return Do([](TField& f) { f.Clear(); });
}

ComResult<void> TCField::RefreshLookupList()
{
    // Refreshes through the field itself; the twin holds no copy of the lookup list that could go
    // stale.
    return Do([](TField& f) { f.RefreshLookupList(); });
}

ComResult<void> TCField::FocusControl()
{
    return Do([](TField& f) { f.FocusControl(); });
}

} // namespace ovl
