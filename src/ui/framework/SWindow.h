#pragma once

// SWindow: the base of every control that a layout can create.
//
// A control is a Qt widget (a Q_OBJECT) with a name (its objectName), a numeric id, a
// class-name chain (its layout tag and the tags of its bases), layout attributes, a
// translatable text, user data, skins and framework events. Subclasses extend it through
// the virtual operations below; see docs/ui-framework.md for the list of extension points.
//
// The class is implemented by role: SWindow.cpp (identity, tree, lookups, text, state,
// events, messages), SWindowAttributes.cpp (the attribute table), SWindowLayout.cpp
// (positions and box layouts), SWindowPaint.cpp (painting and input).

#include "ui/framework/SDefs.h"
#include "ui/framework/SEventSet.h"
#include "ui/framework/SEvents.h"
#include "ui/framework/SPosition.h"
#include "ui/framework/STrace.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <pugixml.hpp>
#include <vector>

class QBoxLayout;
class QPainter;
class SHostWnd;
class SSkinObj;

// Declares a control class: its layout tag and its place in the class-name chain.
// Put it first in the class body, after Q_OBJECT:
//   class SMyCtrl : public SWindow {
//       Q_OBJECT
//       S_CLASS_NAME(SMyCtrl, SWindow, "myctrl")
#define S_CLASS_NAME(Self, Base, tag)                                                   \
public:                                                                                 \
    static const char* GetClassName() { return tag; }                                   \
    const char* GetObjectClass() const override { return tag; }                         \
    bool IsClass(const char* className) const override                                  \
    {                                                                                   \
        return qstrcmp(className, tag) == 0 || Base::IsClass(className);                \
    }                                                                                   \
                                                                                        \
private:

// Control state flags (GetState()).
enum SWndState : int {
    WndState_Normal = 0,
    WndState_Hover = 1,
    WndState_PushDown = 2,
    WndState_Check = 4,
    WndState_Disable = 8,
};

class SWindow : public QWidget {
    Q_OBJECT
public:
    static const char* GetClassName() { return "window"; }
    virtual const char* GetObjectClass() const { return "window"; }
    // True for the control's own tag and the tags of all its bases.
    virtual bool IsClass(const char* className) const;

    explicit SWindow(QWidget* parent = nullptr);
    ~SWindow() override;

    // ---- identity --------------------------------------------------------------
    QString GetName() const { return objectName(); }
    // Setting a name that is in the application's named-id table also sets the id,
    // unless an id was given explicitly.
    void SetName(const QString& name);
    int GetID() const { return id_; }
    void SetID(int id);
    qintptr GetUserData() const { return userData_; }
    void SetUserData(qintptr data) { userData_ = data; }

    // ---- attributes ------------------------------------------------------------
    // Applies one layout attribute. `loading` is true while the layout is being built.
    bool SetAttribute(const QString& name, const QString& value, bool loading = false);
    QString GetAttribute(const QString& name) const;

    // ---- creation and destruction ----------------------------------------------
    // Builds the control from a layout element: style, attributes, OnCreate,
    // children, OnInitFinished.
    virtual bool InitFromXml(pugi::xml_node node);
    // Creates the child controls of a layout element (each child element by its tag).
    // Controls that read their own child elements (items, templates) override it.
    virtual bool CreateChildren(pugi::xml_node node);
    // Creates one child control from an element; null for an unknown tag.
    SWindow* CreateChild(pugi::xml_node node);
    // Ends the control: OnDestroy for every descendant and the control, then deletion
    // once control returns to the event loop.
    void DestroyWindow();
    bool IsDestroyed() const { return destroyed_; }

    // ---- text and tooltip ------------------------------------------------------
    // The text shown. With raw = true, the untranslated source of a layout text.
    virtual QString GetWindowText(bool raw = false) const;
    // Sets the text as given; with translate = true it is a source text that is
    // translated now and again when the language changes.
    virtual void SetWindowText(const QString& text, bool translate = false);
    QString GetToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString& text, bool translate = false);

    // ---- state -----------------------------------------------------------------
    void EnableWindow(bool enable, bool update = true);
    // With checkParent false only the control's own flag counts.
    bool IsDisabled(bool checkParent = false) const;
    void SetVisible(bool visible, bool update = true);
    bool IsVisible(bool checkParent = false) const;
    bool IsHover() const { return hover_; }
    bool IsPushed() const { return pushed_; }
    bool IsChecked() const { return checked_; }
    virtual void SetCheck(bool checked);
    int GetState() const;
    // Skin state from the flags: 0 normal, 1 hover, 2 pushed, 3 disabled.
    int GetSkinState() const;

    // ---- tree and lookups --------------------------------------------------------
    SWindow* GetParentWnd() const;
    QList<SWindow*> GetChildren() const;
    int GetChildrenCount() const { return int(GetChildren().size()); }
    SHostWnd* GetHostWnd() const;
    // Searches the descendants breadth first, at most `depth` levels down (-1: all).
    // Rows of list views are not searched from outside the row.
    SWindow* FindChildByName(const QString& name, int depth = -1) const;
    SWindow* FindChildByID(int id, int depth = -1) const;
    // Typed lookups: the first descendant with the name (id) whose class chain holds
    // T's tag, nearest levels first. Null and a debug trace when there is none.
    // T must declare Q_OBJECT (the lookup is a findChildren with qobject_cast).
    template <class T = SWindow>
    T* FindChildByName2(const QString& name, int depth = -1) const
    {
        const QList<T*> named = findChildren<T*>(name);
        T* found = static_cast<T*>(Nearest(QList<SWindow*>(named.begin(), named.end()), T::GetClassName(), depth));
        if (!found)
            STrace("FindChildByName2 Failed, no window of class [%s] with name of [%s] was found within [%d] levels",
                   T::GetClassName(), qPrintable(name), depth);
        return found;
    }
    template <class T = SWindow>
    T* FindChildByID2(int id, int depth = -1) const
    {
        QList<SWindow*> candidates;
        for (T* w : findChildren<T*>())
            if (w->GetID() == id)
                candidates.append(w);
        T* found = static_cast<T*>(Nearest(candidates, T::GetClassName(), depth));
        if (!found)
            STrace("FindChildByID2 Failed, no window of class [%s] with id of [%d] was found within [%d] levels",
                   T::GetClassName(), id, depth);
        return found;
    }
    // How many levels below this control `w` is (1: a child); -1 when it is deeper than
    // `depth` (-1: any depth), destroyed, or not reachable through controls (inside a
    // list row or a plain Qt widget).
    int SearchLevel(const SWindow* w, int depth = -1) const;

    // ---- events ------------------------------------------------------------------
    // Adds a subscriber; returns its subscription id (> 0). A non-null `tag` makes the
    // subscription unique: a later one with the same event id and tag replaces it.
    int SubscribeEvent(int eventId, SEventHandler handler, const void* tag = nullptr)
    {
        return events_.Subscribe(eventId, std::move(handler), tag);
    }
    bool UnsubscribeEvent(int subscriptionId) { return events_.Unsubscribe(subscriptionId); }
    bool UnsubscribeEvent(int eventId, const void* tag) { return events_.Unsubscribe(eventId, tag); }
    bool IsSubscribed(int eventId, const void* tag) const { return events_.IsSubscribed(eventId, tag); }
    // Names an event the control fires (for traces and documentation).
    void AddEvent(int eventId, const QString& eventName) { events_.AddEvent(eventId, eventName); }
    QString GetEventName(int eventId) const { return events_.GetEventName(eventId); }
    // Fills in the sender fields, runs the subscribers in order, emits EventFired and,
    // when none of them handled it, runs the host window's event handler. True when handled.
    bool FireEvent(SEventArgs& args);
    // Fires EVT_CMD.
    bool FireCommand();

    // ---- control messages ----------------------------------------------------------
    LRESULT SSendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0, bool* handled = nullptr);
    // Sends to this control and, recursively, to every control below it.
    void SDispatchMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);

    // ---- position ------------------------------------------------------------------
    const SPosition& GetPosition() const { return pos_; }
    void SetPosition(const SPosition& pos);
    // Places the child controls inside GetChildrenLayoutRect by their positions.
    virtual void UpdateChildrenPosition();
    // Size wanted when the layout does not fix it.
    virtual QSize GetDesiredSize() const;
    // What a box layout gives the control: the desired size, grown to hold the text,
    // with the fixed width and height of the layout attributes.
    QSize sizeHint() const override;

    // ---- box layout (attributes layout="hbox|vbox", spacing, margin; children: stretch)
    // Null while the children are placed by their positions.
    QBoxLayout* GetBoxLayout() const;
    // Adds a child control at the end of the box (its stretch and size policy applied).
    void AddToBox(SWindow* child);
    int GetStretch() const { return stretch_; }

    // ---- look ----------------------------------------------------------------------
    SSkinObj* GetSkin() const { return skin_; }
    void SetSkin(SSkinObj* skin);
    QColor GetTextColor(int skinState) const;
    QColor GetBkgndColor() const { return colorBkgnd_; }
    QMargins GetPadding() const { return padding_; }
    int GetTextAlign() const { return textAlign_; }
    void Invalidate() { update(); }

signals:
    // Every framework event the control fires, after its subscribers; a receiver may
    // count it as handled (++args->handled) to keep it from the host window.
    void EventFired(SEventArgs* args);

protected:
    // ---- extension points ----------------------------------------------------------
    // One layout attribute. Return true when accepted; pass what you do not know to
    // the base class. The base reports an unknown attribute once per class.
    virtual bool OnAttribute(const QString& name, const QString& value, bool loading);
    // After the attributes, before the children.
    virtual void OnCreate() {}
    // After the children were created and placed.
    virtual void OnInitFinished() {}
    // When the control is destroyed (DestroyWindow or host destruction).
    virtual void OnDestroy() {}
    // Control messages; the base handles UM_SETLANGUAGE by calling OnLanguageChanged.
    virtual bool OnSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // Takes translated texts again (layout texts, tooltip; controls add their items).
    virtual void OnLanguageChanged();
    // Painting: OnPaint runs DrawBackground, DrawText (in GetTextRect) and DrawFocus.
    virtual void OnPaint(QPainter& painter);
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawText(QPainter& painter, const QString& text, const QRect& rect);
    virtual void DrawFocus(QPainter& painter);
    virtual QRect GetTextRect() const;
    // Area in which the child controls are placed.
    virtual QRect GetChildrenLayoutRect() const { return rect(); }
    // Mouse: hover and leave, button down and up (pushed state already updated),
    // a click (press and release inside), moves.
    virtual void OnMouseHover() {}
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(QMouseEvent* event);
    virtual void OnLButtonUp(QMouseEvent* event);
    virtual void OnMouseMove(QMouseEvent* event);
    virtual void OnClick() {}

    // Translates through the application's translator manager.
    static QString Tr(const QString& source);

    // Qt plumbing, mapped onto the extension points above.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct SWindowAttrs;
    // The candidate at the lowest level (the first of them) whose class chain holds `tag`.
    SWindow* Nearest(const QList<SWindow*>& candidates, const char* tag, int depth) const;
    void ApplyStyle(const QString& styleName);
    void CallOnDestroy();
    bool SetBoxKind(const QString& kind);
    void ApplyBoxSettings();
    void UpdateBoxItem();
    friend class SItemPanel;
    virtual bool IsSearchBoundary() const { return false; }

    int id_ = 0;
    bool idExplicit_ = false;
    qintptr userData_ = 0;
    QString textSource_;
    QString text_;
    bool translateText_ = false;
    QString tipSource_;
    bool translateTip_ = false;
    SPosition pos_;
    SSkinObj* skin_ = nullptr;
    QColor colorBkgnd_;
    QColor colorBorder_;
    QColor colorText_[4];
    int borderWidth_ = 0;
    int radius_ = 0;
    QMargins padding_;
    int textAlign_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap_ = false;
    bool hover_ = false;
    bool pushed_ = false;
    bool checked_ = false;
    bool destroyed_ = false;
    SEventSet events_;
    QList<QPair<QString, QString>> attributes_;
    int stretch_ = 0;
    int boxSpacing_ = 0;
    QMargins boxMargins_;
};
