#include "ui/framework/SApplication.h"

#include "ui/framework/SDefaultRegister.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SSkinObj.h"
#include "ui/framework/STrace.h"
#include "ui/framework/STranslatorMgr.h"

#include <QApplication>
#include <algorithm>
#include <cstring>

SApplication* SApplication::instance_ = nullptr;

SApplication::SApplication(const QString& hostClassName)
    : hostClassName_(hostClassName)
{
    Q_ASSERT(QApplication::instance());
    instance_ = this;
    SDefaultRegister(*this);
}

SApplication::~SApplication()
{
    if (instance_ == this)
        instance_ = nullptr;
}

SApplication* SApplication::Instance()
{
    return instance_;
}

void SApplication::InitXmlNamedID(const SNamedIdEntry* entries, int count, bool sorted)
{
    namedIds_.assign(entries, entries + std::max(0, count));
    namedIdsSorted_ = sorted;
    // A table marked sorted that is not would silently lose names to the binary search.
    for (size_t i = 1; sorted && i < namedIds_.size(); ++i) {
        if (std::strcmp(namedIds_[i - 1].name, namedIds_[i].name) >= 0) {
            STrace("named-id table is not sorted at [%s]; searching it linearly", namedIds_[i].name);
            namedIdsSorted_ = false;
        }
    }
}

int SApplication::GetNamedId(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    if (namedIdsSorted_) {
        auto it = std::lower_bound(namedIds_.begin(), namedIds_.end(), key, [](const SNamedIdEntry& e, const QByteArray& k) {
            return std::strcmp(e.name, k.constData()) < 0;
        });
        if (it != namedIds_.end() && key == it->name)
            return it->id;
        return 0;
    }
    for (const SNamedIdEntry& e : namedIds_)
        if (key == e.name)
            return e.id;
    return 0;
}

bool SApplication::AddResProvider(std::shared_ptr<IResProvider> provider, const QString& uidefKey)
{
    if (!resources_.AddProvider(std::move(provider)))
        return false;
    if (uidefKey.isEmpty())
        return true;
    pugi::xml_document doc;
    if (!resources_.LoadXmlDocument(doc, uidefKey)) {
        STrace("UI definition [%s] not found", qPrintable(uidefKey));
        return false;
    }
    return LoadUiDef(doc.first_child());
}

QString SApplication::Tr(const QString& source, const QString& context) const
{
    return translator_ ? translator_->Translate(source, context) : source;
}

int SApplication::Run(SHostWnd* mainWnd)
{
    if (mainWnd) {
        if (!mainWnd->IsWindow())
            return 0;
        mainWnd->AddDestroyListener([] { QApplication::exit(0); });
    }
    return QApplication::exec();
}

void SApplication::Quit(int code)
{
    QApplication::exit(code);
}

bool SApplication::AddSkin(std::unique_ptr<SSkinObj> skin)
{
    return theme_.AddSkin(std::move(skin));
}
