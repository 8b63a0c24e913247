/*
 * Builds the About dialog from compiled-in values: the version and licence constants and the list
 * of linked libraries. licenceText looks for a licence file installed beside the program's prefix
 * and links to it, and otherwise links to the licence's web page. libraryTable turns each linked
 * library into one read-only row of name, licence and use. versionText is shared by the bold
 * heading and the "Copy version" button, so both give the same string.
 */
#include "ui/shell/about_dialog.h"

#include "tessix_version.h"
#include "util/linked_libraries.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tessix {

namespace {

// Used only when no installed licence file is found.
constexpr const char* kLicenceUrl = "https://www.gnu.org/licenses/gpl-3.0.html";

QString qt(std::string_view text) {
    // The explicit size lets a view without a terminating zero convert correctly.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString licenceText() {
    // The file is looked up each time the dialog is built; nothing is cached.
    const QString file = AboutDialog::installedLicenceFile();
    // Run from where it was built, the program has no installed licence file: the licence's own page stands
    // in.
    const QString where = file.isEmpty()
                              ? QObject::tr("The licence: <a href=\"%1\">%1</a>").arg(kLicenceUrl)
                              : QObject::tr("The licence text: <a href=\"%1\">%2</a>")
                                    .arg(QUrl::fromLocalFile(file).toString(), file.toHtmlEscaped());
    // The warranty line is the same every time; only the second line changes with where the
    // licence is found.
    return QObject::tr("Licence: %1. This program comes with ABSOLUTELY NO WARRANTY.<br>%2")
        .arg(qt(kProgramLicence), where);
}

QTableWidget* libraryTable(QWidget* parent) {
    const std::span<const LinkedLibrary> libraries = linkedLibraries();
    // Rows are created up front from the library count, and the loop then fills all three columns
    // of each.
    auto* table = new QTableWidget(int(libraries.size()), 3, parent);
    table->setObjectName("tblLibraries");
    table->setHorizontalHeaderLabels(
        {QObject::tr("Library"), QObject::tr("Licence"), QObject::tr("Used for")});
    // The table is display-only: no row numbers, no editing or selection, and it takes no keyboard
    // focus.
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Together with the resizes at the end, this lets adjustSize in the constructor fit the dialog
    // to the whole table, while the last column stretches over any extra width.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(libraries.size()); ++row) {
        const LinkedLibrary& library = libraries[size_t(row)];
        table->setItem(row, 0, new QTableWidgetItem(qt(library.name)));
        table->setItem(row, 1, new QTableWidgetItem(qt(library.licence)));
        table->setItem(row, 2, new QTableWidgetItem(qt(library.use)));
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    return table;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle(tr("About Tessix Studio"));
    // The version is HTML-escaped because the label wraps it in bold markup and shows rich text.
    auto* name = new QLabel("<b>" + versionText().toHtmlEscaped() + "</b>", this);
    name->setObjectName("lblAboutVersion");
    // The version can be selected with the mouse and copied by hand as well as through the button.
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* purpose = new QLabel(tr("A workbench for SQL Server and SQLite databases reached over HTTP: "
                                  "queries, objects, tables, comparisons, backups and imports."),
                               this);
    purpose->setWordWrap(true);
    auto* licence = new QLabel(licenceText(), this);
    licence->setObjectName("lblAboutLicence");
    licence->setWordWrap(true);
    licence->setOpenExternalLinks(true);
    m_libraries = libraryTable(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton(tr("Copy version"), QDialogButtonBox::ActionRole);
    copy->setObjectName("bCopyVersion");
    connect(copy, &QPushButton::clicked, this, [] { QApplication::clipboard()->setText(versionText()); });
    // The Close button has the reject role, so this closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(purpose);
    layout->addWidget(licence);
    layout->addWidget(new QLabel(tr("Libraries used:"), this));
    layout->addWidget(m_libraries, 1);
    layout->addWidget(buttons);
    // The keyboard starts on Close rather than on the copy button.
    buttons->button(QDialogButtonBox::Close)->setFocus();
    adjustSize();
}

QString AboutDialog::versionText() {
    return "Tessix Studio " + qt(kTessixVersion);
}

QString AboutDialog::installedLicenceFile() {
    // The path goes up one folder from the executable's folder; for a program in <prefix>/bin it
    // becomes <prefix>/ followed by kLicenceFileInPrefix.
    const QString file =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + qt(kLicenceFileInPrefix));
    // An empty result is what makes licenceText link to the web page instead.
    return QFileInfo::exists(file) ? file : QString();
}

} // namespace tessix
