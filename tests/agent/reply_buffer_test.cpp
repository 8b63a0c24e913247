/*
 * Tests two parts of the agent's reply and setup handling: ReplyBuffer, which builds the reply
 * text a mode sends, and readWebConfig, which reads settings from a Web.Config file in a folder.
 * The ReplyBuffer tests show that finalizing a reply both sets its text and throws ReplyFinished
 * to stop the mode that is running. The WebConfigFile fixture writes the given XML into a
 * temporary folder and reads it back, so each test checks the parsed result of one file.
 */
#include "agent/agent_process.h"
#include "agent/reply_buffer.h"
#include "agent/web_config.h"
#include "util/error.h"

#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessix {
namespace {

// finalizeX2 leaves only its own text: the version line written before it is not in the result.
TEST(ReplyBuffer, FinalizingEndsProcessingPastAModesOwnErrorHandler) {
    ReplyBuffer buffer;
    bool ranAfterFinalize = false;
    auto mode = [&] {
        buffer.writeX("[tessix version]\r\n");
        try {
            buffer.finalizeX2("error: stop here");
        } catch (const std::exception&) {
            ranAfterFinalize = true; // a mode's handler for its own failures never sees the end of a request
        }
        ranAfterFinalize = true;
    };
    EXPECT_THROW(mode(), ReplyFinished);
    // The statement after the try block never runs either, because the throw leaves the lambda.
    EXPECT_FALSE(ranAfterFinalize);
    EXPECT_EQ(buffer.text(), "error: stop here");
}

// The expected table has a header row naming AutoRowId:int and computed:String and one data row,
// with 1 as its row id.
TEST(ReplyBuffer, WriteTable1AddsTheSectionAndTheOneRowTable) {
    ReplyBuffer buffer;
    buffer.writeTable1("done");
    EXPECT_EQ(buffer.text(),
              "\r\n[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>computed:String<tr><td>1"
              "<td>done</table>");
    // Unlike finalizeX2, finalizeX adds its text after what is already there, and it also throws
    // ReplyFinished.
    EXPECT_THROW(buffer.finalizeX("!"), ReplyFinished);
    EXPECT_TRUE(buffer.text().ends_with("</table>!"));
}

class WebConfigFile : public ::testing::Test {
protected:
    WebConfig read(const std::string& xml) {
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before readWebConfig opens it.
        std::ofstream(m_folder.path() / "Web.Config") << xml;
        return readWebConfig(m_folder.path());
    }
    test::TempFolder m_folder;
};

// With no Web.Config file, defaults are used and showsErrorDetails simply returns its argument.
TEST_F(WebConfigFile, DefaultsWithoutAFile) {
    WebConfig config = readWebConfig(m_folder.path());
    EXPECT_FALSE(config.useCompression);
    EXPECT_EQ(config.odbcDriver, "FreeTDS");
    EXPECT_EQ(config.maxRequestBytes, kDefaultMaxRequestBytes);
    EXPECT_TRUE(config.showsErrorDetails(true));
    EXPECT_FALSE(config.showsErrorDetails(false));
}

// The <clear/> drops "inherited", which was added before it, so only the names after it remain.
// customErrors mode="On" makes showsErrorDetails(true) false.
TEST_F(WebConfigFile, ReadsSettingsConnectionStringNamesAndCustomErrors) {
    WebConfig config =
        read("<configuration><appSettings><add key=\"use_compression\" value=\"true\"/>"
             "<add key=\"odbc_driver\" value=\"ODBC Driver 18 for SQL Server\"/>"
             "<add key=\"max_request_bytes\" value=\"1024\"/></appSettings>"
             "<connectionStrings><add name=\"inherited\"/><clear/><add name=\"a\"/><add name=\"b\"/>"
             "</connectionStrings><system.web><customErrors mode=\"On\"/></system.web></configuration>");
    EXPECT_TRUE(config.useCompression);
    EXPECT_EQ(config.odbcDriver, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(config.maxRequestBytes, 1024u);
    EXPECT_EQ(config.connectionStringNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(config.showsErrorDetails(true));
}

// Pairs are separated by ';', blanks around aliases and folders are trimmed, and empty pieces are
// skipped. A piece with no '=' is an Error.
TEST_F(WebConfigFile, ExportAliasesAreAliasFolderPairs) {
    WebConfig config = read("<configuration><appSettings><add key=\"export_aliases\" "
                            "value=\" nightly = exports/nightly ;;m6=m6\"/></appSettings></configuration>");
    EXPECT_EQ(config.exportAliases,
              (std::map<std::string, std::string>{{"nightly", "exports/nightly"}, {"m6", "m6"}}));
    EXPECT_THROW(read("<configuration><appSettings><add key=\"export_aliases\" value=\"exports\"/>"
                      "</appSettings></configuration>"),
                 Error);
}

TEST_F(WebConfigFile, CompressionNeedsExactlyTrueAndBrokenFilesAreErrors) {
    // Only the exact lowercase "true" turns compression on. Other spellings read as false and do
    // not throw.
    for (const char* value : {"True", "TRUE", " true", "1", "yes"}) {
        EXPECT_FALSE(read(std::string("<configuration><appSettings><add key=\"use_compression\" value=\"") +
                          value + "\"/></appSettings></configuration>")
                         .useCompression)
            << value;
    }
    // An unclosed document and a max_request_bytes value that is not a number both throw Error
    // instead of falling back to defaults.
    EXPECT_THROW(read("<configuration><appSettings>"), Error);
    EXPECT_THROW(
        read("<configuration><appSettings><add key=\"max_request_bytes\" value=\"lots\"/></appSettings>"
             "</configuration>"),
        Error);
}

} // namespace
} // namespace tessix
