#include "ui/framework/SHostWnd.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// A window message queued by PostMessage.
class SMessageEvent : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const int kind = QEvent::registerEventType();
        return QEvent::Type(kind);
    }
    SMessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(Kind()), msg(m), wp(w), lp(l) {}
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

} // namespace

SHostWnd::SHostWnd(const QString& layoutKey)
    : layoutKey_(layoutKey)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

SHostWnd::~SHostWnd()
{
    DestroyWindow();
    // The controls go before the timeline and the other members they may refer to.
    for (QObject* child : children())
        if (auto* w = qobject_cast<SWindow*>(child))
            delete w;
}

bool SHostWnd::CreateEx(QWidget* parent, int x, int y, int cx, int cy)
{
    if (created_)
        return true;
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, layoutKey_)) {
        STrace("host window: layout [%s] not found", qPrintable(layoutKey_));
        return false;
    }
    if (!InitFromXml(doc.document_element()))
        return false;
    SetOwner(parent);
    if (cx > 0 && cy > 0)
        resize(cx, cy);
    if (x != 0 || y != 0)
        move(x, y);
    SendMessage(WM_CREATE);
    return true;
}

bool SHostWnd::InitFromXml(pugi::xml_node layout)
{
    if (created_ || !layout)
        return false;
    SApplication* app = SApplication::Instance();
    frameless_ = sattr::ToBool(QString::fromUtf8(layout.attribute("frameless").value()));
    Qt::WindowFlags flags = Qt::Window;
    if (frameless_)
        flags |= Qt::FramelessWindowHint;
    setWindowFlags(flags);
    if (app)
        setFont(app->GetDefaultFont());
    titleSource_ = QString::fromUtf8(layout.attribute("title").value());
    if (app)
        titleSource_ = app->ResolveString(titleSource_);
    UpdateTitle();
    if (app && layout.attribute("icon")) {
        QIcon icon = app->LoadIcon(QString::fromUtf8(layout.attribute("icon").value()));
        if (!icon.isNull())
            setWindowIcon(icon);
    }
    int w = sattr::ToInt(QString::fromUtf8(layout.attribute("width").value()), 400);
    int h = sattr::ToInt(QString::fromUtf8(layout.attribute("height").value()), 300);
    resize(w, h);
    if (!sattr::ToBool(QString::fromUtf8(layout.attribute("resizable").value()))) {
        setFixedSize(w, h);
        layoutSize_ = QSize(w, h);
    } else
        setMinimumSize(sattr::ToInt(QString::fromUtf8(layout.attribute("minWidth").value()), 0),
                       sattr::ToInt(QString::fromUtf8(layout.attribute("minHeight").value()), 0));

    pugi::xml_node rootNode = layout.first_element_by_path("root");
    if (!rootNode)
        rootNode = layout.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    QString tag = QString::fromUtf8(rootNode.name());
    root_ = (tag == u"root" || !app) ? new SWindow : app->CreateWindowByName(tag);
    if (!root_)
        root_ = new SWindow;
    root_->setParent(this);
    root_->setGeometry(rect());
    created_ = true;
    // The layout's skin is the root's unless the root names its own.
    if (layout.attribute("skin") && !rootNode.attribute("skin"))
        root_->SetAttribute(QStringLiteral("skin"), QString::fromUtf8(layout.attribute("skin").value()), true);
    if (rootNode)
        root_->InitFromXml(rootNode);
    PlaceRoot();
    root_->show();
    return true;
}

void SHostWnd::UpdateTitle()
{
    SApplication* app = SApplication::Instance();
    setWindowTitle(app ? app->Tr(titleSource_) : titleSource_);
}

void SHostWnd::SetOwner(QWidget* owner)
{
    if (!owner || !owner->window() || owner->window() == this)
        return;
    winId();
    if (QWindow* own = windowHandle(); own && owner->window()->windowHandle())
        own->setTransientParent(owner->window()->windowHandle());
}

SWindow* SHostWnd::FindChildByName(const QString& name, int depth) const
{
    if (!root_)
        return nullptr;
    if (root_->GetName() == name)
        return root_;
    return root_->FindChildByName(name, depth);
}

SWindow* SHostWnd::FindChildByID(int id, int depth) const
{
    if (!root_)
        return nullptr;
    if (root_->GetID() == id)
        return root_;
    return root_->FindChildByID(id, depth);
}

LRESULT SHostWnd::SendMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    if (handled)
        *handled = false;
    if (!created_)
        return 0;
    LRESULT result = 0;
    if (ProcessWindowMessage(msg, wp, lp, result)) {
        if (handled)
            *handled = true;
        return result;
    }
    return DefWindowMessage(msg, wp, lp);
}

bool SHostWnd::PostMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    QCoreApplication::postEvent(this, new SMessageEvent(msg, wp, lp));
    return true;
}

bool SHostWnd::ProcessWindowMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT SHostWnd::DefWindowMessage(UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        switch (wp & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

bool SHostWnd::OnFireEvent(SEventArgs&)
{
    return false;
}

void SHostWnd::ShowWindow(int nCmdShow)
{
    if (!created_)
        return;
    switch (nCmdShow) {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        showNormal();
        break;
    default:
        show();
        break;
    }
    UpdateTimelineVisibility();
}

void SHostWnd::CenterWindow(QWidget* relativeTo)
{
    QRect area;
    if (relativeTo && relativeTo->window()->isVisible())
        area = relativeTo->window()->frameGeometry();
    else {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    QRect frame = frameGeometry();
    QPoint topLeft = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // On a screen smaller than the window its top (the caption) stays reachable.
    topLeft.setX(std::max(topLeft.x(), area.left()));
    topLeft.setY(std::max(topLeft.y(), area.top()));
    move(topLeft);
}

void SHostWnd::SetForegroundWindow()
{
    // The offscreen platform has no stacking order to change.
    if (QGuiApplication::platformName() != u"offscreen")
        raise();
    activateWindow();
}

void SHostWnd::DestroyWindow()
{
    if (!created_)
        return;
    SendMessage(WM_DESTROY);
    created_ = false;
    hide();
    if (root_) {
        root_->DestroyWindow();
        root_ = nullptr;
    }
    timeline_.SetVisible(false);
    auto listeners = std::move(destroyListeners_);
    destroyListeners_.clear();
    for (auto& l : listeners)
        l();
}

void SHostWnd::closeEvent(QCloseEvent* event)
{
    // The handler decides: by default WM_CLOSE destroys the window.
    event->ignore();
    SendMessage(WM_CLOSE);
}

void SHostWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTimelineVisibility();
}

void SHostWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateTimelineVisibility();
}

void SHostWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UpdateTimelineVisibility();
}

void SHostWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceRoot();
}

void SHostWnd::PlaceRoot()
{
    if (!root_)
        return;
    if (layoutSize_.isEmpty()) {
        root_->setGeometry(rect());
        return;
    }
    const QPoint offset(std::max(0, (width() - layoutSize_.width()) / 2), std::max(0, (height() - layoutSize_.height()) / 2));
    root_->setGeometry(QRect(offset, layoutSize_));
}

bool SHostWnd::event(QEvent* event)
{
    if (event->type() == SMessageEvent::Kind()) {
        auto* m = static_cast<SMessageEvent*>(event);
        SendMessage(m->msg, m->wp, m->lp);
        return true;
    }
    return QWidget::event(event);
}

void SHostWnd::UpdateTimelineVisibility()
{
    timeline_.SetVisible(created_ && isVisible() && !isMinimized());
}
