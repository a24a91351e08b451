#pragma once

#include "ui/framework/SSkinObj.h"

#include <QImage>

// Multi-state image list: the states lie side by side (or stacked with vertical="1")
// in one image and are stretched (or tiled with tile="1") into the target rectangle.
class SSkinImgList : public SSkinObj {
public:
    int GetStates() const override { return states_; }
    QSize GetSkinSize() const override;
    void Draw(QPainter& painter, const QRect& rect, int state, qreal alpha = 1.0) const override;
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetImage(const QImage& image) { image_ = image; }
    const QImage& GetImage() const { return image_; }
    void SetStates(int states) { states_ = qMax(1, states); }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    bool IsVertical() const { return vertical_; }

protected:
    // The source rectangle of one state inside the image.
    QRect StateRect(int state) const;

    QImage image_;
    int states_ = 1;
    bool vertical_ = false;
    bool tile_ = false;
};
