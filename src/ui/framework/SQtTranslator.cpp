#include "ui/framework/SQtTranslator.h"

#include "ui/framework/STranslatorMgr.h"

SQtTranslator::SQtTranslator(const STranslatorMgr& manager)
    : manager_(manager)
{
}

QString SQtTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!sourceText)
        return {};
    QString out;
    return manager_.Lookup(QString::fromUtf8(sourceText), QString::fromUtf8(context), out) ? out : QString();
}

bool SQtTranslator::isEmpty() const
{
    return manager_.GetTranslatorCount() == 0;
}
