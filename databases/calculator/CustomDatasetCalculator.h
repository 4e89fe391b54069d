#pragma once
// The calculator over the current record of a dataset: every name of a field
// stands for its value, and an expression that begins with "#" aggregates a
// field or an expression over all records.

#include "databases/calculator/Calculator.h"

namespace ovl {

class TDataSet;
class TField;

/// The dataset calculator's base. The dataset is not owned: free notification
/// clears it when the dataset goes.
class TCustomDatasetCalculator : public TCalculator {
public:
    explicit TCustomDatasetCalculator(TComponent* AOwner = nullptr);
    ~TCustomDatasetCalculator() override;

    /// Whether calculated and lookup fields read as an empty string.
    bool NoCalcFields() const { return FNoCalcFields; }
    void SetNoCalcFields(bool value) { FNoCalcFields = value; }

    /// An expression beginning with "#" over an active dataset is an
    /// aggregate, "#SUM(field or expression)format" (SUM, MIN, MAX, AVG),
    /// whose result is an rkReport text; any other is the plain calculator's.
    /// The dataset's record and its controls stay as they were. The user's
    /// Escape in the progress raises the progress's abort exception.
    void Calculate() override;

protected:
    TDataSet* Dataset() const { return FDataset; }
    /// Sets the dataset whose fields are the names (nullptr: none).
    void SetDataset(TDataSet* Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    /// A field's value by its class (a null as the class's neutral value),
    /// else the plain calculator's names.
    void GetVariableValue(const std::string& Name, TExpResult& Result) override;
    /// Whether an aggregate takes the current record; true here.
    virtual bool AcceptRecord() { return true; }

private:
    /// What one record gives an aggregate.
    enum TRecordValue { rvNumber, rvNull, rvNoNumber };

    TExpResult Aggregate(const std::string& text, int errorPos);
    TRecordValue AggregateValue(const TField* field, const std::string& argument, double& value);

    TDataSet* FDataset = nullptr;
    bool FNoCalcFields = false;
};

} // namespace ovl
