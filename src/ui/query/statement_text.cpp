/*
 * Pure text helpers behind the query editor's commands: inserting text into one line at the caret,
 * appending a statement to the editor text along with the span to select, and rewriting a SELECT
 * into its Top 10 or Count form. Each takes QString values and returns a result struct, so the
 * caller applies text and selection to the editor. appendStatement and the statement rewriting
 * turn CR LF and lone CR into LF before splitting lines.
 */
#include "ui/query/statement_text.h"

#include "completion/word_lists.h"

namespace tessix {

namespace {

// Characters that need no comma next to an inserted word: blanks, commas, dots and the brackets
// around a name.
bool allowsNoComma(QChar c) {
    return c == ' ' || c == ',' || c == '.' || c == '[' || c == ']';
}

// The statement as one line of words: leading comment lines dropped, line breaks and TABs made blanks (the
// words " select " and " from " are then found wherever a line break stood before them).
QString statementWords(const QString& statement) {
    // CR LF is replaced before lone CR, so a Windows line end becomes one LF and not two.
    QStringList lines = QString(statement).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    // Blank lines are skipped as well, so comments followed by empty lines still leave the first
    // word of the statement in front.
    while (!lines.isEmpty() &&
           (lines.first().trimmed().isEmpty() || lines.first().trimmed().startsWith("--")))
        lines.removeFirst();
    return lines.join(' ').replace('\t', ' ').trimmed();
}

} // namespace

InsertedLine insertTextInLine(const QString& line, int caretColumn, const QString& text, bool addCommas) {
    QString padded = line;
    // A caret in virtual space pads the line: line "ab" with caret column 4 becomes "ab  " before
    // the insertion.
    if (padded.size() < caretColumn)
        padded += QString(caretColumn - padded.size(), ' ');
    QString inserted = text;
    if (addCommas) {
        // Example: line "a b", caret 1, text "x": left of the caret is "a", so ", " goes before;
        // at the caret is " ", so nothing goes after; the result is "a, x b" with caret 4.
        if (caretColumn > 0 && !allowsNoComma(padded.at(caretColumn - 1)))
            inserted.prepend(", ");
        if (caretColumn < padded.size() && !allowsNoComma(padded.at(caretColumn)))
            inserted.append(", ");
    }
    padded.insert(caretColumn, inserted);
    return {padded, caretColumn + int(inserted.size())};
}

AppendedStatement appendStatement(const QString& editorText, const QString& statement) {
    QString normalized = editorText;
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    // An empty editor gives no lines rather than one empty line, and a trailing LF drops the empty
    // last element so no extra blank line is added.
    QStringList lines = normalized.isEmpty() ? QStringList() : normalized.split('\n');
    if (normalized.endsWith('\n'))
        lines.removeLast();
    const bool hadText = !editorText.isEmpty();
    if (hadText)
        lines << QString();
    QString body = statement;
    body.replace("\r\n", "\n").replace('\r', '\n');
    const int statementLine = int(lines.size());
    lines << body.split('\n');
    lines << QString();
    int firstLine = statementLine;
    // With an empty editor, an empty first line can only come from a statement that begins with a
    // line break.
    if (!hadText && !lines.isEmpty() && lines.first().isEmpty()) {
        lines.removeFirst();
        --firstLine;
    }
    AppendedStatement result;
    result.text = lines.join('\n');
    // Each line before the statement counts with its LF: editor text "ab" gives lines "ab", "" and
    // a start of 3 + 1 = 4.
    for (int i = 0; i < firstLine; ++i)
        result.selectionStart += int(lines[i].size()) + 1;
    result.selectionLength = int(body.size());
    return result;
}

QuickQueryResult quickQueryStatement(const QString& selection, const QString& statement, QuickQuery kind,
                                     const QStringList& spacedPhrases, SqlDialect dialect) {
    QString text;
    const QString selected = selection.trimmed();
    if (!selected.isEmpty()) {
        text = selected;
        // A selection without "select " is taken as a table name; one containing a blank is
        // bracketed, so "my table" gives " select * from [my table]".
        if (!text.contains("select ", Qt::CaseInsensitive)) {
            QString name = text.contains(' ') ? "[" + text + "]" : text;
            text = " select * from " + name;
        }
        text = statementWords(text);
    } else {
        // With no selection, the statement at the caret must begin with "select " once leading
        // comment lines are dropped.
        text = statementWords(statement);
        if (!text.startsWith("select ", Qt::CaseInsensitive))
            return {{}, "not a SELECT statement"};
    }
    const bool sqliteTop10 = kind == QuickQuery::Top10 && dialect == SqlDialect::Sqlite;
    const QString replacement = kind == QuickQuery::Count ? " Count(*) " : sqliteTop10 ? " * " : " top 10 * ";
    // The surrounding blanks let " select " and " from " match even at the very start or end.
    text = " " + text.trimmed() + " ";
    // The statement keeps the case it was written in, so the words are found in any case.
    const int p1 = int(text.indexOf(" select ", 0, Qt::CaseInsensitive));
    const int p2 = int(text.indexOf(" from ", 0, Qt::CaseInsensitive));
    if (p1 < 0 || p2 < 0)
        return {{}, "p1 or p2 = 0"};
    // The select list between the two words is replaced: " select a, b from t " becomes " select
    // top 10 * from t "; p2 + 1 drops the blank before "from", which the replacement already ends
    // with.
    text = text.left(p1 + int(QString(" select").size())) + replacement + text.mid(p2 + 1);
    text.replace("inner_select", "select");
    for (const QString& phrase : spacedPhrases)
        text.replace(QString(phrase).replace(' ', '#'), phrase);
    if (kind == QuickQuery::Count) {
        // Everything from the first " order by " onwards is cut, including any text after that
        // clause.
        const int orderBy = int(text.indexOf(" order by ", 0, Qt::CaseInsensitive));
        if (orderBy >= 0)
            text.truncate(orderBy);
    }
    if (sqliteTop10) {
        // A statement with a limit of its own becomes a subquery, as one statement takes one limit.
        text = text.trimmed();
        // Example: "select * from t limit 5" becomes "select * from (select * from t limit 5)
        // limit 10".
        text = text.contains(" limit ", Qt::CaseInsensitive) ? "select * from (" + text + ") limit 10"
                                                             : text + " limit 10";
    }
    return {text.trimmed(), {}};
}

QStringList spacedStatementList() {
    QStringList phrases;
    // Each byte of a phrase is read as one Latin-1 character.
    for (std::string_view phrase : tessix::spacedStatements())
        phrases << QString::fromLatin1(phrase.data(), qsizetype(phrase.size()));
    return phrases;
}

} // namespace tessix
