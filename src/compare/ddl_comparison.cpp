/*
 * Matches the objects of two parsed DDL files by name and classes each pair as identical, left
 * only, right only or modified. unionOfObjects fixes the tree order and which object stands for
 * each name. compareDdlObjects then looks each name up on both sides through first-by-name maps,
 * normalises both texts with the run's options and compares them. The name and kind filters apply
 * before that work and the state filter after it, and the ComparedObject pointers point into the
 * vectors passed in.
 */
#include "compare/ddl_comparison.h"

#include "compare/text_normaliser.h"
#include "util/collation.h"
#include "util/name_filter.h"
#include "util/strings.h"

#include <algorithm>
#include <unordered_map>

namespace tessix {

namespace {

std::string nameKey(std::string_view name) {
    // Names match ignoring surrounding blanks and ASCII letter case, so " Orders" and "orders"
    // share one key.
    return toLowerAscii(trimView(name));
}

// The first object of each name, by name key.
std::unordered_map<std::string, const DdlObject*> firstByName(const std::vector<DdlObject>& objects) {
    std::unordered_map<std::string, const DdlObject*> byName;
    byName.reserve(objects.size());
    for (const DdlObject& object : objects)
        byName.emplace(nameKey(object.name), &object);
    return byName;
}

const DdlObject* lookUp(const std::unordered_map<std::string, const DdlObject*>& byName,
                        const std::string& key) {
    const auto found = byName.find(key);
    return found == byName.end() ? nullptr : found->second;
}

bool kindPasses(std::string_view kind, const CompareFilter& filter) {
    if (kind == kKindTable)
        return filter.tables;
    if (kind == kKindView)
        return filter.views;
    if (kind == kKindProcedure)
        return filter.procedures;
    // Functions, triggers and every other kind fall under the "other" switch.
    return filter.other;
}

bool statePasses(CompareState state, const CompareFilter& filter) {
    switch (state) {
    case CompareState::Identical:
        return filter.identical;
    case CompareState::LeftOnly:
        return filter.leftOnly;
    case CompareState::RightOnly:
        return filter.rightOnly;
    case CompareState::Modified:
        return filter.modified;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

std::string normalised(const DdlObject* object, bool isTable, const CompareOptions& options) {
    // A missing side normalises to the empty string, so it compares like an object whose text
    // normalises to nothing.
    return object ? normaliseObjectText(object->text, isTable, options, object->owner) : std::string();
}

} // namespace

std::string_view compareStateName(CompareState state) {
    switch (state) {
    case CompareState::Identical:
        return "identical";
    case CompareState::LeftOnly:
        return "left only";
    case CompareState::RightOnly:
        return "right only";
    case CompareState::Modified:
        return "modified";
    }
    return {};
}

std::vector<const DdlObject*> unionOfObjects(const std::vector<DdlObject>& left,
                                             const std::vector<DdlObject>& right) {
    struct Entry {
        const DdlObject* object;
        std::string collationKey;
    };
    std::vector<Entry> entries;
    entries.reserve(left.size() + right.size());
    std::unordered_map<std::string, bool> taken;
    taken.reserve(left.size() + right.size());
    for (const auto* side : {&left, &right})
        for (const DdlObject& object : *side)
            if (taken.emplace(nameKey(object.name), true).second)
                entries.push_back({&object, caselessCollationKey(trimView(object.name))});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.object->sortOrder != b.object->sortOrder)
            return a.object->sortOrder > b.object->sortOrder;
        return a.collationKey < b.collationKey;
    });
    std::vector<const DdlObject*> objects;
    objects.reserve(entries.size());
    for (const Entry& entry : entries)
        objects.push_back(entry.object);
    return objects;
}

std::vector<ComparedObject> compareDdlObjects(const std::vector<DdlObject>& left,
                                              const std::vector<DdlObject>& right,
                                              const CompareOptions& options, const CompareFilter& filter) {
    const auto leftByName = firstByName(left);
    const auto rightByName = firstByName(right);
    const NameFilter nameFilter(filter.nameFilter);
    std::vector<ComparedObject> result;
    for (const DdlObject* standing : unionOfObjects(left, right)) {
        const std::string key = nameKey(standing->name);
        // The name filter sees the lowered, trimmed key, and the kind filter sees the standing
        // object's kind.
        if (!nameFilter.passes(key) || !kindPasses(standing->kind, filter))
            continue;
        ComparedObject compared{standing->name,          standing->kind,          standing->kindName,
                                CompareState::Identical, lookUp(leftByName, key), lookUp(rightByName, key)};
        const bool isTable = standing->kind == kKindTable;
        const std::string leftText = normalised(compared.left, isTable, options);
        // Texts equal as read normalise alike: one normalisation serves both.
        const bool sameAsRead = compared.left && compared.right &&
                                compared.left->text == compared.right->text &&
                                compared.left->owner == compared.right->owner;
        const std::string rightText = sameAsRead ? leftText : normalised(compared.right, isTable, options);
        // When both sides are empty after normalisation there is nothing to show, so the name is
        // dropped before the state filter runs.
        if (leftText.empty() && rightText.empty())
            continue;
        // A table and a view of one name are never the same object.
        const bool sameKind =
            !compared.left || !compared.right || compared.left->kind == compared.right->kind;
        // Example: with the left side missing and the right normalising to "x", "" differs from
        // "x", the right text is not empty and the left is, so the state is RightOnly. A right
        // side that normalises to empty counts as LeftOnly even when the object exists.
        if (leftText == rightText && sameKind)
            compared.state = CompareState::Identical;
        else if (rightText.empty())
            compared.state = CompareState::LeftOnly;
        else if (leftText.empty())
            compared.state = CompareState::RightOnly;
        else
            compared.state = CompareState::Modified;
        if (statePasses(compared.state, filter))
            result.push_back(std::move(compared));
    }
    return result;
}

bool allIdentical(const std::vector<ComparedObject>& objects) {
    // True for an empty run.
    return std::all_of(objects.begin(), objects.end(),
                       [](const ComparedObject& o) { return o.state == CompareState::Identical; });
}

std::string_view kindCategory(std::string_view kind) {
    if (kind == kKindTable)
        return "Tables";
    if (kind == kKindView)
        return "Views";
    if (kind == kKindProcedure)
        return "Procedures";
    if (kind == kKindFunction)
        return "Functions";
    if (kind == kKindTrigger)
        return "Triggers";
    return "Other";
}

const DdlObject* findDdlObject(const std::vector<DdlObject>& objects, std::string_view name) {
    const std::string key = nameKey(name);
    // A linear scan, so the first object of the name wins, as it does in firstByName.
    for (const DdlObject& object : objects)
        if (nameKey(object.name) == key)
            return &object;
    return nullptr;
}

} // namespace tessix
