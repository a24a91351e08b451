// Shows the keyboard picture as the main window shows it, with a few keys marked and one
// hovered, for scripts/screenshot-keyboard to photograph.
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SResProviderFiles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const QString source = QStringLiteral(KB_SOURCE_DIR "/resources");

    // The real resource folder, as the program sees it.
    SApplication app;
    app.RegisterWindowClass<CoordButtonImage>();
    auto provider = std::make_shared<SResProviderFiles>();
    if (!provider->Init(source + "/uires") || !app.AddResProvider(provider))
        return 1;

    SHostWnd host;
    pugi::xml_document layout;
    layout.load_string(R"(<layout title="keyboard" width="1000" height="376">
        <root colorBkgnd="#1b1e26"/></layout>)");
    if (!host.InitFromXml(layout.document_element()))
        return 1;
    auto* keyboard = new CoordButtonImage(host.GetRoot());
    keyboard->SetCoordFolder(source);
    pugi::xml_document element;
    element.load_string(R"(<cbimg name="img_keyboard" pos="20,20,@960,@336" bg="main:img_keboard_normal_png"
        chking="main:img_keboard_floating_png" chked="main:img_keboard_checked_png" crdxml="keyboard.coord.xml" type="2"/>)");
    keyboard->InitFromXml(element.document_element());
    keyboard->setGeometry(20, 20, 960, 336);
    keyboard->show();

    // Assigned keys: A, F5, Enter, Space, keypad 7.
    for (int id : {0x04, 0x3E, 0x28, 0x2C, 0x5F})
        keyboard->SetChecked(id, 1);
    keyboard->SetLabel(0x04, "A : Macro 1");
    host.ShowWindow(1);
    host.move(0, 0);

    // Hover over G once the window is up.
    QTimer::singleShot(300, [keyboard] {
        CoordButton g;
        if (!keyboard->GetButton(0x0A, &g))
            return;
        const QPoint p((g.rect.left + g.rect.right) / 2, (g.rect.top + g.rect.bottom) / 2);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(keyboard->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(keyboard, &move);
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(seconds * 1000, &qapp, &QApplication::quit);
    return qapp.exec();
}
