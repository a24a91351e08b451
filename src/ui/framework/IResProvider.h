#pragma once

#include <QByteArray>
#include <QString>

// A source of resources addressed by type and name (as in the key "type:name").
class IResProvider {
public:
    virtual ~IResProvider() = default;
    virtual bool HasResource(const QString& type, const QString& name) const = 0;
    // The resource's bytes; empty when it does not exist or cannot be read.
    virtual QByteArray GetRawBuffer(const QString& type, const QString& name) const = 0;
};
