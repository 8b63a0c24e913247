#pragma once

#include <QDialog>

class QTableWidget;

namespace tessix {

// "About Tessix Studio": the program's name and version, what it is for, its licence and where the licence
// text is, and the libraries it uses with their licences.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);

    // "Tessix Studio" and the version, as the box shows it and "Copy version" copies it.
    static QString versionText();
    // The installed licence text beside the running program's prefix; empty when it is not there.
    static QString installedLicenceFile();

    QTableWidget* libraries() const { return m_libraries; }

private:
    QTableWidget* m_libraries = nullptr;
};

} // namespace tessix
