#include "table/html_markers.h"

#include "protocol/reply_checks.h"
#include "table/byte_search.h"
#include "util/error.h"

#include <algorithm>
#include <vector>

// The cleaning is defined as replacements done one after the other over the whole text (header rows, row
// starts, table starts, table ends), then checks for leftover tags. It is done here in one walk: none of
// the markers can overlap another or hold a "<" inside it, so every marker and every checked tag of the
// final text already stands in the original text - except where a removed table start or end joins the
// text around it. The few such joints are settled afterwards, each on its own.

namespace tessix {

namespace {

constexpr std::string_view kHeaderRow = "<tr bgcolor=aaaaff>";
constexpr std::string_view kCellTag = "<td>";
constexpr std::string_view kRowStart = "<tr><td>";
constexpr std::string_view kTableStart = "<table>";
constexpr std::string_view kTableEnd = "</table>";
constexpr std::string_view kServerError = "<span><H1>Server Error";
constexpr std::string_view kLeftoverTags[] = {"<table", "<tr"};

struct Joint {
    size_t at;           // position in the cleaned text where a removed marker stood
    bool tableStartGone; // a table start was removed here, which may have formed a table end
};

struct Findings {
    bool serverError = false;
    bool tagsLeft = false;

    void checkTagAt(std::string_view text, size_t at) {
        serverError = serverError || holdsAt(text, at, kServerError);
        for (std::string_view tag : kLeftoverTags)
            tagsLeft = tagsLeft || holdsAt(text, at, tag);
    }
};

// The replacements in one walk; tags that are not markers are checked where they stand.
std::string replaceMarkers(std::string_view reply, std::vector<Joint>& joints, Findings& findings) {
    std::string out;
    out.reserve(reply.size());
    size_t copied = 0;
    size_t pos = 0;
    while ((pos = findByte(reply, pos, '<')) != std::string_view::npos) {
        const size_t at = pos;
        std::string_view replacement;
        if (holdsAt(reply, at, kCellTag)) {
            pos = at + kCellTag.size();
            continue;
        } else if (holdsAt(reply, at, kHeaderRow)) {
            pos = at + kHeaderRow.size();
            // A header row becomes "<tr>", which makes a row start with a "<td>" after it.
            if (holdsAt(reply, pos, kCellTag)) {
                replacement = "\r\n";
                pos += kCellTag.size();
            } else {
                replacement = "<tr>";
                findings.tagsLeft = true;
            }
        } else if (holdsAt(reply, at, kRowStart)) {
            replacement = "\r\n";
            pos = at + kRowStart.size();
        } else if (holdsAt(reply, at, kTableStart) || holdsAt(reply, at, kTableEnd)) {
            const bool tableStart = holdsAt(reply, at, kTableStart);
            pos = at + (tableStart ? kTableStart.size() : kTableEnd.size());
            joints.push_back({out.size() + (at - copied), tableStart});
        } else {
            findings.checkTagAt(reply, at);
            pos = at + 1;
            continue;
        }
        out.append(reply.substr(copied, at - copied));
        out.append(replacement);
        copied = pos;
    }
    out.append(reply.substr(copied));
    return out;
}

// Table ends formed across the joint of a removed table start. The removal pass over the whole text would
// remove them too, but not those formed only by removing a table end, so none may hold such a joint.
std::vector<size_t> tableEndsAcrossJoints(const std::string& text, const std::vector<Joint>& joints) {
    std::vector<size_t> starts;
    auto holdsTableEndJoint = [&joints](size_t start) {
        return std::any_of(joints.begin(), joints.end(), [start](const Joint& joint) {
            return !joint.tableStartGone && joint.at > start && joint.at < start + kTableEnd.size();
        });
    };
    for (const Joint& joint : joints) {
        if (!joint.tableStartGone)
            continue;
        for (size_t start = joint.at >= kTableEnd.size() - 1 ? joint.at - (kTableEnd.size() - 1) : 0;
             start < joint.at; ++start) {
            if (holdsAt(text, start, kTableEnd) && !holdsTableEndJoint(start))
                starts.push_back(start);
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

void settleJoints(std::string& text, std::vector<Joint>& joints, Findings& findings) {
    const std::vector<size_t> tableEnds = tableEndsAcrossJoints(text, joints);
    for (auto start = tableEnds.rbegin(); start != tableEnds.rend(); ++start) {
        text.erase(*start, kTableEnd.size());
        for (Joint& joint : joints) {
            if (joint.at >= *start + kTableEnd.size())
                joint.at -= kTableEnd.size();
            else if (joint.at > *start)
                joint.at = *start;
        }
        joints.push_back({*start, false});
    }
    // Tags reaching across a joint were not in the original text.
    for (const Joint& joint : joints) {
        const size_t from = joint.at > kServerError.size() ? joint.at - kServerError.size() : 0;
        for (size_t at = from; at < joint.at; ++at) {
            if (text[at] == '<')
                findings.checkTagAt(text, at);
        }
    }
}

} // namespace

std::string cleanHtmlMarkers(std::string_view reply) {
    std::vector<Joint> joints;
    Findings findings;
    std::string text = replaceMarkers(reply, joints, findings);
    settleJoints(text, joints, findings);
    if (findings.serverError)
        throw Error(aspxErrorMessage(text));
    if (findings.tagsLeft)
        throw Error("parsing failed. elements table, tr, td still present. html=" + text);
    return text;
}

} // namespace tessix
