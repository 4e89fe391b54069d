#pragma once
// Fresh model tables in a database of this test binary's own, so that test
// binaries running at once do not meet.

#include "platform/db/AdoConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ovl::test {

/// Drops and creates the model tables (DictObjectTypes, Attribute) on `c`,
/// with identity ids and names of at most 255 characters.
void CreateModelTables(TADOConnection& c);

/// Fixture base: `DictObjectTypes` and `Attribute` made anew, empty, for each
/// test; skipped without a test server (failed under CI).
class ModelDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// Answers the integer in the first column of the first row of a query.
    int64_t Scalar(const std::string& sql);

    /// The connection string of the test's database.
    std::string FConnectionString;
    /// An open connection to it.
    std::unique_ptr<TADOConnection> FConnection;
};

} // namespace ovl::test
