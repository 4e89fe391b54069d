#pragma once
// A string field with a canned value, standing for a dataset's current record.

#include "platform/dataset/Fields.h"

#include <string>

namespace ovl::test {

/// Answers Text as its value.
class CannedStringField : public TStringField {
public:
    std::string Text;
    std::string AsString() const override { return Text; }
};

} // namespace ovl::test
