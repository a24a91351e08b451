#pragma once

#include "ImageFamily.h"

// Message-box icons (information, warning, error, question) and the program logo.
class IconFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("icons"); }
    std::vector<GeneratedImage> Draw() const override;
};
