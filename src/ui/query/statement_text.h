#pragma once

#include "table/sql_text.h"

#include <QString>
#include <QStringList>

namespace tessix {

// A line after a text was inserted into it, and the caret column behind the insertion.
struct InsertedLine {
    QString line;
    int caretColumn = 0;
};

// insertTextToMemo on one line: the line is padded with blanks up to the caret column and the text put
// there. With `addCommas`, ", " goes before the text unless the character left of the caret is none,
// " ", ",", ".", "[" or "]", and after it unless the character at the caret is one of those.
InsertedLine insertTextInLine(const QString& line, int caretColumn, const QString& text, bool addCommas);

// An editor text with a statement appended, and where the statement stands in it.
struct AppendedStatement {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// appendStatementAndExecute's text: an empty line after existing text, the statement, an empty line; an
// empty first line left over from an empty editor is dropped. Lines are joined with LF.
AppendedStatement appendStatement(const QString& editorText, const QString& statement);

// The two quick queries of the execute drop-down.
enum class QuickQuery { Top10, Count };

// The statement "Top 10" or "count (*)" runs, or the alert that stops it ("not a SELECT statement",
// "p1 or p2 = 0"); "Top 10" is "select top 10 *" on SQL Server and "select * ... limit 10" on SQLite.
// `selection` is the selected text (a table name when it holds no "select "), `statement` the statement at
// the caret, used when nothing is selected. `spacedPhrases` are the phrases whose "#"-joined form is turned
// back into words.
struct QuickQueryResult {
    QString statement;
    QString alert;
};
QuickQueryResult quickQueryStatement(const QString& selection, const QString& statement, QuickQuery kind,
                                     const QStringList& spacedPhrases, SqlDialect dialect);

// The phrases code completion joins with "#" so that they count as one word (its spacedStatements()).
QStringList spacedStatementList();

} // namespace tessix
