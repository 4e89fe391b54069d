#pragma once
// Compiles the filter texts users write ("Name = 'Ив*' AND [Дата заказа] >=
// '01.02.2020'") into a tree of filter nodes.

#include "platform/dataset/FilterNode.h"

#include <string_view>
#include <vector>

namespace ovl {

/// Options of the filter (a bit set).
enum TFilterOption : unsigned { foCaseInsensitive = 1u << 0, foNoPartialCompare = 1u << 1 };
using TFilterOptions = unsigned;

/// A recursive-descent parser of one filter text. Grammar, loosest first:
/// OR; AND; NOT; comparisons (= <> < > <= >=) and IS [NOT] NULL; + -; * / MOD;
/// unary minus; names, [bracketed names], 'strings' ('' for a quote), numbers
/// and parentheses. Keywords ignore case. Anything else raises EFilterError
/// with its position.
class TFilterCompiler {
public:
    /// Compiles `text` into `nodes` (root last); raises EFilterError.
    static void Compile(std::string_view text, TFilterOptions options,
                        std::vector<TFilterNode>& nodes);
};

/// The 1-based character position of a byte offset of UTF-8 `text`.
int FilterCharPosition(std::string_view text, int byteOffset);

} // namespace ovl
