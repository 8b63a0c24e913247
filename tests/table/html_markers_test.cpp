/*
 * Checks cleanHtmlMarkers, which turns an agent's HTML table reply into plain lines, against a
 * reference that applies the same four replacements one after another over the whole text and then
 * makes the two error checks. Both results are compared as strings, a thrown Error turned into
 * "error " plus its message, over fixed replies and 20000 random ones.
 */
#include "protocol/reply_checks.h"
#include "table/html_markers.h"
#include "util/error.h"
#include "util/strings.h"

#include <gtest/gtest.h>
#include <random>

namespace tessix {
namespace {

// The cleaning as its steps read: each replacement over the whole text in turn, then the checks.
std::string cleanedStepByStep(std::string_view reply) {
    std::string text = replaceAll(reply, "<tr bgcolor=aaaaff>", "<tr>");
    text = replaceAll(text, "<tr><td>", "\r\n");
    text = replaceAll(text, "<table>", "");
    text = replaceAll(text, "</table>", "");
    if (contains(text, "<span><H1>Server Error"))
        return "error " + aspxErrorMessage(text);
    if (contains(text, "<table") || contains(text, "<tr"))
        return "error parsing failed. elements table, tr, td still present. html=" + text;
    return text;
}

std::string cleanedOrError(std::string_view reply) {
    try {
        return cleanHtmlMarkers(reply);
    } catch (const Error& e) {
        return std::string("error ") + e.what();
    }
}

// The header's <tr bgcolor=aaaaff> is first reduced to <tr>, so every <tr><td> row start, the
// header's included, becomes CRLF; the CRLF already before <table> gives the empty line.
TEST(CleanHtmlMarkers, PutsEveryRowOnALineOfItsOwn) {
    EXPECT_EQ(
        cleanHtmlMarkers("[table1]\r\n<table><tr bgcolor=aaaaff><td>AutoRowId:int<td>a:int<tr><td>1<td>5"
                         "<tr><td>2<td>6</table>\r\n[table2]"),
        "[table1]\r\n\r\nAutoRowId:int<td>a:int\r\n1<td>5\r\n2<td>6\r\n[table2]");
}

TEST(CleanHtmlMarkers, GivesWhatTheReplacementsOneAfterTheOtherGive) {
    const std::vector<std::string> pieces = {"<table>",
                                             "</table>",
                                             "<tr bgcolor=aaaaff>",
                                             "<tr><td>",
                                             "<td>",
                                             "<tr>",
                                             "<",
                                             "</",
                                             "ta",
                                             "ble>",
                                             "tr",
                                             ">",
                                             "x",
                                             "\r\n",
                                             "<td",
                                             "<span><H1>Server Error",
                                             "<title>T</title>",
                                             "<span><H1>Ser"};
    std::mt19937 random(5);
    // Seed 5 makes the rounds repeatable; each reply joins one to eight pieces, and fragments such
    // as "ta" and "ble>" can form a marker across pieces.
    for (int round = 0; round < 20000; ++round) {
        std::string reply;
        const int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i)
            reply += pieces[random() % pieces.size()];
        ASSERT_EQ(cleanedOrError(reply), cleanedStepByStep(reply)) << reply;
    }
}

// Removing a marker can join its neighbours into a new one. In "</<table>table>", dropping <table>
// leaves </table>, which the next replacement removes. In "<ta<table>ble" it leaves <table, which
// must fail the check.
TEST(CleanHtmlMarkers, SettlesTagsFormedWhereMarkersWereRemoved) {
    for (const char* reply :
         {"</<table>table>", "</ta</tab<table>le><table>ble>", "</ta</table><table>ble>", "<ta<table>ble",
          "<t</table>r", "<span><H1>Server </table>Error<title>T</title>"})
        EXPECT_EQ(cleanedOrError(reply), cleanedStepByStep(reply)) << reply;
}

} // namespace
} // namespace tessix
