#pragma once
// What the stored procedure items of the engines share: the procedure's name
// without an engine suffix, its parameters as the server reports them, their
// stored forms and rows, and the readying of the platform dataset. An engine
// supplies how its server and its platform procedure are asked.

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/DatabaseRows.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedParams.h"
#include "platform/dataset/Params.h"
#include "platform/rtl/TextCase.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

/// How an engine's procedure items are stored and shown.
struct TLinkedProcedureForm {
    /// The kind of the parameters.
    TLinkedParamsKind Kind;
    /// The class the old form's version error names.
    const char* ClassName;
    /// Property id indexes of the section and of the name row.
    int MainRowId;
    int NameRowId;
    /// Whether the old form's name is taken as stored, suffix and all,
    /// rather than as SetProcedureName takes a name.
    bool OldFormNameAsStored;
};

/// A stored procedure item over TBase, an engine's item base; the engine's
/// class supplies the three server hooks.
template <class TBase> class TLinkedStoredProcItem : public TBase {
public:
    TLinkedStoredProcItem(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                          TLinkedDatabaseFolder* Parent, const TLinkedProcedureForm& Form)
        : TBase(Class, Database, Parent), FForm(Form), FParams(NewParams({}))
    {
    }
    ~TLinkedStoredProcItem() override = default;

    /// The parameters (owned, never nullptr; rebuilt when the procedure
    /// changes, so not to be kept).
    TLinkedParams& Params() const { return *FParams; }
    const std::string& ProcedureName() const { return FProcedureName; }
    /// Takes the text before a ";" after the first character (an engine
    /// suffix such as a group or version number); a name that differs
    /// (ignoring case) is stored and its parameters are asked of the server
    /// anew (none when it cannot tell).
    void SetProcedureName(const std::string& Value);

    /// The stored parameters stand for the server's: loading connects
    /// nothing, so an unreachable database asks for no login while a
    /// document opens.
    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    /// Takes the name as SetProcedureName does, without asking the server.
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// Copies the parameters the server reports for procedure Name into
    /// List; raises when it cannot tell.
    virtual void ReadServerParams(const std::string& Name, TParams& List) = 0;
    /// The procedure names of the server, for the name row's drop-down.
    virtual std::vector<std::string> ServerProcedureNames() const = 0;
    /// Names the procedure on the engine's platform dataset; its parameter
    /// list.
    virtual TParams& NameDatasetProcedure(TDataSet& ADataset) const = 0;
    /// The engine's settings, the procedure, then the parameters by name.
    void SetupDataset(TDataSet& ADataset) override;

private:
    static std::string NameOf(const std::string& Value);
    std::unique_ptr<TLinkedParams> NewParams(std::unique_ptr<TParams> List) const;
    /// Stores a loaded name; the parameters start empty when it is another.
    void StoreName(const std::string& Name);

    TLinkedProcedureForm FForm;
    std::unique_ptr<TLinkedParams> FParams;
    std::string FProcedureName;
};

template <class TBase> std::string TLinkedStoredProcItem<TBase>::NameOf(const std::string& Value)
{
    const std::size_t Semicolon = Value.find(';');
    return Semicolon != std::string::npos && Semicolon > 0 ? Value.substr(0, Semicolon) : Value;
}

template <class TBase>
std::unique_ptr<TLinkedParams>
TLinkedStoredProcItem<TBase>::NewParams(std::unique_ptr<TParams> List) const
{
    if (!List)
        List = std::make_unique<TParams>();
    return std::make_unique<TLinkedParams>(FForm.Kind, false, std::move(List));
}

template <class TBase> void TLinkedStoredProcItem<TBase>::SetProcedureName(const std::string& Value)
{
    const std::string Name = NameOf(Value);
    if (AnsiSameText(Name, FProcedureName))
        return;
    FProcedureName = Name;
    auto List = std::make_unique<TParams>();
    try {
        ReadServerParams(Name, *List);
    } catch (const std::exception&) {
        // A server that cannot tell leaves the procedure without parameters.
        List->Clear();
    }
    FParams = NewParams(std::move(List));
}

template <class TBase> void TLinkedStoredProcItem<TBase>::StoreName(const std::string& Name)
{
    if (AnsiSameText(Name, FProcedureName))
        return;
    FProcedureName = Name;
    FParams = NewParams({});
}

template <class TBase> void TLinkedStoredProcItem<TBase>::SetupDataset(TDataSet& ADataset)
{
    TBase::SetupDataset(ADataset);
    FParams->ApplyTo(NameDatasetProcedure(ADataset));
}

template <class TBase> void TLinkedStoredProcItem<TBase>::LoadFromOldStream(TStream& Stream)
{
    std::int32_t Version = 0;
    ReadStreamVersion(Stream, Version, 1, FForm.ClassName);
    TBase::LoadFromOldStream(Stream);
    const std::string Stored = ReadStreamString(Stream);
    StoreName(FForm.OldFormNameAsStored ? Stored : NameOf(Stored));
    FParams->LoadFromOldStream(Stream);
}

template <class TBase> void TLinkedStoredProcItem<TBase>::SaveTo(TPropertyStream& Stream) const
{
    TBase::SaveTo(Stream);
    Stream.WriteString("ProcedureName", FProcedureName, "");
    FParams->SaveTo(Stream);
}

template <class TBase> void TLinkedStoredProcItem<TBase>::LoadFrom(TPropertyStream& Stream)
{
    TBase::LoadFrom(Stream);
    StoreName(NameOf(Stream.ReadString("ProcedureName", "")));
    FParams->LoadFrom(Stream);
}

template <class TBase>
void TLinkedStoredProcItem<TBase>::GetProperties(TProperties& Properties,
                                                 const TDatabasePropertyIds& Ids)
{
    TBase::GetProperties(Properties, Ids);
    TProperties& Rows = AddRowGroup(Properties, "Хранимая процедура", Ids.Id(FForm.MainRowId));
    AddNamesRow(
        Rows, "Имя процедуры", FProcedureName, [this] { return ServerProcedureNames(); },
        Ids.Id(FForm.NameRowId));
    FParams->GetProperties(Properties, Ids);
}

template <class TBase>
void TLinkedStoredProcItem<TBase>::SetProperty(const TProperty& Prop,
                                               const TDatabasePropertyIds& Ids)
{
    if (Prop.Id() == Ids.Id(FForm.NameRowId))
        SetProcedureName(Prop.AsString());
    else if (!FParams->SetProperty(Prop, Ids))
        TBase::SetProperty(Prop, Ids);
}

} // namespace ovl
