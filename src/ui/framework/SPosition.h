#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// A control's place inside its parent, from the layout attribute `pos`:
//   pos="x1,y1,x2,y2"   each value:  N   N pixels from the parent's left/top edge
//                                    -N  N pixels from the parent's right/bottom edge
//                                    %N  N percent of the parent's width/height
//                                    @N  (x2, y2 only) a width/height of N pixels
//   pos="x1,y1"         the size comes from `size`/`width`/`height` or the control's
//                       desired size.
struct SPosItem {
    enum Kind { FromStart, FromEnd, Percent, Size };
    Kind kind = FromStart;
    int value = 0;
};

class SPosition {
public:
    // False (and the position left unset) when the text is not 2 or 4 valid items.
    bool Parse(const QString& text);
    bool IsSet() const { return count_ > 0; }
    int Count() const { return count_; }
    void SetSize(int width, int height);   // -1 keeps a dimension unset
    int FixedWidth() const { return width_; }
    int FixedHeight() const { return height_; }

    // The rectangle inside `parent` (parent coordinates); `desired` fills in what
    // the position leaves open.
    QRect Compute(const QRect& parent, const QSize& desired) const;

private:
    static bool ParseItem(const QString& text, bool allowSize, SPosItem& out);
    static qint64 Resolve(const SPosItem& item, int start, int extent);

    SPosItem items_[4];
    int count_ = 0;
    int width_ = -1;
    int height_ = -1;
};
