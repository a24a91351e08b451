#pragma once

#include "ui/framework/SSkinImgList.h"

#include <QMargins>

// Nine-patch frame: each state is cut by `margin` (left, top, right, bottom) into
// corners that keep their size, edges that stretch along one axis and a centre
// that stretches both ways.
class SSkinImgFrame : public SSkinImgList {
public:
    void Draw(QPainter& painter, const QRect& rect, int state, qreal alpha = 1.0) const override;
    bool SetAttribute(const QString& name, const QString& value) override;

    void SetMargins(const QMargins& margins) { margins_ = margins; }
    QMargins GetMargins() const { return margins_; }

private:
    QMargins margins_;
};
