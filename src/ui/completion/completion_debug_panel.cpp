/*
 * A caption panel lists one read-only line edit per entry of kDebugPanelFields, each named by the
 * entry's control name and shown under its caption, inside a scroll area. analyse reruns the
 * editor analysis against the current schema cache and writes each field's text into its control.
 * It also colours the control "StaticText3" by the analysis kind. Controls are found by name in
 * m_controls. watch reruns the analysis on caret and text changes, but only while the panel is
 * visible.
 */
#include "ui/completion/completion_debug_panel.h"

#include "completion/debug_panel_fields.h"
#include "ui/completion/editor_analysis.h"
#include "ui/query/sql_editor.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tessix {

namespace {

constexpr int kTop = 400;

} // namespace

CompletionDebugPanel::CompletionDebugPanel(std::function<const SchemaCache&()> cache, QWidget* window)
    : CaptionPanel("panelAutoCompleteDebug", tr("autocomplete debug"), window), m_cache(std::move(cache)) {
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(4, 4, 4, 4);
    for (const DebugPanelField& field : kDebugPanelFields) {
        auto* control = new QLineEdit(fields);
        control->setObjectName(QString::fromUtf8(field.control.data(), qsizetype(field.control.size())));
        control->setReadOnly(true);
        m_controls[control->objectName()] = control;
        form->addRow(QString::fromUtf8(field.caption.data(), qsizetype(field.caption.size())), control);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    bodyLayout()->addWidget(scroll);
    resize(520, 360);
}

void CompletionDebugPanel::watch(SqlEditor* editor) {
    // The editor is captured as a raw pointer. Hidden panels skip the analysis, so editing costs
    // nothing while the panel is closed.
    auto refresh = [this, editor] {
        if (isVisible())
            analyse(*editor);
    };
    connect(editor, &QsciScintilla::cursorPositionChanged, this, refresh);
    connect(editor, &QsciScintilla::textChanged, this, refresh);
}

// showPanelCentered sets the horizontal position; only y is then replaced with kTop.
void CompletionDebugPanel::showFor(SqlEditor* editor) {
    showPanelCentered(this);
    move(x(), kTop);
    analyse(*editor);
}

void CompletionDebugPanel::analyse(const SqlEditor& editor) {
    analyseEditor(editor, m_cache(), m_analysis);
    for (const DebugPanelField& field : kDebugPanelFields) {
        QLineEdit* control =
            m_controls.at(QString::fromUtf8(field.control.data(), qsizetype(field.control.size())));
        control->setText(QString::fromStdString(field.text(m_analysis)));
        // Moving the cursor to the start makes long values show from their beginning.
        control->setCursorPosition(0);
    }
    const std::string_view colour = debugPanelKindColour(m_analysis.kind);
    // `at` requires kDebugPanelFields to include a control named "StaticText3"; an empty colour
    // clears its style sheet.
    m_controls.at("StaticText3")
        ->setStyleSheet(colour.empty()
                            ? QString()
                            : "background: " + QString::fromUtf8(colour.data(), qsizetype(colour.size())));
}

// Uses find rather than `at`, so an unknown control name gives an empty string instead of
// throwing.
QString CompletionDebugPanel::controlText(const QString& control) const {
    const auto found = m_controls.find(control);
    return found == m_controls.end() ? QString() : found->second->text();
}

} // namespace tessix
