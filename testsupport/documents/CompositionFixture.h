#pragma once
// A documents unit over the three registered property-stream formats, started
// as a program starts them: the ground of the fixtures of documents, of their
// automation twins and of their macros.

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

namespace ovl::test {

class CompositionFixture : public ::testing::Test {
protected:
    CompositionFixture() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
    }

    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
};

} // namespace ovl::test
