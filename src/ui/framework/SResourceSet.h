#pragma once

#include "ui/framework/IResProvider.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// The resource providers, searched newest first, and what is read through them.
class SResourceSet {
public:
    bool AddProvider(std::shared_ptr<IResProvider> provider);
    bool HasResource(const QString& type, const QString& name) const;
    QByteArray LoadRawBuffer(const QString& type, const QString& name) const;
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& type, const QString& name) const;
    // The same with a key "type:name".
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& key) const;
    // An image by key "type:name" (a bare name means type "img"); on a high-density
    // screen the name@2x variant where there is one. Null when missing.
    QImage LoadImage(const QString& key) const;
    // An icon of type ICON (or a key "type:name"); size 0 keeps the image's size.
    QIcon LoadIcon(const QString& name, int size = 0) const;
    // "type:name" into its parts; false without a type or a name.
    static bool SplitKey(const QString& key, QString& type, QString& name);

private:
    std::vector<std::shared_ptr<IResProvider>> providers_;
};
