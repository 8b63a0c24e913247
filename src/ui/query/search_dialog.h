#pragma once

#include "ui/query/search_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace tessix {

// The modal "Search Text" and "Replace text" dialogs: texts with their histories and the options.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(bool replace, const SearchSettings& settings, QWidget* parent);

    // The settings as the dialog now shows them (texts remembered in their histories).
    SearchSettings settings() const;

private:
    QComboBox* editableHistory(const QString& objectName, const QStringList& history, const QString& text);

    bool m_replace;
    SearchSettings m_settings;
    QComboBox* m_search;
    QComboBox* m_replaceWith = nullptr;
    QCheckBox* m_backwards;
    QCheckBox* m_caseSensitive;
    QCheckBox* m_fromCursor;
    QCheckBox* m_selectedOnly;
    QCheckBox* m_wholeWords;
    QCheckBox* m_regularExpression;
};

} // namespace tessix
