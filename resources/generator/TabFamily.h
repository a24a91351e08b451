#pragma once

#include "ImageFamily.h"

// Tab items (normal, hover, current) and a strip of small tab icons.
class TabFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("tabs"); }
    std::vector<GeneratedImage> Draw() const override;
};
