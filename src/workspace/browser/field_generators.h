#pragma once

#include "workspace/browser/object_filtering.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The copy and generate controls of the fields list.
enum class FieldGenerator {
    CopyFields,
    CopyFieldNames,
    CopyFieldNamesAndTypes,
    InsertStatement,
    UpdateStatement,
    InsertProcedure,
    UpdateProcedure
};

// The lines the control produces for the object (caption as shown) and the fields (selected rows, or all
// rows when none is selected, in list order). Each list is joined with ", " after every element, trimmed,
// and one trailing "," removed.
std::vector<std::string> generateFromFields(FieldGenerator generator, std::string_view objectCaption,
                                            const std::vector<FieldRow>& fields);

// The editor text after appending generated lines, and the offset where the added lines start.
struct AppendedText {
    std::string text;
    std::size_t selectionStart;
};

// Appends an empty line and the lines (their text joined with `eol` and trimmed) to an editor whose line
// end is `eol` ("\r\n" or "\n"); the added lines start at eol.size() in an empty editor, else at
// current.size() + 2 * eol.size(), and run to the end of the text.
AppendedText appendLinesToEditorText(std::string_view current, const std::vector<std::string>& lines,
                                     std::string_view eol);

// The text a fields-list choice inserts: objectCaption + "." + the part before ":" of the bracket-stripped
// field caption.
std::string fieldReference(std::string_view objectCaption, std::string_view fieldCaption);

} // namespace tessix
