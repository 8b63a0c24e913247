#pragma once

namespace tessix {

// The switches of a comparison. The defaults are what the desktop always uses; the command line can change
// every one of them.
struct CompareOptions {
    // Off: letter case does not count (the normalised texts are lower-cased).
    bool caseSensitive = false;
    // On: every line is trimmed, and in the single-line form runs of blanks count as one.
    bool trim = true;
    // On: the column lines of a table are compared in any order.
    bool sortFields = true;
    // On: the owner of an object and "[dbo]." prefixes do not count; header owners are cut when reading.
    bool ignoreOwners = true;
    // On: line breaks count as blanks (the whole text is compared as one line).
    bool singleLine = true;
    // On: lines that start with "--" do not count.
    bool ignoreComments = true;
};

} // namespace tessix
