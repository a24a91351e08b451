#pragma once

#include "ImageFamily.h"

// Slider parts: track and filled part (normal, disabled) and the thumb (normal,
// hover, pushed, disabled).
class SliderFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("slider"); }
    std::vector<GeneratedImage> Draw() const override;
};
