#include "ui/framework/SWindow.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SLayoutBuilder.h"

#include <QPointer>

SWindow::SWindow(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover, false);
    AddEvent(EVT_CMD, QStringLiteral("on_command"));
}

SWindow::~SWindow() = default;

bool SWindow::IsClass(const char* className) const
{
    return qstrcmp(className, "window") == 0;
}

void SWindow::SetName(const QString& name)
{
    setObjectName(name);
    if (!idExplicit_) {
        SApplication* app = SApplication::Instance();
        int named = app ? app->GetNamedId(name) : 0;
        if (named)
            id_ = named;
    }
}

void SWindow::SetID(int id)
{
    id_ = id;
    idExplicit_ = true;
}

void SWindow::ApplyStyle(const QString& styleName)
{
    SApplication* app = SApplication::Instance();
    if (!app)
        return;
    pugi::xml_node style = app->GetStyle(styleName);
    for (pugi::xml_attribute a : style.attributes()) {
        if (std::string_view(a.name()) == "name")
            continue;
        SetAttribute(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()), true);
    }
}

bool SWindow::InitFromXml(pugi::xml_node node)
{
    if (!node)
        return false;
    // The style named after the class gives defaults, the element's style overrides
    // them, the element's own attributes override both.
    ApplyStyle(QString::fromLatin1(GetObjectClass()));
    if (node.attribute("style"))
        ApplyStyle(QString::fromUtf8(node.attribute("style").value()));
    for (pugi::xml_attribute a : node.attributes()) {
        if (std::string_view(a.name()) == "style")
            continue;
        SetAttribute(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()), true);
    }
    // Element text is the control's text when no attribute gave one.
    QString inner = QString::fromUtf8(node.child_value()).trimmed();
    if (!inner.isEmpty() && !node.attribute("text")) {
        SApplication* app = SApplication::Instance();
        SetWindowText(app ? app->ResolveString(inner) : inner, true);
    }
    OnCreate();
    CreateChildren(node);
    UpdateChildrenPosition();
    OnInitFinished();
    return true;
}

bool SWindow::CreateChildren(pugi::xml_node node)
{
    return SLayoutBuilder::CreateChildren(this, node);
}

SWindow* SWindow::CreateChild(pugi::xml_node node)
{
    return SLayoutBuilder::CreateChild(this, node);
}

void SWindow::CallOnDestroy()
{
    for (SWindow* child : GetChildren())
        child->CallOnDestroy();
    if (!destroyed_) {
        destroyed_ = true;
        OnDestroy();
    }
}

void SWindow::DestroyWindow()
{
    if (destroyed_)
        return;
    CallOnDestroy();
    hide();
    deleteLater();
}

QString SWindow::GetWindowText(bool raw) const
{
    return raw && translateText_ ? textSource_ : text_;
}

void SWindow::SetWindowText(const QString& text, bool translate)
{
    translateText_ = translate;
    textSource_ = text;
    text_ = translate ? Tr(text) : text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void SWindow::SetToolTipText(const QString& text, bool translate)
{
    translateTip_ = translate;
    tipSource_ = text;
    setToolTip(translate ? Tr(text) : text);
}

QString SWindow::Tr(const QString& source)
{
    SApplication* app = SApplication::Instance();
    return app ? app->Tr(source) : source;
}

void SWindow::EnableWindow(bool enable, bool update)
{
    setEnabled(enable);
    if (update)
        this->update();
}

bool SWindow::IsDisabled(bool checkParent) const
{
    return checkParent ? !isEnabled() : testAttribute(Qt::WA_ForceDisabled);
}

void SWindow::SetVisible(bool visible, bool update)
{
    setVisible(visible);
    if (update)
        this->update();
}

bool SWindow::IsVisible(bool checkParent) const
{
    if (!checkParent)
        return !isHidden();
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

void SWindow::SetCheck(bool checked)
{
    if (checked_ == checked)
        return;
    checked_ = checked;
    update();
}

int SWindow::GetState() const
{
    int s = WndState_Normal;
    if (hover_)
        s |= WndState_Hover;
    if (pushed_)
        s |= WndState_PushDown;
    if (checked_)
        s |= WndState_Check;
    if (!isEnabled())
        s |= WndState_Disable;
    return s;
}

int SWindow::GetSkinState() const
{
    if (!isEnabled())
        return 3;
    if (pushed_ && hover_)
        return 2;
    if (hover_ || pushed_)
        return 1;
    return 0;
}

SWindow* SWindow::GetParentWnd() const
{
    return qobject_cast<SWindow*>(parentWidget());
}

QList<SWindow*> SWindow::GetChildren() const
{
    QList<SWindow*> list;
    for (QObject* o : children())
        if (auto* w = qobject_cast<SWindow*>(o); w && !w->destroyed_)
            list.append(w);
    return list;
}

int SWindow::SearchLevel(const SWindow* w, int depth) const
{
    int level = 0;
    const QObject* o = w;
    for (; o && o != this; o = o->parent()) {
        auto* step = qobject_cast<const SWindow*>(o);
        // Only through controls, and not into a list row from outside it.
        if (!step || step->destroyed_ || (step != w && step->IsSearchBoundary()))
            return -1;
        ++level;
    }
    if (o != this || level == 0 || (depth >= 0 && level > depth))
        return -1;
    return level;
}

SWindow* SWindow::Nearest(const QList<SWindow*>& candidates, const char* tag, int depth) const
{
    // findChildren lists depth first; among the candidates of the lowest level the first
    // one is the one a breadth-first search meets first.
    SWindow* best = nullptr;
    int bestLevel = -1;
    for (SWindow* w : candidates) {
        if (!w->IsClass(tag))
            continue;
        const int level = SearchLevel(w, depth);
        if (level > 0 && (bestLevel < 0 || level < bestLevel)) {
            best = w;
            bestLevel = level;
        }
    }
    return best;
}

SWindow* SWindow::FindChildByName(const QString& name, int depth) const
{
    return Nearest(findChildren<SWindow*>(name), GetClassName(), depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const
{
    QList<SWindow*> candidates;
    for (SWindow* w : findChildren<SWindow*>())
        if (w->GetID() == id)
            candidates.append(w);
    return Nearest(candidates, GetClassName(), depth);
}

SHostWnd* SWindow::GetHostWnd() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* host = qobject_cast<SHostWnd*>(w))
            return host;
    return nullptr;
}

bool SWindow::FireEvent(SEventArgs& args)
{
    // A control being destroyed reports nothing (its subscribers may be gone).
    if (destroyed_)
        return false;
    args.sender = this;
    args.nameFrom = GetName();
    args.idFrom = id_;
    events_.Run(args);
    // A receiver may delete the control: the host is asked only while it lives.
    QPointer<SWindow> alive(this);
    emit EventFired(&args);
    if (!alive)
        return args.handled > 0;
    if (args.handled == 0) {
        if (SHostWnd* host = GetHostWnd(); host && host->OnFireEvent(args))
            ++args.handled;
    }
    return args.handled > 0;
}

bool SWindow::FireCommand()
{
    EventCmd e;
    return FireEvent(e);
}

LRESULT SWindow::SSendMessage(UINT msg, WPARAM wp, LPARAM lp, bool* handled)
{
    LRESULT result = 0;
    bool h = OnSwndMessage(msg, wp, lp, result);
    if (handled)
        *handled = h;
    return result;
}

void SWindow::SDispatchMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    SSendMessage(msg, wp, lp);
    for (SWindow* child : GetChildren())
        child->SDispatchMessage(msg, wp, lp);
}

bool SWindow::OnSwndMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg == UM_SETLANGUAGE) {
        OnLanguageChanged();
        if (auto* host = qobject_cast<SHostWnd*>(parentWidget()))
            host->UpdateTitle();
        result = 0;
        return true;
    }
    return false;
}

void SWindow::OnLanguageChanged()
{
    if (translateText_) {
        text_ = Tr(textSource_);
        setAccessibleName(text_);
        updateGeometry();
        update();
    }
    if (translateTip_)
        setToolTip(Tr(tipSource_));
}
