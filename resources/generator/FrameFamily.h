#pragma once

#include "ImageFamily.h"

// Nine-patch frames: panels, edit frames (normal, hover, pushed, disabled), list rows
// (normal, hover, selected) and the list header.
class FrameFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("frames"); }
    std::vector<GeneratedImage> Draw() const override;
};
