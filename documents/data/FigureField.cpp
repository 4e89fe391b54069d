/*
 * Reads the record's figure pointer and, separately, gives the field its text: the caption comes
 * from the dataset's current figure, not from the pointer stored in the record.
 */
#include "documents/data/FigureField.h"

#include "figures/Figure.h"
#include "figures/FigureDataset.h"
#include "platform/dataset/DataSetTexts.h"
#include "platform/dataset/DatabaseError.h"

namespace ovl {

TFigureField::TFigureField() : TField(ftString) {}

TFigure* TFigureField::Figure() const
{
    TFigure* figure = nullptr;
    if (DataSet() == nullptr || !GetData(&figure))
        return nullptr;
    return figure;
}

void TFigureField::CheckTypeSize(int value) const
{
    if (value != 0)
        throw EDatabaseError(datasettexts::SInvalidFieldSize);
}

std::string TFigureField::AsString() const
{
    // A dataset of another class, or one without a current figure, gives an empty string.
    auto* dataset = dynamic_cast<TCustomFigureDataset*>(DataSet());
    TFigure* figure = dataset != nullptr ? dataset->Figure() : nullptr;
    return figure != nullptr ? figure->Caption() : std::string();
}

std::string TFigureField::GetText(bool /*displayText*/) const
{
    return AsString();
}

} // namespace ovl
