// libFuzzer target: layout loading. The input is a layout document as a LAYOUT: resource
// holds it; the framework builds the host window and its controls from it (attributes,
// positions, styles, skins, includes of the real layouts), lays the controls out and paints
// them into a small image, then destroys everything. Runs on Qt's offscreen platform over the
// repository's resource folder (KB_RESOURCE_DIR).
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SResProviderFiles.h"
#include "ui/framework/STranslatorMgr.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>

#ifndef KB_RESOURCE_DIR
#error "KB_RESOURCE_DIR names the resource folder"
#endif

namespace {

// The framework's traces would be one line per odd attribute: dropped.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Framework {
    Framework()
    {
        app = std::make_unique<SApplication>();
        app->InitXmlNamedID(kProgramNamedIds, kProgramNamedIdCount, true);
        auto provider = std::make_shared<SResProviderFiles>();
        if (!provider->Init(QStringLiteral(KB_RESOURCE_DIR)) || !app->AddResProvider(provider))
            std::abort();
        app->SetTranslator(&translators);
    }
    std::unique_ptr<SApplication> app;
    STranslatorMgr translators;
};

Framework* framework = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Quiet);
    // Both live until the process ends, as in the program.
    new QApplication(*argc, *argv);
    framework = new Framework;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    {
        SHostWnd host;
        if (host.InitFromXml(doc.document_element())) {
            // Layout and paint a corner of the window, whatever size the layout asked for.
            QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
            image.fill(0);
            host.render(&image);
        }
    }
    // Controls destroyed with deleteLater go now, not at the end of the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
