/*
 * Compares the bytes FromQString returns with UTF-8 literals, and for lone surrogates with what
 * QString::toStdString gives.
 */
#include "platform/qt/QtString.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

TEST(QtStringTest, TextsBecomeUtf8AsQtEncodesThem)
{
    // The text with a zero carries an explicit length of 3 on both sides; built from plain
    // literals, both would end after "a" and the zero would go untested.
    const struct {
        const char* Name;
        QString Text;
        std::string Utf8;
    } cases[] = {
        {"empty", QString(), ""},
        {"ascii with a zero", QString::fromUtf16(u"a\0b", 3), std::string("a\0b", 3)},
        {"two-byte", QString::fromUtf16(u"Ёж ß"), "\xD0\x81\xD0\xB6 \xC3\x9F"},
        {"three-byte", QString::fromUtf16(u"€\uFFFF"), "\xE2\x82\xAC\xEF\xBF\xBF"},
        {"pair", QString::fromUtf16(u"a\U0001F600"), "a\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FromQString(c.Text), c.Utf8);
    }
    // A surrogate without its other half: as Qt's own encoder says.
    for (const char16_t lone : {char16_t(0xD800), char16_t(0xDC00)}) {
        const QString text = QString("x") + QChar(lone) + QString("y");
        EXPECT_EQ(FromQString(text), text.toStdString());
    }
}

} // namespace
} // namespace ovl::test
