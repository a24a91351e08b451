#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class SResourceSet;
class SSkinObj;

// What a UI definition brings: named strings, colours, skins, styles, the default font,
// and the Qt style, palette and style sheet it sets on the application.
class STheme {
public:
    STheme();
    ~STheme();
    STheme(const STheme&) = delete;
    STheme& operator=(const STheme&) = delete;

    // Reads a UI definition; sections with `src` are read through `resources`.
    bool LoadUiDef(const pugi::xml_node& uidef, const SResourceSet& resources);

    QString GetString(int index) const;
    QString GetString(const QString& name) const;
    int GetStringCount() const { return int(strings_.size()); }
    QString ResolveString(const QString& value) const;
    bool ParseColor(const QString& value, QColor& out) const;
    QColor GetColor(const QString& name) const;
    SSkinObj* GetSkin(const QString& name) const;
    bool AddSkin(std::unique_ptr<SSkinObj> skin);
    pugi::xml_node GetStyle(const QString& name) const;
    QFont GetDefaultFont() const { return defaultFont_; }

private:
    bool LoadStrings(const pugi::xml_node& node);
    void ApplyPalette(const pugi::xml_node& node);
    bool LoadColors(const pugi::xml_node& node);
    bool LoadSkins(const pugi::xml_node& node);
    static pugi::xml_node ResolveSection(const pugi::xml_node& node, pugi::xml_document& holder,
                                         const SResourceSet& resources);

    QStringList strings_;
    QHash<QString, int> stringIndex_;
    QHash<QString, QColor> colors_;
    std::map<QString, std::unique_ptr<SSkinObj>> skins_;
    std::vector<std::unique_ptr<pugi::xml_document>> styleDocs_;
    QHash<QString, pugi::xml_node> styles_;
    QFont defaultFont_;
};
