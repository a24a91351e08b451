#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <string>

// The keyboard picture of the main window, drawn from the key-layout table: the picture itself
// and three more pictures of the same size in which every key shows its hover, checked or
// pressed look (the keyboard control copies single keys out of these), plus the coordinate file
// naming each key's area.
class KeyboardPicture {
public:
    enum class Look { Normal, Hover, Checked, Pressed };

    static QSize Size();
    // A key's area in the picture, as written to the coordinate file.
    static QRect KeyRect(int index);
    // At scale 2 the same picture with twice the pixels each way (for high-density screens).
    static QImage Draw(Look look, int scale = 1);
    // name.png, or name@2x.png at scale 2.
    static QString FileName(Look look, int scale = 1);
    static std::string CoordinateXml();

    // Writes the four PNG files at 1x and 2x into imageFolder and the coordinate file to coordFile.
    static bool Generate(const QString& imageFolder, const QString& coordFile);
    // Whether the legend font was found; without it the pictures differ from the committed ones.
    static bool HasLegendFont();
};
