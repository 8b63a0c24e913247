#pragma once

#include <QString>
#include <QStringList>

namespace tessix {

// What other pages may do with the import window (the Data Import page implements it; find it with
// PageRegistry::find<ImportWindowAccess>()).
class ImportWindowAccess {
public:
    virtual ~ImportWindowAccess() = default;

    // Shows the Data Import page on its WXT source, puts the volume or WXT file into its file box and lists
    // the file's tables.
    virtual void showBackupVolume(const QString& path) = 0;
    // Shows the Data Import page with the volumes its "Export" merges, in order.
    virtual void showVolumesToExport(const QStringList& paths) = 0;
    // The destination table name has the focus: a browse delivers its table there.
    virtual bool isBrowseTarget() const = 0;
    // Puts a browsed table into the destination table name and reads its schema.
    virtual void pickDestinationTable(const QString& name) = 0;
};

} // namespace tessix
