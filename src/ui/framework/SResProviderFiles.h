#pragma once

#include "ui/framework/IResProvider.h"

#include <QHash>

// Resources in a folder, found through the folder's index file `uires.idx`:
//   <resource>
//     <TYPE> <file name="NAME" path="relative/path"/> ... </TYPE>
//     ...
//   </resource>
// Types and names compare without regard to case. Paths must stay inside the folder.
// A file "x@2x.png" beside an indexed "x.png" is the resource "NAME@2x" of the same type
// (the image for high-density screens).
class SResProviderFiles : public IResProvider {
public:
    // Reads the index of `folder`. False when the index is missing or malformed.
    bool Init(const QString& folder);
    // The same with the index's contents already read (`Init` reads the file, then this).
    bool InitFromIndex(const QString& folder, const QByteArray& index);

    bool HasResource(const QString& type, const QString& name) const override;
    QByteArray GetRawBuffer(const QString& type, const QString& name) const override;
    // Full path of a resource, empty when unknown.
    QString GetFilePath(const QString& type, const QString& name) const;
    QString GetFolder() const { return folder_; }
    int GetResourceCount() const { return int(paths_.size()); }

private:
    static QString Key(const QString& type, const QString& name);

    QString folder_;
    QHash<QString, QString> paths_;
};
