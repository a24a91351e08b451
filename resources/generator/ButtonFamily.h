#pragma once

#include "ImageFamily.h"

// Push buttons (plain and accent), caption buttons and the "more" button:
// four states each (normal, hover, pushed, disabled).
class ButtonFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("buttons"); }
    std::vector<GeneratedImage> Draw() const override;
};
