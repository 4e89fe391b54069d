#pragma once
// The nodes of a compiled filter text: what the compiler makes and the
// expression evaluates.

#include "platform/rtl/Variant.h"

#include <string>

namespace ovl {

class TField;

/// What a node of a filter tree is.
enum TFilterNodeKind : int {
    nkField,    ///< the value of a field of the record
    nkConstant, ///< a literal value
    nkUnary,    ///< one operand
    nkBinary,   ///< two operands, compared as values or computed
    nkCompare,  ///< two operands compared as texts (case or prefix rules)
};

/// The operation of a unary, binary or compare node.
enum TFilterOperator : int {
    foNone,
    foIsBlank,    ///< operand is null
    foIsNotBlank, ///< operand is not null
    foNot,
    foMinus,
    foEqual,
    foNotEqual,
    foGreater,
    foLess,
    foGreaterOrEqual,
    foLessOrEqual,
    foAnd,
    foOr,
    foAdd,
    foSubtract,
    foMultiply,
    foDivide,
    foModulus,
};

/// One node of a filter tree; operands are indexes into the tree's node
/// list (-1 when absent).
struct TFilterNode {
    TFilterNodeKind Kind = nkConstant;
    TFilterOperator Operator = foNone;
    int Left = -1;
    int Right = -1;
    /// The literal of a constant node.
    Variant Value;
    /// The field name of a field node, as written.
    std::string FieldName;
    /// 0-based byte offset of the node's text, for messages.
    int Position = 0;
    /// A string constant that ended in "*": the other operand is compared
    /// by its first characters only (while partial compare is allowed).
    bool Prefix = false;
    /// A compare node ignores letter case.
    bool CaseInsensitive = false;
    /// The field of a field node while bound; not owned.
    TField* Field = nullptr;
};

} // namespace ovl
