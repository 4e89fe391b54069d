#pragma once
// A compiled filter text bound to the fields of a dataset, evaluated record by
// record. Every dataset filters through it; a record source that tests
// records itself (a layer of figures) evaluates the same tree.

#include "platform/dataset/FilterCompiler.h"
#include "platform/dataset/FilterNode.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TDataSet;

/// A filter tree. Compiling checks the syntax; binding finds the fields by
/// name in a dataset and reads the constants compared with them in the
/// field's type (dates with the dataset's format settings or as
/// "yyyy-mm-dd"), so a wrong name or constant is refused with its position
/// before any record is read.
class TFilterExpression {
public:
    /// Compiles `text`; raises EFilterError with the position of the fault.
    TFilterExpression(std::string_view text, TFilterOptions options);

    const std::string& Text() const { return FText; }
    TFilterOptions Options() const { return FOptions; }
    /// The tree, root last; field nodes point at their fields while bound.
    const std::vector<TFilterNode>& Nodes() const { return FNodes; }

    /// Binds to the fields of `dataSet` (replacing an earlier binding);
    /// raises EFilterError naming the position of an unknown field or of a
    /// constant the field's type cannot hold. The fields must outlive the
    /// binding: unbind before they go.
    void Bind(const TDataSet& dataSet);
    void Unbind();
    bool Bound() const { return FBound; }

    /// The value of the tree for the record the bound fields show now (the
    /// dataset in its filter state). Comparisons give Booleans; NULL
    /// propagates through arithmetic and NOT, AND and OR follow three-valued
    /// logic; a division or modulus by zero gives NULL. A field node that is
    /// not bound raises EDatabaseError.
    Variant Evaluate() const;
    /// The record passes: Evaluate() is true (NULL rejects).
    bool Accepts() const;

private:
    /// A logical value: a comparison's, or a value's as a Boolean (NULL is
    /// unknown).
    enum TTruth { tFalse, tTrue, tUnknown };

    Variant EvaluateNode(int index) const;
    TTruth EvaluateTruth(int index) const;
    static Variant FromTruth(TTruth value);
    /// How a comparison of a number field with a number constant reads the
    /// field: natively, with no Variant made per record (nrVariant: through
    /// Variants, as every other comparison).
    enum TNumberRead { nrVariant, nrInt32, nrInt64, nrDouble };
    /// A comparison of a number field with a number constant, prepared when
    /// bound.
    struct TNumberComparison {
        TNumberRead Read = nrVariant;
        /// The field is the left operand.
        bool FieldLeft = true;
        /// The constant is an integer (compared as one with an integer
        /// field), else a double.
        bool IntegerConstant = false;
        std::int64_t IntegerValue = 0;
        double DoubleValue = 0;
    };

    /// The comparison node `index` as a TNumberComparison, or nrVariant.
    TNumberComparison NumberComparison(int index) const;
    /// VarCompareValue(left, right) of the prepared comparison of `node`.
    TVariantRelationship CompareNumber(const TFilterNode& node,
                                       const TNumberComparison& comparison) const;
    /// A constant operand by reference, any other evaluated into `scratch`.
    const Variant& Operand(int index, Variant& scratch) const;
    Variant EvaluateMinus(const TFilterNode& node) const;
    Variant EvaluateArithmetic(const TFilterNode& node) const;
    bool EvaluateCompare(const TFilterNode& node) const;
    void BindComparison(TFilterNode& node, const TDataSet& dataSet);
    void TypeConstant(TFilterNode& constant, const TField& field, const TDataSet& dataSet) const;
    [[noreturn]] void Fail(const TFilterNode& node, const std::string& detail) const;

    std::string FText;
    TFilterOptions FOptions;
    std::vector<TFilterNode> FSource; ///< as compiled; bound copies start from it
    std::vector<TFilterNode> FNodes;
    /// Per node of FNodes while bound; empty while not.
    std::vector<TNumberComparison> FNumberComparisons;
    bool FBound = false;
};

} // namespace ovl
