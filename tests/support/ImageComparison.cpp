#include "ImageComparison.h"

#include <algorithm>
#include <cstdlib>

namespace {

int ChannelDifference(QRgb a, QRgb b)
{
    const int da = std::abs(qAlpha(a) - qAlpha(b));
    const int dr = std::abs(qRed(a) - qRed(b));
    const int dg = std::abs(qGreen(a) - qGreen(b));
    const int db = std::abs(qBlue(a) - qBlue(b));
    return std::max(std::max(da, dr), std::max(dg, db));
}

} // namespace

ImageComparison ImageComparison::Compare(const QImage& expected, const QImage& actual, int tolerance)
{
    ImageComparison result;
    if (expected.isNull() || actual.isNull()) {
        result.m_detail = QStringLiteral("an image is missing");
        return result;
    }
    if (expected.size() != actual.size()) {
        result.m_detail = QStringLiteral("size %1x%2, expected %3x%4")
                              .arg(actual.width()).arg(actual.height())
                              .arg(expected.width()).arg(expected.height());
        return result;
    }
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    long long over = 0;
    for (int y = 0; y < e.height(); ++y) {
        const auto* le = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < e.width(); ++x) {
            const int d = ChannelDifference(le[x], la[x]);
            if (d > tolerance)
                ++over;
            if (d > worst) {
                worst = d;
                worstX = x;
                worstY = y;
            }
        }
    }
    result.m_same = over == 0;
    if (!result.m_same)
        result.m_detail = QStringLiteral("%1 pixels differ by more than %2 levels; the most (%3) at %4,%5")
                              .arg(over).arg(tolerance).arg(worst).arg(worstX).arg(worstY);
    return result;
}
