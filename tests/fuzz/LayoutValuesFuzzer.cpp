// libFuzzer target: the value parsers of layout loading, without building any widget (which the
// layout target does, at a few dozen inputs a second). The input is a layout document; every
// attribute value of every element goes through every parser a control may hand it to, and
// each parsed position is placed in small, ordinary and the largest parents Qt allows.
#include "ui/framework/SAttr.h"
#include "ui/framework/SPosition.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

constexpr int kLargest = (1 << 24) - 1; // Qt's largest widget size

void Place(const SPosition& pos)
{
    const QRect parents[] = {{0, 0, 0, 0}, {0, 0, 800, 600}, {-kLargest, -kLargest, kLargest, kLargest},
                             {kLargest, kLargest, kLargest, kLargest}};
    const QSize desired[] = {{0, 0}, {kLargest, kLargest}};
    for (const QRect& parent : parents) {
        for (const QSize& size : desired) {
            const QRect r = pos.Compute(parent, size);
            if (r.width() < 0 || r.height() < 0)
                std::abort();
        }
    }
}

void ParseEverything(const QString& value, const pugi::xml_node& element)
{
    int number = 0;
    sattr::ParseInt(value, number);
    sattr::ToInt(value, -1);
    sattr::ToBool(value);
    QPoint point;
    sattr::ParsePoint(value, point);
    QMargins margins;
    sattr::ParseMargins(value, margins);
    QColor color;
    sattr::ParseColor(value, color);
    sattr::ParseFont(value, QFont());

    SPosition pos;
    if (pos.Parse(value)) {
        // As a control does with its size attributes.
        pos.SetSize(sattr::ToInt(QString::fromUtf8(element.attribute("width").value()), -1),
                    sattr::ToInt(QString::fromUtf8(element.attribute("height").value()), -1));
        Place(pos);
    }
}

void Walk(const pugi::xml_node& node, int depth)
{
    if (depth > 64)
        return;
    for (pugi::xml_node element : node.children()) {
        if (element.type() != pugi::node_element)
            continue;
        sattr::ItemText(element);
        for (pugi::xml_attribute a : element.attributes())
            ParseEverything(QString::fromUtf8(a.value()), element);
        Walk(element, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet);
    // Fonts need a GUI application; it lives until the process ends, as in the program.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    if (doc.load_buffer(data, size))
        Walk(doc, 0);
    return 0;
}
