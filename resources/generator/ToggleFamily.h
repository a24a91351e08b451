#pragma once

#include "ImageFamily.h"

// Check boxes and radio buttons: eight states (unchecked normal, hover, pushed,
// disabled, then the same checked).
class ToggleFamily : public ImageFamily {
public:
    QString Name() const override { return QStringLiteral("toggles"); }
    std::vector<GeneratedImage> Draw() const override;
};
