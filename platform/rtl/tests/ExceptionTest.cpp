/*
 * Checks that a UTF-8 message survives a catch through std::exception, and that Abort raises an
 * EAbort which a handler for Exception also catches, with a message that is not empty.
 */
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(Exception, CarriesUtf8MessageThroughStdException)
{
    try {
        throw EConvertError("Неверное значение");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Неверное значение");
    }
}

TEST(Exception, AbortIsSilentException)
{
    EXPECT_THROW(Abort(), EAbort);
    try {
        Abort();
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().empty());
    }
}

} // namespace
} // namespace ovl::test
