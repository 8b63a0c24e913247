#pragma once

#include <QString>
#include <QTextBrowser>

namespace tessix {

// The HTML with every bare hex colour in a tag's colour attribute given its "#" ("bgcolor=aaaaff" becomes
// "bgcolor=#aaaaff"): the replies write colours the way old browsers accepted, which Qt reads as no colour
// and draws black. Text between tags stays as it is.
QString withHashedColours(const QString& html);

// The HTML View: shows a saved reply file with its colours as a browser would draw them.
class ReplyBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace tessix
