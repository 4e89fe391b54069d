/*
 * Evaluates a compiled filter tree against the record that the bound fields currently show. The
 * constructor keeps the compiler's nodes in FSource. Bind works on a fresh copy in FNodes: it
 * finds the fields, then converts constants and picks text comparison where needed, and last
 * prepares number comparisons that can skip Variants. Accepts and Evaluate start at the root, the
 * last node, and recurse by index. EvaluateNode produces values and EvaluateTruth produces true,
 * false or unknown, and they pass to each other the nodes they do not decide themselves.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <typeinfo>

namespace ovl {

namespace {

// Wraps one of the detail texts below, together with the character position, in Fail. SNotBound is
// the exception: it is raised alone, as an EDatabaseError, when an unbound field is evaluated.
constexpr const char* SFilterBind = "Ошибка в выражении фильтра (позиция %d): %s";
constexpr const char* SNoField = "поле «%s» не найдено";
constexpr const char* SNotDate = "«%s» не является датой или временем";
constexpr const char* SNotNumber = "«%s» не является числом";
constexpr const char* SNotBound = "Фильтр не связан с полем «%s»";
constexpr const char* SNotBoolean = "«%s» не является логическим значением";

enum TValueClass { vcOther, vcDate, vcNumber, vcBoolean, vcText };

// Groups field types by how a constant compared with them has to be read. TypeConstant leaves a
// constant alone for both vcText and vcOther, but vcText also makes a comparison eligible for case
// folding in BindComparison.
TValueClass ClassOf(TFieldType type)
{
    switch (type) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
        return vcDate;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftSingle:
        return vcNumber;
    case ftBoolean:
        return vcBoolean;
    default:
        return IsTextType(type) ? vcText : vcOther;
    }
}

// A range test, so it depends on the comparison operators standing together in TFilterOperator; an
// operator inserted between foEqual and foLessOrEqual would count as a comparison too.
// IsArithmetic relies on the enum order in the same way.
bool IsComparison(TFilterOperator op)
{
    return op >= foEqual && op <= foLessOrEqual;
}

bool IsArithmetic(TFilterOperator op)
{
    return op >= foAdd && op <= foModulus;
}

bool IsIntegral(TVarType type)
{
    // Booleans count as integers here, so arithmetic on them takes the integer path instead of the
    // double one.
    return VarTypeIsInteger(type) || type == varBoolean;
}

bool IsText(TVarType type)
{
    return type == varString || type == varOleStr;
}

/// "yyyy-mm-dd", optionally followed by " hh:nn" or " hh:nn:ss".
bool TryIsoDateTime(const std::string& text, TDateTime& result)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // Each %n stores the number of bytes consumed so far, and a later one overwrites it only if
    // the scan gets that far. The return value does not count %n, so a date alone gives 3.
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &year, &month,
                                   &day, &used, &hour, &minute, &used, &second, &used);
    // The whole text must be consumed. "2020-02-01 10" yields four numbers, but `used` stays at 10
    // of its 13 bytes because no minutes follow, and the text is refused.
    if (fields < 3 || size_t(used) != text.size())
        return false;
    return TryEncodeDateTime(year, month, day, hour, minute, second, 0, result);
}

// Reads `order` as a three-way comparison result: only its sign matters, so the value of
// AnsiCompareStr can be passed in unchanged.
bool Relation(TFilterOperator op, int order)
{
    switch (op) {
    case foEqual:
        return order == 0;
    case foNotEqual:
        return order != 0;
    case foGreater:
        return order > 0;
    case foLess:
        return order < 0;
    case foGreaterOrEqual:
        return order >= 0;
    case foLessOrEqual:
        return order <= 0;
    default:
        return false;
    }
}

bool VariantRelation(TFilterOperator op, TVariantRelationship relation)
{
    switch (relation) {
    case vrEqual:
        return Relation(op, 0);
    case vrLessThan:
        return Relation(op, -1);
    case vrGreaterThan:
        return Relation(op, 1);
    default: // unordered: a NULL on one side
        return op == foNotEqual;
    }
}

// Sums, differences and products stay exact 64-bit integers until they overflow; then they are
// recomputed as doubles, giving up exactness for range. Division lands in the default branch and
// is done in doubles even for two integers, so 7 / 2 gives 3.5.
Variant IntegerResult(TFilterOperator op, int64_t a, int64_t b)
{
    int64_t result = 0;
    switch (op) {
    case foAdd:
        if (!__builtin_add_overflow(a, b, &result))
            return Variant(result);
        return Variant(double(a) + double(b));
    case foSubtract:
        if (!__builtin_sub_overflow(a, b, &result))
            return Variant(result);
        return Variant(double(a) - double(b));
    case foMultiply:
        if (!__builtin_mul_overflow(a, b, &result))
            return Variant(result);
        return Variant(double(a) * double(b));
    case foModulus:
        // The remainder takes the dividend's sign, as the runtime's mod does;
        // the one quotient that overflows has remainder 0.
        if (b == 0)
            return Variant::Null();
        return Variant(b == -1 ? int64_t(0) : a % b);
    default:
        if (b == 0)
            return Variant::Null();
        return Variant(double(a) / double(b));
    }
}

Variant FloatResult(TFilterOperator op, double a, double b)
{
    switch (op) {
    case foAdd:
        return Variant(a + b);
    case foSubtract:
        return Variant(a - b);
    case foMultiply:
        return Variant(a * b);
    case foModulus:
        if (b == 0)
            return Variant::Null();
        // The sign follows the dividend, as in the integer case: -7.5 MOD 2 gives -1.5.
        return Variant(std::fmod(a, b));
    default:
        if (b == 0)
            return Variant::Null();
        return Variant(a / b);
    }
}

} // namespace

TFilterExpression::TFilterExpression(std::string_view text, TFilterOptions options)
    : FText(text), FOptions(options)
{
    TFilterCompiler::Compile(text, options, FSource);
    // Binding rewrites constants, operators and operand order in FNodes, so FSource has to stay as
    // compiled for the next Bind or Unbind to start from.
    FNodes = FSource;
}

void TFilterExpression::Fail(const TFilterNode& node, const std::string& detail) const
{
    // Nodes carry byte offsets, while users count characters. In "Имя = 5" the equals sign is at
    // byte offset 7 but is reported as position 5.
    const int position = FilterCharPosition(FText, node.Position);
    throw EFilterError(Format(SFilterBind, position, detail), position);
}

void TFilterExpression::Bind(const TDataSet& dataSet)
{
    FBound = false;
    // Starting from FSource brings back the constants as written, so a text already converted for
    // an earlier dataset is converted again by the new field's type and format settings.
    FNodes = FSource;
    for (TFilterNode& node : FNodes) {
        if (node.Kind != nkField)
            continue;
        node.Field = dataSet.FindField(node.FieldName);
        if (!node.Field)
            Fail(node, Format(SNoField, node.FieldName));
    }
    // Runs after the field lookup is complete, because BindComparison asks the field operands for
    // their data type.
    for (TFilterNode& node : FNodes)
        if (node.Kind == nkBinary && IsComparison(node.Operator))
            BindComparison(node, dataSet);
    // Has to follow BindComparison: a text constant may have become a double by now, which
    // qualifies it, and a node turned into nkCompare must no longer qualify.
    FNumberComparisons.assign(FNodes.size(), TNumberComparison());
    for (std::size_t i = 0; i < FNodes.size(); ++i)
        FNumberComparisons[i] = NumberComparison(int(i));
    FBound = true;
}

void TFilterExpression::Unbind()
{
    FNodes = FSource;
    FNumberComparisons.clear();
    FBound = false;
}

// Decides whether a comparison can read its field natively. Each early return leaves Read at
// nrVariant, which sends the node through the general Variant path in EvaluateTruth.
TFilterExpression::TNumberComparison TFilterExpression::NumberComparison(int index) const
{
    TNumberComparison result;
    const TFilterNode& node = FNodes[size_t(index)];
    if (node.Kind != nkBinary || !IsComparison(node.Operator))
        return result;
    const TFilterNode& left = FNodes[size_t(node.Left)];
    const TFilterNode& right = FNodes[size_t(node.Right)];
    result.FieldLeft = left.Kind == nkField;
    const TFilterNode& field = result.FieldLeft ? left : right;
    const TFilterNode& constant = result.FieldLeft ? right : left;
    if (field.Kind != nkField || constant.Kind != nkConstant || !field.Field ||
        field.Field->FieldKind() != fkData)
        return result;
    // Constants of other types, such as dates and Booleans, keep the Variant path, whose
    // comparison rules are not repeated here.
    const TVarType constantType = constant.Value.VarType();
    if (constantType != varInteger && constantType != varInt64 && constantType != varDouble)
        return result;
    // Only the classes whose AsVariant is known: a descendant may make
    // another Variant of its data.
    const TField& f = *field.Field;
    const std::type_info& type = typeid(f);
    if (type == typeid(TIntegerField) || type == typeid(TSmallintField) ||
        type == typeid(TWordField) || type == typeid(TAutoIncField))
        result.Read = nrInt32;
    else if (type == typeid(TLargeintField))
        result.Read = nrInt64;
    else if (type == typeid(TFloatField))
        result.Read = nrDouble;
    else
        return result;
    // A quoted number is a double by now, since TypeConstant converts it that way. An integer
    // field compared with '5' is therefore compared with 5.0 as doubles, while an integer literal
    // keeps the comparison in integers.
    result.IntegerConstant = constantType != varDouble;
    result.IntegerValue = result.IntegerConstant ? constant.Value.AsInt64() : 0;
    result.DoubleValue = constant.Value.AsDouble();
    return result;
}

TVariantRelationship TFilterExpression::CompareNumber(const TFilterNode& node,
                                                      const TNumberComparison& comparison) const
{
    // What VarCompareValue answers for the Variant the field makes and the
    // constant: NULL is unordered, two integers compare as integers, any
    // other pair as doubles (NaN unordered).
    const TField& field = *FNodes[size_t(comparison.FieldLeft ? node.Left : node.Right)].Field;
    // Puts the operands back in their written order before comparing. For "5 < Field" with a field
    // value of 7, a is 5 and b is 7, so the answer is vrLessThan and foLess holds.
    const auto relate = [&comparison](auto value, auto constant) {
        const auto a = comparison.FieldLeft ? value : constant;
        const auto b = comparison.FieldLeft ? constant : value;
        if (a < b)
            return vrLessThan;
        if (b < a)
            return vrGreaterThan;
        // Reached with unequal values only when one of them is NaN; vrNotEqual then satisfies
        // nothing but foNotEqual.
        return a == b ? vrEqual : vrNotEqual;
    };
    std::int64_t integer = 0;
    double real = 0;
    switch (comparison.Read) {
    case nrInt32: {
        // GetData fills the buffer with the field's native 32-bit value, so it needs a variable of
        // that size; the value is widened afterwards. A false result means the field is NULL.
        std::int32_t value = 0;
        if (!field.GetData(&value))
            return vrNotEqual;
        integer = value;
        break;
    }
    case nrInt64:
        if (!field.GetData(&integer))
            return vrNotEqual;
        break;
    default:
        if (!field.GetData(&real))
            return vrNotEqual;
        return relate(real, comparison.DoubleValue);
    }
    if (comparison.IntegerConstant)
        return relate(integer, comparison.IntegerValue);
    return relate(double(integer), comparison.DoubleValue);
}

// Prepares one comparison for evaluation: converts a text constant to the field's type, moves a
// prefix constant to the right, and switches the node to text comparison when prefix or case rules
// apply.
void TFilterExpression::BindComparison(TFilterNode& node, const TDataSet& dataSet)
{
    TFilterNode* left = &FNodes[size_t(node.Left)];
    TFilterNode* right = &FNodes[size_t(node.Right)];
    const auto textual = [](const TFilterNode& operand) {
        return (operand.Kind == nkConstant && IsText(operand.Value.VarType())) ||
               (operand.Kind == nkField && ClassOf(operand.Field->DataType()) == vcText);
    };
    const bool anyText = textual(*left) || textual(*right);
    // Swaps the local pointers only, so that a constant on either side can be typed by the same
    // code; the node's own operand order is unchanged.
    if (right->Kind == nkField && left->Kind == nkConstant)
        std::swap(left, right);
    bool prefix = right->Prefix;
    // A prefix constant is left as text whatever the field's type is, because the beginning of a
    // number or date can be compared only as text.
    if (left->Kind == nkField && right->Kind == nkConstant && IsText(right->Value.VarType()) &&
        !prefix)
        TypeConstant(*right, *left->Field, dataSet);
    // A prefix constant on the left compares the other side's beginning too.
    if (node.Left >= 0 && FNodes[size_t(node.Left)].Prefix) {
        // EvaluateCompare looks for Prefix on the right operand only, so the sides are exchanged
        // and the operator mirrored: 'Ив*' < Name becomes Name > 'Ив*'. Equality and inequality
        // are symmetric and stay as they are.
        std::swap(node.Left, node.Right);
        node.Operator = node.Operator == foGreater          ? foLess
                        : node.Operator == foLess           ? foGreater
                        : node.Operator == foGreaterOrEqual ? foLessOrEqual
                        : node.Operator == foLessOrEqual    ? foGreaterOrEqual
                                                            : node.Operator;
        prefix = true;
    }
    const bool caseless = (FOptions & foCaseInsensitive) != 0 && anyText;
    if (prefix || caseless) {
        // The new kind routes the node to EvaluateCompare and keeps it out of the number
        // comparisons prepared at the end of Bind.
        node.Kind = nkCompare;
        node.CaseInsensitive = caseless;
        TFilterNode& constant = FNodes[size_t(node.Right)];
        // Folded once here instead of for each record; EvaluateCompare relies on this and does not
        // fold a constant on the right again.
        if (caseless && constant.Kind == nkConstant && IsText(constant.Value.VarType()))
            constant.Value = Variant(AnsiUpperCase(constant.Value.AsString()));
    }
}

// Replaces a text constant by a value of the field's class, or raises EFilterError at the
// constant's position, so a mistyped literal is reported while binding and not during a scan of
// records.
void TFilterExpression::TypeConstant(TFilterNode& constant, const TField& field,
                                     const TDataSet& dataSet) const
{
    const std::string text = constant.Value.AsString();
    const TFormatSettings& settings = dataSet.FormatSettings();
    switch (ClassOf(field.DataType())) {
    case vcDate: {
        TDateTime value = 0;
        // The dataset's own format is tried first and the ISO form is the fallback, so a text that
        // both could read follows the dataset's settings.
        if (!TryStrToDateTime(text, settings, value) && !TryIsoDateTime(text, value))
            Fail(constant, Format(SNotDate, text));
        constant.Value = Variant::FromDate(value);
        break;
    }
    case vcNumber:
        try {
            // Converted with the dataset's settings and stored as a double, even when the field is
            // an integer one.
            constant.Value = Variant(constant.Value.AsDouble(settings));
        } catch (const EVariantError&) {
            Fail(constant, Format(SNotNumber, text));
        }
        break;
    case vcBoolean:
        try {
            constant.Value = Variant(constant.Value.AsBoolean(settings));
        } catch (const EVariantError&) {
            Fail(constant, Format(SNotBoolean, text));
        }
        break;
    default:
        break;
    }
}

Variant TFilterExpression::Evaluate() const
{
    // The root is the last node, so the list must hold at least one node.
    return EvaluateNode(int(FNodes.size()) - 1);
}

bool TFilterExpression::Accepts() const
{
    return EvaluateTruth(int(FNodes.size()) - 1) == tTrue;
}

// Avoids copying a constant for each record. The result may refer to `scratch`, so the caller has
// to keep that variable alive, and use a separate one for each operand, as long as it uses the
// reference.
const Variant& TFilterExpression::Operand(int index, Variant& scratch) const
{
    const TFilterNode& node = FNodes[size_t(index)];
    if (node.Kind == nkConstant)
        return node.Value;
    scratch = EvaluateNode(index);
    return scratch;
}

// Comparisons answer true or false here, not unknown, even with a NULL operand. For a NULL integer
// field, Price > 5 is false, so NOT (Price > 5) is true and accepts the record. Unknown arises
// from NULL values used directly as conditions.
TFilterExpression::TTruth TFilterExpression::EvaluateTruth(int index) const
{
    const TFilterNode& node = FNodes[size_t(index)];
    if (node.Kind == nkCompare)
        return EvaluateCompare(node) ? tTrue : tFalse;
    if (node.Kind == nkUnary && node.Operator == foNot) {
        const TTruth operand = EvaluateTruth(node.Left);
        return operand == tUnknown ? tUnknown : operand == tTrue ? tFalse : tTrue;
    }
    if (node.Kind == nkUnary && (node.Operator == foIsBlank || node.Operator == foIsNotBlank)) {
        Variant scratch;
        const bool blank = Operand(node.Left, scratch).IsNull();
        return blank == (node.Operator == foIsBlank) ? tTrue : tFalse;
    }
    if (node.Kind == nkBinary && (node.Operator == foAnd || node.Operator == foOr)) {
        // Three-valued: a false (true) side decides AND (OR) whatever the
        // other is; otherwise an unknown side makes the result unknown.
        const TTruth decisive = node.Operator == foOr ? tTrue : tFalse;
        // The right side is evaluated only if the left does not decide, so an error that
        // evaluating it would raise does not appear when the left side settles the result.
        const TTruth left = EvaluateTruth(node.Left);
        if (left == decisive)
            return decisive;
        const TTruth right = EvaluateTruth(node.Right);
        if (right == decisive)
            return decisive;
        if (left == tUnknown || right == tUnknown)
            return tUnknown;
        return decisive == tTrue ? tFalse : tTrue;
    }
    if (node.Kind == nkBinary && IsComparison(node.Operator)) {
        // The list is empty while unbound, hence the size check; the Variant path then reaches the
        // field node, which raises EDatabaseError.
        if (size_t(index) < FNumberComparisons.size() &&
            FNumberComparisons[size_t(index)].Read != nrVariant)
            return VariantRelation(node.Operator,
                                   CompareNumber(node, FNumberComparisons[size_t(index)]))
                       ? tTrue
                       : tFalse;
        Variant leftScratch;
        Variant rightScratch;
        const Variant& left = Operand(node.Left, leftScratch);
        const Variant& right = Operand(node.Right, rightScratch);
        return VariantRelation(node.Operator, VarCompareValue(left, right)) ? tTrue : tFalse;
    }
    // What remains is a plain value used as a condition: a field, a constant or an arithmetic
    // result.
    const Variant value = EvaluateNode(index);
    if (value.IsNull() || value.IsEmpty())
        return tUnknown;
    return value.AsBoolean() ? tTrue : tFalse;
}

Variant TFilterExpression::FromTruth(TTruth value)
{
    return value == tUnknown ? Variant::Null() : Variant(value == tTrue);
}

// Logical operators and comparisons go to EvaluateTruth, which sends back what it does not
// recognise. Each unary or binary operator must therefore be decided by one of the two methods;
// one known to neither would make them call each other without end.
Variant TFilterExpression::EvaluateNode(int index) const
{
    const TFilterNode& node = FNodes[size_t(index)];
    switch (node.Kind) {
    case nkField:
        if (!node.Field)
            throw EDatabaseError(Format(SNotBound, node.FieldName));
        return node.Field->AsVariant();
    case nkConstant:
        return node.Value;
    case nkUnary:
        return node.Operator == foMinus ? EvaluateMinus(node) : FromTruth(EvaluateTruth(index));
    case nkBinary:
        return IsArithmetic(node.Operator) ? EvaluateArithmetic(node)
                                           : FromTruth(EvaluateTruth(index));
    case nkCompare:
        return Variant(EvaluateCompare(node));
    }
    return Variant::Null();
}

Variant TFilterExpression::EvaluateMinus(const TFilterNode& node) const
{
    const Variant operand = EvaluateNode(node.Left);
    if (operand.IsNull())
        return operand;
    // The smallest 64-bit integer has no positive counterpart, so its negation would overflow; it
    // is negated as a double instead.
    if (IsIntegral(operand.VarType()) && operand.AsInt64() != std::numeric_limits<int64_t>::min())
        return Variant(-operand.AsInt64());
    return Variant(-operand.AsDouble());
}

Variant TFilterExpression::EvaluateArithmetic(const TFilterNode& node) const
{
    const Variant left = EvaluateNode(node.Left);
    const Variant right = EvaluateNode(node.Right);
    if (left.IsNull() || right.IsNull())
        return Variant::Null();
    // Plus joins two texts: '2' + '3' gives '23'. With text on one side only, both operands are
    // converted to numbers.
    if (node.Operator == foAdd && IsText(left.VarType()) && IsText(right.VarType()))
        return Variant(left.AsString() + right.AsString());
    if (IsIntegral(left.VarType()) && IsIntegral(right.VarType()))
        return IntegerResult(node.Operator, left.AsInt64(), right.AsInt64());
    Variant result = FloatResult(node.Operator, left.AsDouble(), right.AsDouble());
    // A date moved by a number of days stays a date.
    const bool dated = left.VarType() == varDate || right.VarType() == varDate;
    // Two dates are excluded because their difference is a count of days: 10 March minus 1 March
    // is the number 9, while 10 March minus 9 is the date 1 March.
    if (dated && !result.IsNull() && (node.Operator == foAdd || node.Operator == foSubtract) &&
        !(left.VarType() == varDate && right.VarType() == varDate))
        return Variant::FromDate(result.AsDouble());
    return result;
}

bool TFilterExpression::EvaluateCompare(const TFilterNode& node) const
{
    Variant leftScratch;
    Variant rightScratch;
    const Variant& left = Operand(node.Left, leftScratch);
    const Variant& right = Operand(node.Right, rightScratch);
    // A NULL on one side satisfies only foNotEqual. With NULL on both sides the answer is false
    // for every operator, equality included.
    if (left.IsNull() || right.IsNull())
        return node.Operator == foNotEqual && left.IsNull() != right.IsNull();
    std::string a = left.AsString();
    std::string b = right.AsString();
    if (node.CaseInsensitive) {
        a = AnsiUpperCase(a);
        if (FNodes[size_t(node.Right)].Kind != nkConstant)
            b = AnsiUpperCase(b);
    }
    // Cuts the left text to the constant's length in bytes, after case folding so that both
    // lengths refer to the folded forms. With the constant text "Ив", 4 bytes long, "Иванов" is
    // cut to "Ив" and matches; a shorter text is left alone and does not equal it.
    if (FNodes[size_t(node.Right)].Prefix && a.size() > b.size())
        a.resize(b.size());
    // Equality is decided byte by byte; only the ordering operators use the locale's collation
    // through AnsiCompareStr.
    if (node.Operator == foEqual || node.Operator == foNotEqual)
        return (a == b) == (node.Operator == foEqual);
    return Relation(node.Operator, AnsiCompareStr(a, b));
}

} // namespace ovl
