#pragma once

// SApplication: the framework's process-wide object. It knows the control classes
// (factories by layout tag), the named-id table, the resource providers and what the
// UI definition brings (named strings, colours, skins, styles, the default font),
// the translator manager, and runs the message loop.

#include "ui/framework/IResProvider.h"
#include "ui/framework/SNamedIds.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class SHostWnd;
class SSkinObj;
class STranslatorMgr;
class SWindow;
class QWidget;

class SApplication {
public:
    using WindowFactory = std::function<SWindow*()>;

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
    bool RegisterWindowFactory(const QString& tag, WindowFactory factory);
    bool HasWindowClass(const QString& tag) const;
    SWindow* CreateWindowByName(const QString& tag) const;
    // Plain Qt widgets that a <qtwidget widget="name"/> element creates.
    using QtWidgetFactory = std::function<QWidget*()>;
    bool RegisterQtWidgetFactory(const QString& name, QtWidgetFactory factory);
    QWidget* CreateQtWidget(const QString& name) const;

    // ---- named ids -----------------------------------------------------------------
    // Installs a table of (name, id). With sorted = true lookups use binary search.
    void InitXmlNamedID(const SNamedIdEntry* entries, int count, bool sorted);
    // The id of a name, 0 when the table does not have it.
    int GetNamedId(const QString& name) const;

    // ---- resources -----------------------------------------------------------------
    // Adds a provider (searched newest first) and, when `uidefKey` is given and found,
    // loads that UI definition: strings, colours, skins, styles and the font.
    bool AddResProvider(std::shared_ptr<IResProvider> provider, const QString& uidefKey = QStringLiteral("uidef:xml_init"));
    bool HasResource(const QString& type, const QString& name) const;
    QByteArray LoadRawBuffer(const QString& type, const QString& name) const;
    // Loads the XML resource of that type and name into `doc`.
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& type, const QString& name) const;
    // The same with a key "type:name".
    bool LoadXmlDocument(pugi::xml_document& doc, const QString& key) const;
    // An image by key "type:name" (a bare name means type "img"); null when missing.
    QImage LoadImage(const QString& key) const;
    // An icon of type ICON (or a key "type:name"); size 0 keeps the image's size.
    QIcon LoadIcon(const QString& name, int size = 0) const;
    // Loads a UI definition document (also called by AddResProvider).
    bool LoadUiDef(const pugi::xml_node& uidef);

    // ---- values ----------------------------------------------------------------------
    // Named strings in the order of `values:string`; index 0 is the instance name.
    QString GetString(int index) const;
    QString GetString(const QString& name) const;
    int GetStringCount() const { return int(strings_.size()); }
    QString GetInstanceName() const { return GetString(0); }
    // "@string/name" becomes the named string; any other text stays as it is.
    QString ResolveString(const QString& value) const;
    // "@color/name", "#RRGGBB[AA]", "rgb(...)", "rgba(...)".
    bool ParseColor(const QString& value, QColor& out) const;
    QColor GetColor(const QString& name) const;
    SSkinObj* GetSkin(const QString& name) const;
    bool AddSkin(std::unique_ptr<SSkinObj> skin);
    // A style's attributes (from the UI definition's style table); empty when unknown.
    pugi::xml_node GetStyle(const QString& name) const;
    QFont GetDefaultFont() const { return defaultFont_; }

    // ---- translation -----------------------------------------------------------------
    void SetTranslator(STranslatorMgr* manager) { translator_ = manager; }
    STranslatorMgr* GetTranslator() const { return translator_; }
    // The translation of `source` (the source itself without manager or entry).
    QString Tr(const QString& source, const QString& context = QString()) const;

    // ---- message loop ----------------------------------------------------------------
    // Runs until `mainWnd` is destroyed (or Quit); returns the loop's result.
    int Run(SHostWnd* mainWnd);
    void Quit(int code = 0);

private:
    bool LoadStrings(const pugi::xml_node& node);
    void ApplyPalette(const pugi::xml_node& node);
    bool LoadColors(const pugi::xml_node& node);
    bool LoadSkins(const pugi::xml_node& node);
    pugi::xml_node ResolveSection(const pugi::xml_node& node, pugi::xml_document& holder) const;
    static bool SplitKey(const QString& key, QString& type, QString& name);

    static SApplication* instance_;
    QString hostClassName_;
    std::map<QString, WindowFactory> factories_;
    std::map<QString, QtWidgetFactory> widgetFactories_;
    std::vector<SNamedIdEntry> namedIds_;
    bool namedIdsSorted_ = false;
    std::vector<std::shared_ptr<IResProvider>> providers_;
    QStringList strings_;
    QHash<QString, int> stringIndex_;
    QHash<QString, QColor> colors_;
    std::map<QString, std::unique_ptr<SSkinObj>> skins_;
    std::vector<std::unique_ptr<pugi::xml_document>> styleDocs_;
    QHash<QString, pugi::xml_node> styles_;
    QFont defaultFont_;
    STranslatorMgr* translator_ = nullptr;
};
