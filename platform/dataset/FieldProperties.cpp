/*
 * Carries one field's settings over to another through the setters, one after the other, so the
 * checks of each setter apply to the target. A setter that throws ends the copy there, and the
 * settings made before it stay.
 */
#include "platform/dataset/FieldProperties.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"

namespace ovl {

void CopyFieldProperties(TField* Dest, const TField* Source)
{
    if (!Dest || !Source)
        return;
    Dest->SetAlignment(Source->Alignment());
    Dest->SetAttributeSet(Source->AttributeSet());
    Dest->SetAutoGenerateValue(Source->AutoGenerateValue());
    Dest->SetCustomConstraint(Source->CustomConstraint());
    Dest->SetConstraintErrorMessage(Source->ConstraintErrorMessage());
    Dest->SetDefaultExpression(Source->DefaultExpression());
    Dest->SetDisplayLabel(Source->DisplayLabel());
    Dest->SetDisplayWidth(Source->DisplayWidth());
    Dest->SetEditMask(Source->EditMask());
    Dest->SetFieldKind(Source->FieldKind());
    Dest->SetImportedConstraint(Source->ImportedConstraint());
    Dest->SetLookupDataSet(Source->LookupDataSet());
    Dest->SetLookupKeyFields(Source->LookupKeyFields());
    Dest->SetLookupResultField(Source->LookupResultField());
    Dest->SetKeyFields(Source->KeyFields());
    Dest->SetLookupCache(Source->LookupCache());
    Dest->SetProviderFlags(Source->ProviderFlags());
    Dest->SetReadOnly(Source->ReadOnly());
    Dest->SetRequired(Source->Required());
    // The size is judged by the target's type: a TGuidField takes 38 and nothing else.
    Dest->SetSize(Source->Size());
    Dest->SetValidChars(Source->ValidChars());
    Dest->SetVisible(Source->Visible());
    // SetBlobType ignores a type that is no blob type, so a string source leaves the blob's type
    // as it was.
    if (auto* blob = dynamic_cast<TBlobField*>(Dest))
        blob->SetBlobType(Source->DataType());
}

} // namespace ovl
