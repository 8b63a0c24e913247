#include "project/connection_string.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(ConnectionString, ServerIsLowerCasedAndEndsAtTheNextItem) {
    EXPECT_EQ(ServerFromConnectionString("Data Source= SRV01\\SqlExpress ;Initial Catalog=Shop"),
              "srv01\\sqlexpress");
    EXPECT_EQ(ServerFromConnectionString("DATA SOURCE=Host"), "host");
    EXPECT_EQ(ServerFromConnectionString("Initial Catalog=Shop"), "");
}

TEST(ConnectionString, CatalogIsTakenFromTheLastItem) {
    EXPECT_EQ(CatalogFromConnectionString("Data Source=x;initial catalog=Old;Initial Catalog=New;User Id=u"),
              "New");
    EXPECT_EQ(CatalogFromConnectionString("Data Source=x"), "");
}

TEST(ConnectionString, SetCatalogReplacesTheItem) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        // The item in the middle goes, so does the final ";", and the new item is appended.
        {"Data Source=x;Initial Catalog=Old;User Id=u;", "Data Source=x;User Id=u;Initial Catalog=New"},
        {"Data Source=x;initial catalog=Old", "Data Source=x;Initial Catalog=New"},
        {"Data Source=x", "Data Source=x;Initial Catalog=New"},
        {"  Data Source=x;  ", "Data Source=x;Initial Catalog=New"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetCatalogInConnectionString(c.input, "New"), c.expected) << c.input;
}

TEST(ConnectionString, SameServerAndDatabaseIgnoresCaseAndOrder) {
    EXPECT_TRUE(SameServerAndDatabase("Data Source=SRV;Initial Catalog=Shop",
                                      "initial catalog=shop ;data source=srv"));
    EXPECT_FALSE(SameServerAndDatabase("Data Source=SRV;Initial Catalog=Shop",
                                       "Data Source=SRV;Initial Catalog=Shop2"));
    EXPECT_FALSE(
        SameServerAndDatabase("Data Source=A;Initial Catalog=Shop", "Data Source=B;Initial Catalog=Shop"));
}

} // namespace tessix
