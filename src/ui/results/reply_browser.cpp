/*
 * Loads HTML resources through QTextBrowser, decodes the bytes to text and puts a "#" before bare
 * hex colours inside tags before Qt parses them. Other resource types, and results that are not
 * byte arrays, pass through unchanged.
 */
#include "ui/results/reply_browser.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace tessix {

QString withHashedColours(const QString& html) {
    // One tag per match, so text between tags never meets the colour pattern.
    static const QRegularExpression tag("<[^<>]*>");
    // Group 1 keeps the attribute and any opening quote; the lookahead rejects longer runs, so
    // "color=abcdef1" stays as it is.
    static const QRegularExpression bareColour(
        R"(((?:^|\s)(?:bg)?color\s*=\s*["']?)([0-9a-f]{6}|[0-9a-f]{3})(?![0-9a-z#]))",
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    // A little spare room for the added "#" characters avoids reallocating while appending.
    result.reserve(html.size() + html.size() / 64);
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator tags = tag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch found = tags.next();
        QString text = found.captured();
        text.replace(bareColour, "\\1#\\2");
        result += QStringView(html).mid(copied, found.capturedStart() - copied);
        result += text;
        copied = found.capturedEnd();
    }
    result += QStringView(html).mid(copied);
    return result;
}

QVariant ReplyBrowser::loadResource(int type, const QUrl& name) {
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource || resource.typeId() != QMetaType::QByteArray)
        return resource;
    const QByteArray bytes = resource.toByteArray();
    // decoderForHtml looks at a byte order mark or the meta charset; when that gives no usable
    // decoder, UTF-8 is used.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return withHashedColours(decoder.decode(bytes));
}

} // namespace tessix
