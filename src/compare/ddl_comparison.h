#pragma once

#include "compare/compare_options.h"
#include "compare/ddl_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// How the two sides of an object compare. The values are the codes the object tree keeps.
enum class CompareState { Identical = 1, LeftOnly = 2, RightOnly = 3, Modified = 4 };

// "identical", "left only", "right only" or "modified".
std::string_view compareStateName(CompareState state);

// Which objects a comparison run keeps: the name filter (blank-separated words, "-word" excludes; see
// util/name_filter.h), the kind switches and the visibility of each state. Everything is kept by default.
struct CompareFilter {
    std::string nameFilter;
    bool tables = true;     // short kind "T"
    bool views = true;      // "V"
    bool procedures = true; // "SP"
    bool other = true;      // every other kind
    bool identical = true;
    bool leftOnly = true;
    bool rightOnly = true;
    bool modified = true;
};

// One object of a comparison run. `left` and `right` point into the object lists the run was given (null
// for a side without the object) and stay valid while those lists are unchanged.
struct ComparedObject {
    std::string name;     // as the standing object writes it (the left one when both sides have it)
    std::string kind;     // the standing object's short kind
    std::string kindName; // and its kind as the header writes it
    CompareState state = CompareState::Identical;
    const DdlObject* left = nullptr;
    const DdlObject* right = nullptr;
};

// The union of both sides' objects in tree order: the left objects in file order, then the right ones, an
// object taken only when no object of the same name (letter case and surrounding blanks ignored) was taken
// before, so the left object stands for a name on both sides; then sorted by descending sort order (other
// objects first, tables last) and ascending name (trimmed, letter case ignored, by the user's collation).
std::vector<const DdlObject*> unionOfObjects(const std::vector<DdlObject>& left,
                                             const std::vector<DdlObject>& right);

// A comparison run: the union in tree order, passed through the name and kind filters, each object's two
// texts normalised (text_normaliser.h) and compared; objects whose two normalised texts are both empty are
// dropped, and the visibility switches of the filter apply last.
std::vector<ComparedObject> compareDdlObjects(const std::vector<DdlObject>& left,
                                              const std::vector<DdlObject>& right,
                                              const CompareOptions& options = {},
                                              const CompareFilter& filter = {});

// True when no object of the run differs (every one is identical).
bool allIdentical(const std::vector<ComparedObject>& objects);

// The tree category of a short kind: "Tables", "Views", "Procedures", "Functions", "Triggers" or "Other".
std::string_view kindCategory(std::string_view kind);

// The first object of the list whose name equals `name` (both trimmed, letter case ignored); null when none.
const DdlObject* findDdlObject(const std::vector<DdlObject>& objects, std::string_view name);

} // namespace tessix
