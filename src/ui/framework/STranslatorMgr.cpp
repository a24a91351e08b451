#include "ui/framework/STranslatorMgr.h"

#include "ui/framework/SQtTranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

STranslatorMgr::STranslatorMgr()
    : qtBridge_(std::make_unique<SQtTranslator>(*this))
{
    InstallBridge();
}

void STranslatorMgr::InstallBridge()
{
    // A manager made before the application installs itself at its first change.
    if (!bridgeInstalled_ && QCoreApplication::instance())
        bridgeInstalled_ = QCoreApplication::installTranslator(qtBridge_.get());
}

STranslatorMgr::~STranslatorMgr()
{
    if (QCoreApplication::instance()) {
        if (qtOwn_)
            QCoreApplication::removeTranslator(qtOwn_.get());
        if (bridgeInstalled_)
            QCoreApplication::removeTranslator(qtBridge_.get());
    }
}

bool STranslatorMgr::InstallTranslator(const std::shared_ptr<STranslator>& translator)
{
    if (!translator || translator->GetLanguage().isEmpty())
        return false;
    if (language_.isEmpty())
        language_ = translator->GetLanguage();
    bool replaced = false;
    for (auto& installed : translators_) {
        if (installed->GetLanguage() == translator->GetLanguage()) {
            installed = translator;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        translators_.push_back(translator);
    LanguageChanged();
    return true;
}

bool STranslatorMgr::UninstallTranslator(const QString& language)
{
    for (auto it = translators_.begin(); it != translators_.end(); ++it) {
        if ((*it)->GetLanguage() == language) {
            translators_.erase(it);
            LanguageChanged();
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
    const bool hadTables = !translators_.empty();
    translators_.clear();
    // Without tables and without Qt's own translations nothing visible changed yet; the
    // table installed next sends the event.
    UpdateQtTranslations();
    if (hadTables || qtOwn_)
        LanguageChanged();
}

bool STranslatorMgr::Lookup(const QString& source, const QString& context, QString& out) const
{
    for (auto it = translators_.rbegin(); it != translators_.rend(); ++it) {
        if ((*it)->Translate(source, context, out))
            return true;
        if (!context.isEmpty() && (*it)->Translate(source, QString(), out))
            return true;
    }
    return false;
}

QString STranslatorMgr::Translate(const QString& source, const QString& context) const
{
    QString out;
    return Lookup(source, context, out) ? out : source;
}

bool STranslatorMgr::HasQtTranslations() const
{
    return qtOwn_ != nullptr;
}

QString STranslatorMgr::QtLocaleOf(const QString& language)
{
    if (language.compare(u"cn", Qt::CaseInsensitive) == 0 || language.startsWith(u"zh", Qt::CaseInsensitive))
        return QStringLiteral("zh_CN");
    return {};
}

void STranslatorMgr::UpdateQtTranslations()
{
    const QString locale = QtLocaleOf(language_);
    if (locale == qtOwnLocale_)
        return;
    if (qtOwn_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(qtOwn_.get());
    qtOwn_.reset();
    qtOwnLocale_ = locale;
    if (locale.isEmpty() || !QCoreApplication::instance())
        return;
    auto own = std::make_unique<QTranslator>();
    // Missing files (the l10n package not installed) leave Qt's widgets in English.
    if (own->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtOwn_ = std::move(own);
        QCoreApplication::installTranslator(qtOwn_.get());
    }
}

void STranslatorMgr::LanguageChanged()
{
    InstallBridge();
    UpdateQtTranslations();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &event);
    }
}
