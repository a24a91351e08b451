#pragma once

// The application object over the repository's resource folder, shared by the
// framework tests of one executable.

#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslatorMgr.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

struct FrameworkFixture {
    FrameworkFixture()
    {
        app = std::make_unique<SApplication>();
        app->InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
        auto provider = std::make_shared<SResProviderFiles>();
        ok = provider->Init(QStringLiteral(KB_SOURCE_DIR "/resources/uires")) && app->AddResProvider(provider);
        app->SetTranslator(&translators);
    }

    std::unique_ptr<SApplication> app;
    STranslatorMgr translators;
    bool ok = false;
};

// Builds a host window from layout text (the <layout> element).
inline std::unique_ptr<SHostWnd> MakeHost(const char* layoutXml, SHostWnd* host = nullptr)
{
    std::unique_ptr<SHostWnd> owned(host ? host : new SHostWnd);
    pugi::xml_document doc;
    doc.load_string(layoutXml);
    owned->InitFromXml(doc.document_element());
    return owned;
}

// Collects the framework's debug traces while alive.
class TraceCollector {
public:
    TraceCollector() { previous_ = qInstallMessageHandler(&TraceCollector::Handler); current_ = this; }
    ~TraceCollector()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QStringList lines;

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (current_)
            current_->lines << text;
    }
    static inline TraceCollector* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
};
