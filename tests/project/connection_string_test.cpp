/*
 * Tests the connection string helpers: reading the server and catalog items, replacing the
 * catalog, and comparing two strings by server and database. The cases pin down that item keys
 * match regardless of case, that values are trimmed, that the server is lower-cased, and that a
 * missing item yields an empty string.
 */
#include "project/connection_string.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(ConnectionString, ServerIsLowerCasedAndEndsAtTheNextItem) {
    // The blanks around the value are trimmed, and the value stops at the ";" before the next
    // item.
    EXPECT_EQ(serverFromConnectionString("Data Source= SRV01\\SqlExpress ;Initial Catalog=Shop"),
              "srv01\\sqlexpress");
    EXPECT_EQ(serverFromConnectionString("DATA SOURCE=Host"), "host");
    // With no "Data Source" item the server is an empty string rather than an error.
    EXPECT_EQ(serverFromConnectionString("Initial Catalog=Shop"), "");
}

TEST(ConnectionString, CatalogIsTakenFromTheLastItem) {
    // With two catalog items the later one wins, so "Old" is ignored even though its key is
    // written in a different case.
    EXPECT_EQ(catalogFromConnectionString("Data Source=x;initial catalog=Old;Initial Catalog=New;User Id=u"),
              "New");
    EXPECT_EQ(catalogFromConnectionString("Data Source=x"), "");
}

TEST(ConnectionString, SetCatalogReplacesTheItem) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The last case shows that surrounding blanks and a trailing ";" are trimmed before the new
    // item is appended, and the third that a missing catalog is simply added.
    const Case cases[] = {
        // The item in the middle goes, so does the final ";", and the new item is appended.
        {"Data Source=x;Initial Catalog=Old;User Id=u;", "Data Source=x;User Id=u;Initial Catalog=New"},
        {"Data Source=x;initial catalog=Old", "Data Source=x;Initial Catalog=New"},
        {"Data Source=x", "Data Source=x;Initial Catalog=New"},
        {"  Data Source=x;  ", "Data Source=x;Initial Catalog=New"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setCatalogInConnectionString(c.input, "New"), c.expected) << c.input;
}

TEST(ConnectionString, SameServerAndDatabaseIgnoresCaseAndOrder) {
    // Key order, key case and blanks around values don't matter for the comparison, and the values
    // themselves compare without case.
    EXPECT_TRUE(sameServerAndDatabase("Data Source=SRV;Initial Catalog=Shop",
                                      "initial catalog=shop ;data source=srv"));
    EXPECT_FALSE(sameServerAndDatabase("Data Source=SRV;Initial Catalog=Shop",
                                       "Data Source=SRV;Initial Catalog=Shop2"));
    EXPECT_FALSE(
        sameServerAndDatabase("Data Source=A;Initial Catalog=Shop", "Data Source=B;Initial Catalog=Shop"));
}

} // namespace tessix
