#include "ui/framework/STranslator.h"

bool STranslator::Load(pugi::xml_node language)
{
    if (!language || std::string_view(language.name()) != "language")
        return false;
    QString name = QString::fromUtf8(language.attribute("name").value());
    if (name.isEmpty())
        return false;
    language_ = name;
    entries_.clear();
    for (pugi::xml_node context : language.children("context")) {
        QHash<QString, QString>& table = entries_[QString::fromUtf8(context.attribute("name").value())];
        for (pugi::xml_node item : context.children("item")) {
            pugi::xml_attribute src = item.attribute("src");
            if (!src)
                continue;
            table.insert(QString::fromUtf8(src.value()), QString::fromUtf8(item.attribute("dst").value()));
        }
    }
    return true;
}

bool STranslator::LoadFromXml(const QByteArray& xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        return false;
    pugi::xml_node language = doc.child("language");
    if (!language)
        language = doc.first_child().child("language");
    return Load(language);
}

bool STranslator::Translate(const QString& source, const QString& context, QString& out) const
{
    auto ctx = entries_.constFind(context);
    if (ctx == entries_.constEnd())
        return false;
    auto it = ctx->constFind(source);
    if (it == ctx->constEnd())
        return false;
    out = *it;
    return true;
}
