#pragma once

#include <QImage>
#include <QString>

// Compares a committed picture with one drawn now. Sizes must match exactly; each colour
// channel (premultiplied, so the colour of a fully transparent pixel does not count) may
// differ by a few levels, because Qt's raster engine picks its blending code by the
// processor's features and rounds differently on different machines. A real change of a
// colour table or a drawing routine moves pixels by far more than that.
class ImageComparison {
public:
    static constexpr int kDefaultTolerance = 3;

    static ImageComparison Compare(const QImage& expected, const QImage& actual,
                                   int tolerance = kDefaultTolerance);

    bool Same() const { return m_same; }
    // Empty when the images are the same; else where and by how much they differ.
    const QString& Detail() const { return m_detail; }

private:
    bool m_same = false;
    QString m_detail;
};
