#pragma once

#include "completion/completion_analysis.h"
#include "ui/widgets/caption_panel.h"

#include <functional>
#include <map>

class QLineEdit;

namespace tessix {

class SchemaCache;
class SqlEditor;

// The hidden "autocomplete debug" panel: every field of the completion analysis under its control and
// caption. While it is shown, each caret move or edit in a watched editor runs the analysis again.
class CompletionDebugPanel : public CaptionPanel {
    Q_OBJECT
public:
    CompletionDebugPanel(std::function<const SchemaCache&()> cache, QWidget* window);

    // Follows this editor's caret and text.
    void watch(SqlEditor* editor);
    // Shows the panel 400 pixels from the window's top, centred across, with the analysis of `editor`.
    void showFor(SqlEditor* editor);
    // Analyses the editor's text at its caret and shows the record.
    void analyse(const SqlEditor& editor);

    const CompletionAnalysis& analysis() const { return m_analysis; }
    // The text a field's control shows; empty for an unknown control name.
    QString controlText(const QString& control) const;

private:
    std::function<const SchemaCache&()> m_cache;
    CompletionAnalysis m_analysis;
    std::map<QString, QLineEdit*> m_controls;
};

} // namespace tessix
