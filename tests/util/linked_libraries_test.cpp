#include "util/linked_libraries.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tessix {
namespace {

struct CopyrightFile {
    std::string programLicence;
    // "name: licence" rows of the header's comment.
    std::map<std::string, std::string> libraries;
};

// A "Comment:" line opens the library list. Indented "name: licence" lines fill the map, with the
// leading space dropped, and a later duplicate name overwrites. Any unindented line closes the
// list. The first "License: " line, whose prefix is 9 characters long, gives the program licence.
CopyrightFile readCopyright() {
    std::ifstream in(TESSIX_COPYRIGHT_FILE);
    EXPECT_TRUE(in) << TESSIX_COPYRIGHT_FILE;
    CopyrightFile file;
    bool inComment = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Comment:")) {
            inComment = true;
            continue;
        }
        if (inComment && line.starts_with(' ')) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                file.libraries[line.substr(1, colon - 1)] = line.substr(colon + 2);
            continue;
        }
        inComment = false;
        if (line.starts_with("License: ") && file.programLicence.empty())
            file.programLicence = line.substr(9);
    }
    return file;
}

// Maps are compared, so order does not matter, but names and licences must match exactly and
// neither side may have extra entries.
TEST(LinkedLibraries, ThePackagesCopyrightFileGivesTheSameLicences) {
    const CopyrightFile file = readCopyright();
    EXPECT_EQ(file.programLicence, kProgramLicence);
    std::map<std::string, std::string> listed;
    for (const LinkedLibrary& library : linkedLibraries())
        listed[std::string(library.name)] = library.licence;
    EXPECT_EQ(file.libraries, listed);
}

TEST(LinkedLibraries, EachHasANameALicenceAndAUse) {
    std::map<std::string_view, int> names;
    for (const LinkedLibrary& library : linkedLibraries()) {
        EXPECT_FALSE(library.licence.empty()) << library.name;
        EXPECT_FALSE(library.use.empty()) << library.name;
        // The count reaches 2 for a duplicate name, which fails here.
        EXPECT_EQ(++names[library.name], 1) << library.name;
    }
    EXPECT_TRUE(names.contains("QScintilla"));
}

} // namespace
} // namespace tessix
