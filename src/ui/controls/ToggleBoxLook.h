#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class SSkinObj;

// What the extended check and radio boxes add to their base: one skin over the whole control
// (`skin`), an optional icon (`iconSkin` at `iconPos`) and freely placed text (`textX`, `textY`).
class ToggleBoxLook {
public:
    // Handles iconSkin, iconPos, textX and textY. Returns false for other names (and sets
    // `accepted` only for the names it handles).
    bool OnAttribute(const QString& name, const QString& value, bool& accepted);

    // The box skin's state: 2 pushed, 1 hover, the last state when checked, else 0.
    static int BoxState(bool pushed, bool hover, bool checked, int states);
    // The client rectangle moved right past the icon and by textX, and down by iconPos.y + textY.
    QRect TextRect(const QRect& client) const;
    // Box skin over the client rectangle, then the icon at iconPos in `iconState`.
    void Paint(QPainter& painter, const QRect& client, SSkinObj* boxSkin, int boxState, int iconState) const;

    SSkinObj* IconSkin() const { return iconSkin_; }
    QPoint IconPos() const { return iconPos_; }
    int TextX() const { return textX_; }
    int TextY() const { return textY_; }

private:
    SSkinObj* iconSkin_ = nullptr;
    QPoint iconPos_;
    int textX_ = 0;
    int textY_ = 0;
};
