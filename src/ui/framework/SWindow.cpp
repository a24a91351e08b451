#include "ui/framework/SWindow.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SLayoutBuilder.h"
#include "ui/framework/SSkinObj.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QSpacerItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QWindow>

namespace {

// Unknown attributes are reported once per class and name.
bool FirstReport(const char* className, const QString& attr)
{
    static QSet<QString> reported;
    QString key = QString::fromLatin1(className) + u'/' + attr;
    if (reported.contains(key))
        return false;
    reported.insert(key);
    return true;
}

} // namespace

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
    name_ = name;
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

bool SWindow::SetAttribute(const QString& name, const QString& value, bool loading)
{
    bool ok = OnAttribute(name, value, loading);
    if (ok) {
        for (auto& a : attributes_) {
            if (a.first == name) {
                a.second = value;
                return true;
            }
        }
        attributes_.append({name, value});
    }
    return ok;
}

QString SWindow::GetAttribute(const QString& name) const
{
    for (const auto& a : attributes_)
        if (a.first == name)
            return a.second;
    return {};
}

bool SWindow::OnAttribute(const QString& name, const QString& value, bool loading)
{
    SApplication* app = SApplication::Instance();
    if (name == u"name") {
        SetName(value);
        return true;
    }
    if (name == u"id") {
        int id = 0;
        if (!sattr::ParseInt(value, id))
            return false;
        SetID(id);
        return true;
    }
    if (name == u"pos") {
        SPosition pos = pos_;
        if (!pos.Parse(value))
            return false;
        SetPosition(pos);
        return true;
    }
    if (name == u"size") {
        QPoint wh;
        if (!sattr::ParsePoint(value, wh))
            return false;
        pos_.SetSize(wh.x(), wh.y());
        return true;
    }
    if (name == u"width" || name == u"height") {
        int v = 0;
        if (!sattr::ParseInt(value, v))
            return false;
        pos_.SetSize(name == u"width" ? v : -1, name == u"height" ? v : -1);
        return true;
    }
    if (name == u"skin") {
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin && !value.isEmpty()) {
            STrace("skin [%s] not found for [%s]", qPrintable(value), qPrintable(name_));
            return false;
        }
        SetSkin(skin);
        return true;
    }
    if (name == u"text") {
        QString text = app ? app->ResolveString(value) : value;
        SetWindowText(text, loading);
        return true;
    }
    if (name == u"tip") {
        QString text = app ? app->ResolveString(value) : value;
        SetToolTipText(text, loading);
        return true;
    }
    if (name == u"font") {
        setFont(sattr::ParseFont(value, font()));
        return true;
    }
    static const char* const textColors[4] = {"colorText", "colorTextHover", "colorTextPush", "colorTextDisable"};
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(textColors[i])) {
            QColor c;
            if (!app || !app->ParseColor(value, c))
                return false;
            colorText_[i] = c;
            update();
            return true;
        }
    }
    if (name == u"colorBkgnd" || name == u"colorBorder") {
        QColor c;
        if (!app || !app->ParseColor(value, c))
            return false;
        (name == u"colorBkgnd" ? colorBkgnd_ : colorBorder_) = c;
        update();
        return true;
    }
    if (name == u"border") {
        borderWidth_ = qMax(0, sattr::ToInt(value));
        return true;
    }
    if (name == u"radius") {
        radius_ = qMax(0, sattr::ToInt(value));
        return true;
    }
    if (name == u"padding") {
        return sattr::ParseMargins(value, padding_);
    }
    if (name == u"align" || name == u"valign") {
        int h = textAlign_ & Qt::AlignHorizontal_Mask;
        int v = textAlign_ & Qt::AlignVertical_Mask;
        if (value == u"left")
            h = Qt::AlignLeft;
        else if (value == u"center")
            (name == u"align" ? h : v) = (name == u"align" ? int(Qt::AlignHCenter) : int(Qt::AlignVCenter));
        else if (value == u"right")
            h = Qt::AlignRight;
        else if (value == u"top")
            v = Qt::AlignTop;
        else if (value == u"bottom")
            v = Qt::AlignBottom;
        else
            return false;
        textAlign_ = h | v;
        update();
        return true;
    }
    if (name == u"wordWrap" || name == u"multiLines") {
        wordWrap_ = sattr::ToBool(value);
        return true;
    }
    if (name == u"visible" || name == u"show") {
        SetVisible(sattr::ToBool(value));
        return true;
    }
    if (name == u"enable") {
        EnableWindow(sattr::ToBool(value));
        return true;
    }
    if (name == u"data") {
        userData_ = sattr::ToInt(value);
        return true;
    }
    if (name == u"checked") {
        SetCheck(sattr::ToBool(value));
        return true;
    }
    if (name == u"cursor") {
        setCursor(value == u"hand" ? Qt::PointingHandCursor : value == u"ibeam" ? Qt::IBeamCursor : Qt::ArrowCursor);
        return true;
    }
    if (name == u"msgTransparent") {
        setAttribute(Qt::WA_TransparentForMouseEvents, sattr::ToBool(value));
        return true;
    }
    if (name == u"trackMouseEvent") {
        setMouseTracking(sattr::ToBool(value));
        return true;
    }
    if (name == u"focusable") {
        setFocusPolicy(sattr::ToBool(value) ? Qt::StrongFocus : Qt::NoFocus);
        return true;
    }
    if (name == u"layout")
        return SetBoxKind(value);
    if (name == u"spacing") {
        boxSpacing_ = qMax(0, sattr::ToInt(value));
        ApplyBoxSettings();
        return true;
    }
    if (name == u"margin") {
        QMargins m;
        int all = 0;
        if (!value.contains(u',') && sattr::ParseInt(value, all))
            m = QMargins(all, all, all, all);
        else if (!sattr::ParseMargins(value, m))
            return false;
        boxMargins_ = m;
        ApplyBoxSettings();
        return true;
    }
    if (name == u"stretch") {
        stretch_ = qMax(0, sattr::ToInt(value));
        UpdateBoxItem();
        return true;
    }
    if (name == u"style")
        return true;
    if (FirstReport(GetObjectClass(), name))
        STrace("unknown attribute [%s] of class [%s] ignored", qPrintable(name), GetObjectClass());
    return false;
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
    return dynamic_cast<SWindow*>(parentWidget());
}

QList<SWindow*> SWindow::GetChildren() const
{
    QList<SWindow*> list;
    for (QObject* o : children())
        if (auto* w = dynamic_cast<SWindow*>(o); w && !w->destroyed_)
            list.append(w);
    return list;
}

QList<SWindow*> SWindow::SearchChildren(const SWindow* w)
{
    return w->GetChildren();
}

SHostWnd* SWindow::GetHostWnd() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* host = dynamic_cast<SHostWnd*>(w))
            return host;
    return nullptr;
}

SWindow* SWindow::FindChildByName(const QString& name, int depth) const
{
    SWindow* found = nullptr;
    FindChildIf(depth, [&](SWindow* w) {
        if (w->GetName() == name)
            found = w;
        return found != nullptr;
    });
    return found;
}

SWindow* SWindow::FindChildByID(int id, int depth) const
{
    SWindow* found = nullptr;
    FindChildIf(depth, [&](SWindow* w) {
        if (w->GetID() == id)
            found = w;
        return found != nullptr;
    });
    return found;
}

int SWindow::SubscribeEvent(int eventId, SEventHandler handler, const void* tag)
{
    if (!handler)
        return 0;
    if (tag) {
        for (Subscription& s : subscriptions_) {
            if (s.eventId == eventId && s.tag == tag) {
                s.handler = std::move(handler);
                return s.subId;
            }
        }
    }
    int subId = nextSubId_++;
    subscriptions_.push_back({subId, eventId, tag, std::move(handler)});
    return subId;
}

bool SWindow::UnsubscribeEvent(int subscriptionId)
{
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
        if (it->subId == subscriptionId) {
            subscriptions_.erase(it);
            return true;
        }
    }
    return false;
}

bool SWindow::UnsubscribeEvent(int eventId, const void* tag)
{
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
        if (it->eventId == eventId && it->tag == tag) {
            subscriptions_.erase(it);
            return true;
        }
    }
    return false;
}

bool SWindow::IsSubscribed(int eventId, const void* tag) const
{
    for (const Subscription& s : subscriptions_)
        if (s.eventId == eventId && s.tag == tag)
            return true;
    return false;
}

void SWindow::AddEvent(int eventId, const QString& eventName)
{
    for (auto& e : eventNames_) {
        if (e.first == eventId) {
            e.second = eventName;
            return;
        }
    }
    eventNames_.append({eventId, eventName});
}

QString SWindow::GetEventName(int eventId) const
{
    for (const auto& e : eventNames_)
        if (e.first == eventId)
            return e.second;
    return {};
}

bool SWindow::FireEvent(SEventArgs& args)
{
    // A control being destroyed reports nothing (its subscribers may be gone).
    if (destroyed_)
        return false;
    args.sender = this;
    args.nameFrom = name_;
    args.idFrom = id_;
    // Subscribers may subscribe or unsubscribe while the event runs: walk a snapshot
    // of the ids and skip those removed meanwhile.
    std::vector<int> ids;
    for (const Subscription& s : subscriptions_)
        if (s.eventId == args.id)
            ids.push_back(s.subId);
    for (int subId : ids) {
        SEventHandler handler;
        for (const Subscription& s : subscriptions_)
            if (s.subId == subId)
                handler = s.handler;
        if (handler && handler(args))
            ++args.handled;
    }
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
        if (auto* host = dynamic_cast<SHostWnd*>(parentWidget()))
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

void SWindow::SetPosition(const SPosition& pos)
{
    pos_ = pos;
    if (SWindow* parent = GetParentWnd())
        parent->UpdateChildrenPosition();
}

void SWindow::UpdateChildrenPosition()
{
    const QRect area = GetChildrenLayoutRect();
    QBoxLayout* box = GetBoxLayout();
    if (box)
        box->activate();
    for (SWindow* child : GetChildren()) {
        if (box && box->indexOf(child) >= 0)
            continue;
        const SPosition& pos = child->GetPosition();
        QSize desired = (pos.Count() == 4 && pos.FixedWidth() < 0 && pos.FixedHeight() < 0) ? QSize() : child->GetDesiredSize();
        child->setGeometry(pos.Compute(area, desired));
    }
}

QSize SWindow::GetDesiredSize() const
{
    if (skin_ && !skin_->GetSkinSize().isEmpty())
        return skin_->GetSkinSize();
    if (!text_.isEmpty()) {
        QSize s = fontMetrics().size(0, text_);
        return QSize(s.width() + padding_.left() + padding_.right(), s.height() + padding_.top() + padding_.bottom());
    }
    return QSize(0, 0);
}

QSize SWindow::sizeHint() const
{
    QSize s = GetDesiredSize();
    if (layout())
        s = s.expandedTo(layout()->sizeHint());
    if (!text_.isEmpty()) {
        QSize t = wordWrap_ ? fontMetrics().boundingRect(QRect(0, 0, qMax(width(), 1), 10000), Qt::TextWordWrap, text_).size()
                            : fontMetrics().size(Qt::TextSingleLine, text_);
        s = s.expandedTo(t.grownBy(padding_));
    }
    if (pos_.FixedWidth() >= 0)
        s.setWidth(pos_.FixedWidth());
    if (pos_.FixedHeight() >= 0)
        s.setHeight(pos_.FixedHeight());
    return s;
}

QBoxLayout* SWindow::GetBoxLayout() const
{
    return qobject_cast<QBoxLayout*>(layout());
}

bool SWindow::SetBoxKind(const QString& kind)
{
    QBoxLayout::Direction dir;
    if (kind == u"hbox")
        dir = QBoxLayout::LeftToRight;
    else if (kind == u"vbox")
        dir = QBoxLayout::TopToBottom;
    else if (kind.isEmpty() || kind == u"none" || kind == u"pos") {
        delete layout();
        UpdateChildrenPosition();
        return true;
    } else {
        return false;
    }
    if (QBoxLayout* box = GetBoxLayout()) {
        box->setDirection(dir);
    } else {
        delete layout();
        auto* created = new QBoxLayout(dir, this);
        // Children are packed at the start: this end filler takes what is left unless
        // some child or <stretch/> has a stretch factor, which then shares it.
        created->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    }
    ApplyBoxSettings();
    return true;
}

void SWindow::ApplyBoxSettings()
{
    if (QBoxLayout* box = GetBoxLayout()) {
        // Explicit values: the style's defaults differ between machines.
        box->setSpacing(boxSpacing_);
        box->setContentsMargins(boxMargins_);
    }
}

void SWindow::AddToBox(SWindow* child)
{
    QBoxLayout* box = GetBoxLayout();
    if (!box || !child || child->parentWidget() != this)
        return;
    Qt::Alignment align;
    const bool horizontal = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
    // A control of fixed height in a row sits on the row's middle.
    if (horizontal && child->pos_.FixedHeight() >= 0)
        align = Qt::AlignVCenter;
    child->setSizePolicy(child->pos_.FixedWidth() >= 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                         child->pos_.FixedHeight() >= 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    box->insertWidget(box->count() - 1, child, child->stretch_, align);
}

void SWindow::UpdateBoxItem()
{
    if (SWindow* parent = GetParentWnd(); parent && parent->GetBoxLayout())
        parent->GetBoxLayout()->setStretchFactor(this, stretch_);
}

void SWindow::SetSkin(SSkinObj* skin)
{
    skin_ = skin;
    update();
}

QColor SWindow::GetTextColor(int skinState) const
{
    if (skinState > 0 && skinState < 4 && colorText_[skinState].isValid())
        return colorText_[skinState];
    if (colorText_[0].isValid()) {
        if (skinState == 3 && !colorText_[3].isValid()) {
            QColor c = colorText_[0];
            c.setAlphaF(c.alphaF() * 0.45f);
            return c;
        }
        return colorText_[0];
    }
    return palette().color(skinState == 3 ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
}

void SWindow::OnPaint(QPainter& painter)
{
    DrawBackground(painter);
    if (!text_.isEmpty())
        DrawText(painter, text_, GetTextRect());
    if (hasFocus())
        DrawFocus(painter);
}

void SWindow::DrawBackground(QPainter& painter)
{
    if (colorBkgnd_.isValid() || (colorBorder_.isValid() && borderWidth_ > 0)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, radius_ > 0);
        QRectF r = QRectF(rect()).adjusted(borderWidth_ / 2.0, borderWidth_ / 2.0, -borderWidth_ / 2.0, -borderWidth_ / 2.0);
        painter.setPen(colorBorder_.isValid() && borderWidth_ > 0 ? QPen(colorBorder_, borderWidth_) : QPen(Qt::NoPen));
        painter.setBrush(colorBkgnd_.isValid() ? QBrush(colorBkgnd_) : QBrush(Qt::NoBrush));
        if (radius_ > 0)
            painter.drawRoundedRect(r, radius_, radius_);
        else
            painter.drawRect(r);
        painter.restore();
    }
    if (skin_)
        skin_->Draw(painter, rect(), GetSkinState());
}

void SWindow::DrawText(QPainter& painter, const QString& text, const QRect& rect)
{
    painter.save();
    painter.setFont(font());
    painter.setPen(GetTextColor(GetSkinState()));
    int flags = textAlign_ | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    QString shown = wordWrap_ ? text : fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags, shown);
    painter.restore();
}

void SWindow::DrawFocus(QPainter& painter)
{
    if (focusPolicy() == Qt::NoFocus)
        return;
    painter.save();
    QPen pen(QColor(120, 170, 255, 160));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.restore();
}

QRect SWindow::GetTextRect() const
{
    return rect().marginsRemoved(padding_);
}

void SWindow::OnLButtonDown(QMouseEvent* event)
{
    // Dragging a frameless host by its plain background.
    SHostWnd* host = GetHostWnd();
    if (host && host->IsFrameless() && event->button() == Qt::LeftButton && qstrcmp(GetObjectClass(), "window") == 0
        && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void SWindow::OnLButtonUp(QMouseEvent*) {}

void SWindow::OnMouseMove(QMouseEvent*) {}

void SWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    OnPaint(painter);
}

void SWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateChildrenPosition();
}

void SWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hover_ = true;
    update();
    OnMouseHover();
}

void SWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hover_ = false;
    update();
    OnMouseLeave();
}

void SWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pushed_ = true;
        hover_ = rect().contains(event->position().toPoint());
        update();
        OnLButtonDown(event);
    }
    event->accept();
}

void SWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        bool wasPushed = pushed_;
        pushed_ = false;
        bool inside = rect().contains(event->position().toPoint());
        update();
        OnLButtonUp(event);
        if (wasPushed && inside && isEnabled())
            OnClick();
    }
    event->accept();
}

void SWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (pushed_) {
        bool inside = rect().contains(event->position().toPoint());
        if (inside != hover_) {
            hover_ = inside;
            update();
        }
    }
    OnMouseMove(event);
}

void SWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}
