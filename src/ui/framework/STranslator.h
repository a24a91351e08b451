#pragma once

#include <QHash>
#include <QString>
#include <pugixml.hpp>

// One translation table, loaded from a `language` element:
//   <language name="en">
//     <context name="">
//       <item src="source text" dst="translation"/>
//     </context>
//   </language>
class STranslator {
public:
    // Replaces the table with the contents of `language`. False when the element is
    // not a `language` element or has no name.
    bool Load(pugi::xml_node language);
    // Parses XML text holding a `language` element (at the top or below it).
    bool LoadFromXml(const QByteArray& xml);

    QString GetLanguage() const { return language_; }
    // True and the translation when the table has the text in this context.
    bool Translate(const QString& source, const QString& context, QString& out) const;
    int GetEntryCount() const { return int(entries_.size()); }

private:
    QString language_;
    QHash<QString, QHash<QString, QString>> entries_;   // context -> source -> translation
};
