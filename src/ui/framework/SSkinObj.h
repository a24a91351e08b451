#pragma once

// A skin: a named picture with one or more states (normal, hover, pushed,
// disabled, ... or the frames of an animation), drawn into a rectangle.

#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

class SSkinObj {
public:
    virtual ~SSkinObj() = default;

    QString GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // Number of states; at least 1.
    virtual int GetStates() const { return 1; }
    // Size of one state.
    virtual QSize GetSkinSize() const { return QSize(); }
    // Draws `state` into `rect`; a state out of range draws state 0.
    virtual void Draw(QPainter& painter, const QRect& rect, int state, qreal alpha = 1.0) const = 0;
    // Skin attributes from the skin table (src, states, vertical, margin, ...).
    virtual bool SetAttribute(const QString& name, const QString& value) = 0;

private:
    QString name_;
};
