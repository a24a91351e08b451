#include "ui/framework/STranslatorMgr.h"

bool STranslatorMgr::InstallTranslator(const std::shared_ptr<STranslator>& translator)
{
    if (!translator || translator->GetLanguage().isEmpty())
        return false;
    if (language_.isEmpty())
        language_ = translator->GetLanguage();
    for (auto& installed : translators_) {
        if (installed->GetLanguage() == translator->GetLanguage()) {
            installed = translator;
            return true;
        }
    }
    translators_.push_back(translator);
    return true;
}

bool STranslatorMgr::UninstallTranslator(const QString& language)
{
    for (auto it = translators_.begin(); it != translators_.end(); ++it) {
        if ((*it)->GetLanguage() == language) {
            translators_.erase(it);
            return true;
        }
    }
    return false;
}

void STranslatorMgr::SetLanguage(const QString& language)
{
    if (language == language_)
        return;
    language_ = language;
    translators_.clear();
}

QString STranslatorMgr::Translate(const QString& source, const QString& context) const
{
    QString out;
    for (auto it = translators_.rbegin(); it != translators_.rend(); ++it) {
        if ((*it)->Translate(source, context, out))
            return out;
        if (!context.isEmpty() && (*it)->Translate(source, QString(), out))
            return out;
    }
    return source;
}
