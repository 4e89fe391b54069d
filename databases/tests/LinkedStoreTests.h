#pragma once
// The stored forms every linked engine shares, as one typed pattern: the
// property-stream record of a database with one item of each kind as golden
// text, read back; the records of the old binary form; and old records of a
// newer version refused with the class named. Each engine's test file
// describes its engine (see LinkedADOStoreTest.cpp) and instantiates the
// pattern for it.
//
// An engine description E has:
//   void Register(TLinkedDatabaseRegistry&);
//   TLinkedDatabase& NewDatabase(TDatabaseInterface&);  // of no setting
//   TLinkedDatabase& Fill(TDatabaseInterface&);  // every setting, an item of each kind
//   static constexpr const char* Golden;         // the text Fill's database saves
//   void ExpectRead(TLinkedDatabase&);           // the settings read back from Golden
//   static OldWriter OldRecord();                // an old database named "Старая"
//   void ExpectOldRead(TLinkedDatabase&);        // the settings read from OldRecord
//   std::vector<std::pair<const char*, const TLinkedDatabaseItemClass*>> Kinds();
//   static constexpr const char* DatabaseClassName;
//   static constexpr const char* InnerDatasetClassName;  // the class a newer
//       // version of the dataset record below the item's names, or nullptr

#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseItemClass.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/XmlRecord.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {

template <class Engine> class LinkedStoreTest : public ::testing::Test {
protected:
    LinkedStoreTest() { Kind.Register(Registry); }

    Engine Kind;
    TLinkedDatabaseRegistry Registry;
    TDatabaseInterface Interface{Registry};
};

TYPED_TEST_SUITE_P(LinkedStoreTest);

TYPED_TEST_P(LinkedStoreTest, EveryClassHasItsGoldenTextAndReadsItBack)
{
    TLinkedDatabase& Source = this->Kind.Fill(this->Interface);
    const std::string Text = XmlOf([&Source](TPropertyStream& S) { Source.SaveTo(S); });
    EXPECT_EQ(Text, TypeParam::Golden);

    TDatabaseInterface Other(this->Registry);
    TLinkedDatabase& Read = this->Kind.NewDatabase(Other);
    ReadXml(Text, [&Read](TPropertyStream& S) { Read.LoadFrom(S); });
    EXPECT_EQ(XmlOf([&Read](TPropertyStream& S) { Read.SaveTo(S); }), Text);
    this->Kind.ExpectRead(Read);
}

TYPED_TEST_P(LinkedStoreTest, OldRecordsOfEveryClassAreRead)
{
    TLinkedDatabase& Read = this->Kind.NewDatabase(this->Interface);
    TBytesStream S(TypeParam::OldRecord().Bytes());
    Read.LoadFromOldStream(S);
    EXPECT_EQ(S.Position(), S.Size());
    EXPECT_EQ(Read.Name(), "Старая");
    this->Kind.ExpectOldRead(Read);
}

TYPED_TEST_P(LinkedStoreTest, NewerOldRecordsAreRefusedNamingTheClass)
{
    TLinkedDatabase& Db = this->Kind.NewDatabase(this->Interface);
    for (const auto& [Name, Class] : this->Kind.Kinds()) {
        SCOPED_TRACE(Name);
        auto Item = Class->New(Db, &Db.Root());
        TBytesStream S(OldWriter().Int(2).Bytes());
        EXPECT_NE(ErrorOf([&] { Item->LoadFromOldStream(S); }).find(std::string("[") + Name + "]"),
                  std::string::npos);
        if (TypeParam::InnerDatasetClassName != nullptr) {
            TBytesStream Inner(OldWriter().Int(1).Int(2).Bytes());
            EXPECT_NE(ErrorOf([&] {
                          Item->LoadFromOldStream(Inner);
                      }).find(std::string("[") + TypeParam::InnerDatasetClassName + "]"),
                      std::string::npos);
        }
    }
    TBytesStream S(OldWriter().Int(2).Bytes());
    EXPECT_NE(ErrorOf([&] {
                  Db.LoadFromOldStream(S);
              }).find(std::string("[") + TypeParam::DatabaseClassName + "]"),
              std::string::npos);
}

REGISTER_TYPED_TEST_SUITE_P(LinkedStoreTest, EveryClassHasItsGoldenTextAndReadsItBack,
                            OldRecordsOfEveryClassAreRead, NewerOldRecordsAreRefusedNamingTheClass);

} // namespace ovl::test
