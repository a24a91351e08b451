#pragma once

#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/SSkinImgList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <pugixml.hpp>

// A framework application over a temporary resource folder, with helpers to add images and
// skins and to build a host window from a layout written inline.
class ControlsFixture {
public:
    ControlsFixture() : app_(std::make_unique<SApplication>()) {}

    SApplication& App() { return *app_; }
    QString Folder() const { return dir_.path(); }

    // Adds image files and an index; then installs the folder as resource provider.
    void AddImage(const QString& type, const QString& name, const QImage& image)
    {
        const QString file = type + "_" + name + ".png";
        image.save(dir_.filePath(file));
        index_ += QString("<%1><file name=\"%2\" path=\"%3\"/></%1>").arg(type, name, file);
    }
    void AddFile(const QString& type, const QString& name, const QByteArray& data)
    {
        const QString file = type + "_" + name + ".xml";
        QFile out(dir_.filePath(file));
        if (out.open(QIODevice::WriteOnly))
            out.write(data);
        index_ += QString("<%1><file name=\"%2\" path=\"%3\"/></%1>").arg(type, name, file);
    }
    bool InstallResources()
    {
        QFile idx(dir_.filePath("uires.idx"));
        if (!idx.open(QIODevice::WriteOnly))
            return false;
        idx.write(("<resource>" + index_ + "</resource>").toUtf8());
        idx.close();
        auto provider = std::make_shared<SResProviderFiles>();
        return provider->Init(dir_.path()) && app_->AddResProvider(provider, QString());
    }

    // A skin of `states` frames, each frame `w` x `h` filled with a distinct grey.
    void AddSkin(const QString& name, int states, int w = 16, int h = 16)
    {
        QImage image(w * states, h, QImage::Format_ARGB32);
        for (int s = 0; s < states; ++s) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.setPixel(s * w + x, y, qRgb(10 * s, 10 * s, 10 * s));
        }
        auto skin = std::make_unique<SSkinImgList>();
        skin->SetName(name);
        skin->SetImage(image);
        skin->SetStates(states);
        app_->AddSkin(std::move(skin));
    }

    // Builds a host from "<layout ...><root>BODY</root></layout>".
    std::unique_ptr<SHostWnd> Host(const QString& body, int width = 400, int height = 200)
    {
        pugi::xml_document doc;
        const QString xml = QString("<layout width=\"%1\" height=\"%2\"><root>%3</root></layout>")
                                .arg(width)
                                .arg(height)
                                .arg(body);
        if (!doc.load_string(xml.toUtf8().constData()))
            return nullptr;
        auto host = std::make_unique<SHostWnd>();
        if (!host->InitFromXml(doc.document_element()))
            return nullptr;
        return host;
    }

private:
    QTemporaryDir dir_;
    QString index_;
    std::unique_ptr<SApplication> app_;
};
