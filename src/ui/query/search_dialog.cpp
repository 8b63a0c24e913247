/*
 * Builds the search or replace dialog from the current SearchSettings. The replace flag adds a
 * second text box with its own history. settings() reads the controls back into a copy of the
 * settings it was given, which keeps anything the dialog does not show, and records the texts in
 * their histories.
 */
#include "ui/query/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessix {

SearchDialog::SearchDialog(bool replace, const SearchSettings& settings, QWidget* parent)
    : QDialog(parent), m_replace(replace), m_settings(settings) {
    setObjectName(replace ? "ReplaceTextDialog" : "SearchTextDialog");
    setWindowTitle(replace ? tr("Replace text") : tr("Search Text"));
    auto* texts = new QFormLayout;
    m_search = editableHistory("cbSearchText", settings.searchHistory, settings.searchText);
    texts->addRow(tr("&Search for:"), m_search);
    // In the search dialog m_replaceWith stays null, which settings() tests before reading it.
    if (replace) {
        m_replaceWith = editableHistory("cbReplaceText", settings.replaceHistory, settings.replaceText);
        texts->addRow(tr("&Replace with:"), m_replaceWith);
    }
    auto* optionsBox = new QGroupBox(tr("Options"), this);
    auto* options = new QGridLayout(optionsBox);
    // Places each box in a three-row, two-column grid: match options on the left, direction and
    // scope on the right.
    auto check = [&](const QString& objectName, const QString& label, bool value, int row, int column) {
        auto* box = new QCheckBox(label, optionsBox);
        box->setObjectName(objectName);
        box->setChecked(value);
        options->addWidget(box, row, column);
        return box;
    };
    const SearchOptions& o = settings.options;
    m_caseSensitive = check("cbCaseSensitive", tr("C&ase sensitive"), o.caseSensitive, 0, 0);
    m_wholeWords = check("cbWholeWords", tr("&Whole words only"), o.wholeWords, 1, 0);
    m_regularExpression = check("cbRegularExpression", tr("Regular e&xpression"), o.regularExpression, 2, 0);
    m_backwards = check("cbBackwards", tr("Search &backwards"), o.backwards, 0, 1);
    m_fromCursor = check("cbFromCursor", tr("From &cursor"), o.fromCursor, 1, 1);
    m_selectedOnly = check("cbSelectedOnly", tr("Selected &text only"), o.selectedOnly, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addWidget(optionsBox);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// NoInsert keeps Enter from adding the typed text to the list; histories change only through
// rememberTexts.
QComboBox* SearchDialog::editableHistory(const QString& objectName, const QStringList& history,
                                         const QString& text) {
    auto* box = new QComboBox(this);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(history);
    box->setCurrentText(text);
    // Selecting the preset text lets typing replace it outright.
    box->lineEdit()->selectAll();
    return box;
}

SearchSettings SearchDialog::settings() const {
    SearchSettings result = m_settings;
    result.searchText = m_search->currentText();
    if (m_replaceWith)
        result.replaceText = m_replaceWith->currentText();
    // Positional initialisation: the order must stay that of SearchOptions' fields (backwards,
    // caseSensitive, fromCursor, selectedOnly, wholeWords, regularExpression), or values land in
    // the wrong option.
    result.options = {m_backwards->isChecked(),  m_caseSensitive->isChecked(),
                      m_fromCursor->isChecked(), m_selectedOnly->isChecked(),
                      m_wholeWords->isChecked(), m_regularExpression->isChecked()};
    // The replace text enters its history only for the replace dialog.
    result.rememberTexts(m_replace);
    return result;
}

} // namespace tessix
