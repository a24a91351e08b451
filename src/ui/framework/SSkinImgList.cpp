#include "ui/framework/SSkinImgList.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/STrace.h"

#include <QPainter>

QSize SSkinImgList::GetSkinSize() const
{
    if (image_.isNull())
        return QSize();
    QSize size = image_.size() / image_.devicePixelRatio();
    if (vertical_)
        return QSize(size.width(), size.height() / states_);
    return QSize(size.width() / states_, size.height());
}

QRect SSkinImgList::StateRect(int state) const
{
    if (state < 0 || state >= states_)
        state = 0;
    if (vertical_) {
        int h = image_.height() / states_;
        return QRect(0, state * h, image_.width(), h);
    }
    int w = image_.width() / states_;
    return QRect(state * w, 0, w, image_.height());
}

void SSkinImgList::Draw(QPainter& painter, const QRect& rect, int state, qreal alpha) const
{
    if (image_.isNull() || rect.isEmpty())
        return;
    qreal old = painter.opacity();
    painter.setOpacity(old * alpha);
    QRect src = StateRect(state);
    if (tile_) {
        QImage part = image_.copy(src);
        painter.drawTiledPixmap(rect, QPixmap::fromImage(part));
    } else {
        painter.drawImage(rect, image_, src);
    }
    painter.setOpacity(old);
}

bool SSkinImgList::SetAttribute(const QString& name, const QString& value)
{
    if (name == u"src") {
        SApplication* app = SApplication::Instance();
        QImage image = app ? app->LoadImage(value) : QImage();
        if (image.isNull()) {
            STrace("skin [%s]: image [%s] not found", qPrintable(GetName()), qPrintable(value));
            return false;
        }
        image_ = image;
        return true;
    }
    if (name == u"states") {
        states_ = qMax(1, sattr::ToInt(value, 1));
        return true;
    }
    if (name == u"vertical") {
        vertical_ = sattr::ToBool(value);
        return true;
    }
    if (name == u"tile") {
        tile_ = sattr::ToBool(value);
        return true;
    }
    if (name == u"name")
        return true;
    return false;
}
