#include "ui/framework/SSkinImgFrame.h"

#include "ui/framework/SAttr.h"

#include <QPainter>

void SSkinImgFrame::Draw(QPainter& painter, const QRect& rect, int state, qreal alpha) const
{
    if (image_.isNull() || rect.isEmpty())
        return;
    QRect src = StateRect(state);
    // Margins larger than the target shrink so that the corners never overlap.
    int l = margins_.left(), t = margins_.top(), r = margins_.right(), b = margins_.bottom();
    if (l + r > rect.width()) {
        l = rect.width() * l / qMax(1, l + r);
        r = rect.width() - l;
    }
    if (t + b > rect.height()) {
        t = rect.height() * t / qMax(1, t + b);
        b = rect.height() - t;
    }
    // Source margins are in the image's own pixels (twice the margin for an @2x image).
    const qreal ratio = image_.devicePixelRatio();
    const int sl = qRound(margins_.left() * ratio), st = qRound(margins_.top() * ratio);
    const int sr = qRound(margins_.right() * ratio), sb = qRound(margins_.bottom() * ratio);
    int sx[4] = {src.left(), src.left() + sl, src.left() + src.width() - sr, src.left() + src.width()};
    int sy[4] = {src.top(), src.top() + st, src.top() + src.height() - sb, src.top() + src.height()};
    int dx[4] = {rect.left(), rect.left() + l, rect.left() + rect.width() - r, rect.left() + rect.width()};
    int dy[4] = {rect.top(), rect.top() + t, rect.top() + rect.height() - b, rect.top() + rect.height()};

    qreal old = painter.opacity();
    painter.setOpacity(old * alpha);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QRect s(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            QRect d(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            if (s.width() <= 0 || s.height() <= 0 || d.width() <= 0 || d.height() <= 0)
                continue;
            painter.drawImage(d, image_, s);
        }
    }
    painter.setOpacity(old);
}

bool SSkinImgFrame::SetAttribute(const QString& name, const QString& value)
{
    if (name == u"margin")
        return sattr::ParseMargins(value, margins_);
    return SSkinImgList::SetAttribute(name, value);
}
