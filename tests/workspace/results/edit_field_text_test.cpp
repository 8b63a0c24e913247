// The text rules of the "Edit field" box.

#include "workspace/results/edit_field_text.h"

#include <gtest/gtest.h>

namespace tessix {

TEST(EditFieldText, OnlyExactNullMarkerMeansNull) {
    // Only the exact marker counts: no trimming, no case folding and no line end.
    EXPECT_TRUE(isNullCellText("<NULL>"));
    for (const char* text : {"", "<null>", " <NULL>", "<NULL>\r\n", "NULL"})
        EXPECT_FALSE(isNullCellText(text)) << text;
}

TEST(EditFieldText, FormatXmlPutsEveryTagOnItsOwnLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"nested", "<a><b>x</b></a>", "<a>\r\n<b>x\r\n</b>\r\n</a>"},
        {"leading break trimmed", "<root/>", "<root/>"},
        {"text before the first tag kept", "  note <a/>  ", "note \r\n<a/>"},
        {"no tags", " plain ", "plain"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatXmlText(c.text), c.expected) << c.name;
}

} // namespace tessix
