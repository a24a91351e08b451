#pragma once

#include <QImage>
#include <QString>
#include <vector>

// One generated picture: its file name below uires/img/ and the image.
struct GeneratedImage {
    QString file;
    QImage image;
};

// A family of skin images drawn from one table (buttons, check boxes, ...).
class ImageFamily {
public:
    virtual ~ImageFamily() = default;
    virtual QString Name() const = 0;
    virtual std::vector<GeneratedImage> Draw() const = 0;
};
