#pragma once

// SApplication: the framework's process-wide object. It holds the parts by role and
// answers for them: the control classes (SObjectFactory), the resource providers
// (SResourceSet), what the UI definition brings (STheme: named strings, colours, skins,
// styles, the default font), the named-id table and the translator manager; and it runs
// the message loop.

#include "ui/framework/IResProvider.h"
#include "ui/framework/SNamedIds.h"
#include "ui/framework/SObjectFactory.h"
#include "ui/framework/SResourceSet.h"
#include "ui/framework/STheme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <utility>
#include <vector>

class IMenuChooser;
class IMessageBoxAnswerer;
class IModalDriver;
class SHostWnd;
class SSkinObj;
class STranslatorMgr;
class SWindow;
class QWidget;

class SApplication {
public:
    using WindowFactory = SObjectFactory::WindowFactory;

    // Needs a QApplication. Registers the standard controls. `hostClassName` names
    // the class of the host windows (kept for diagnostics and the window role).
    explicit SApplication(const QString& hostClassName = QStringLiteral("KBHOST"));
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    static SApplication* Instance();
    QString GetHostClassName() const { return hostClassName_; }

    // ---- control classes ---------------------------------------------------------
    // Registers T under T::GetClassName(). An existing tag is never replaced: false.
    template <class T>
    bool RegisterWindowClass()
    {
        return RegisterWindowFactory(QString::fromLatin1(T::GetClassName()), [] { return static_cast<SWindow*>(new T); });
    }
    bool RegisterWindowFactory(const QString& tag, WindowFactory factory)
    {
        return factory_.RegisterWindowFactory(tag, std::move(factory));
    }
    bool HasWindowClass(const QString& tag) const { return factory_.HasWindowClass(tag); }
    SWindow* CreateWindowByName(const QString& tag) const { return factory_.CreateWindowByName(tag); }
    // Plain Qt widgets that a <qtwidget widget="name"/> element creates.
    using QtWidgetFactory = SObjectFactory::QtWidgetFactory;
    bool RegisterQtWidgetFactory(const QString& name, QtWidgetFactory factory)
    {
        return factory_.RegisterQtWidgetFactory(name, std::move(factory));
    }
    QWidget* CreateQtWidget(const QString& name) const { return factory_.CreateQtWidget(name); }

    // ---- named ids -----------------------------------------------------------------
    // Installs a table of (name, id). With sorted = true lookups use binary search.
    void InitXmlNamedID(const SNamedIdEntry* entries, int count, bool sorted);
    // The id of a name, 0 when the table does not have it.
    int GetNamedId(const QString& name) const;

    // ---- resources -----------------------------------------------------------------
    // Adds a provider (searched newest first) and, when `uidefKey` is given and found,
    // loads that UI definition: strings, colours, skins, styles and the font.
    bool AddResProvider(std::shared_ptr<IResProvider> provider, const QString& uidefKey = QStringLiteral("uidef:xml_init"));
    bool HasResource(const QString& type, const QString& name) const { return resources_.HasResource(type, name); }
    QByteArray LoadRawBuffer(const QString& type, const QString& name) const
    {
        return resources_.LoadRawBuffer(type, name);
    }
    // Loads the XML resource of that type and name into `doc`.
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& type, const QString& name) const
    {
        return resources_.LoadXmlDocument(doc, type, name);
    }
    // The same with a key "type:name".
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& key) const { return resources_.LoadXmlDocument(doc, key); }
    // An image by key "type:name" (a bare name means type "img"); null when missing.
    QImage LoadImage(const QString& key) const { return resources_.LoadImage(key); }
    // An icon of type ICON (or a key "type:name"); size 0 keeps the image's size.
    QIcon LoadIcon(const QString& name, int size = 0) const { return resources_.LoadIcon(name, size); }
    // Loads a UI definition document (also called by AddResProvider).
    bool LoadUiDef(const pugi::xml_node& uidef) { return theme_.LoadUiDef(uidef, resources_); }

    // ---- values ----------------------------------------------------------------------
    // Named strings in the order of `values:string`; index 0 is the instance name.
    QString GetString(int index) const { return theme_.GetString(index); }
    QString GetString(const QString& name) const { return theme_.GetString(name); }
    int GetStringCount() const { return theme_.GetStringCount(); }
    QString GetInstanceName() const { return GetString(0); }
    // "@string/name" becomes the named string; any other text stays as it is.
    QString ResolveString(const QString& value) const { return theme_.ResolveString(value); }
    // "@color/name", "#RRGGBB[AA]", "rgb(...)", "rgba(...)".
    bool ParseColor(const QString& value, QColor& out) const { return theme_.ParseColor(value, out); }
    QColor GetColor(const QString& name) const { return theme_.GetColor(name); }
    SSkinObj* GetSkin(const QString& name) const { return theme_.GetSkin(name); }
    bool AddSkin(std::unique_ptr<SSkinObj> skin);
    // A style's attributes (from the UI definition's style table); empty when unknown.
    pugi::xml_node GetStyle(const QString& name) const { return theme_.GetStyle(name); }
    QFont GetDefaultFont() const { return theme_.GetDefaultFont(); }

    // ---- translation -----------------------------------------------------------------
    void SetTranslator(STranslatorMgr* manager) { translator_ = manager; }
    STranslatorMgr* GetTranslator() const { return translator_; }
    // The translation of `source` (the source itself without manager or entry).
    QString Tr(const QString& source, const QString& context = QString()) const;

    // ---- modal answers -------------------------------------------------------------------
    // Message boxes, popup menus and modal dialogs wait for the person unless an answerer is
    // set here; tests and scripted runs set their own. Not owned: each must outlive its use
    // or be taken back with null. Each setter returns the one it replaces.
    IMessageBoxAnswerer* SetMessageBoxAnswerer(IMessageBoxAnswerer* answerer) { return std::exchange(messageBoxAnswerer_, answerer); }
    IMessageBoxAnswerer* GetMessageBoxAnswerer() const { return messageBoxAnswerer_; }
    IMenuChooser* SetMenuChooser(IMenuChooser* chooser) { return std::exchange(menuChooser_, chooser); }
    IMenuChooser* GetMenuChooser() const { return menuChooser_; }
    IModalDriver* SetModalDriver(IModalDriver* driver) { return std::exchange(modalDriver_, driver); }
    IModalDriver* GetModalDriver() const { return modalDriver_; }

    // ---- message loop ----------------------------------------------------------------
    // Runs until `mainWnd` is destroyed (or Quit); returns the loop's result.
    int Run(SHostWnd* mainWnd);
    void Quit(int code = 0);

private:
    static SApplication* instance_;
    QString hostClassName_;
    SObjectFactory factory_;
    std::vector<SNamedIdEntry> namedIds_;
    bool namedIdsSorted_ = false;
    SResourceSet resources_;
    STheme theme_;
    STranslatorMgr* translator_ = nullptr;
    IMessageBoxAnswerer* messageBoxAnswerer_ = nullptr;
    IMenuChooser* menuChooser_ = nullptr;
    IModalDriver* modalDriver_ = nullptr;
};
