#include "ui/framework/SLayoutBuilder.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/STrace.h"
#include "ui/framework/SWindow.h"

#include <QBoxLayout>
#include <QStringList>

namespace {

// Keys of the includes being expanded, outermost first (one UI thread).
QStringList& IncludeStack()
{
    static QStringList stack;
    return stack;
}

} // namespace

bool SLayoutBuilder::CreateChildren(SWindow* parent, pugi::xml_node node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        CreateChild(parent, child);
    }
    return true;
}

SWindow* SLayoutBuilder::CreateChild(SWindow* parent, pugi::xml_node node)
{
    const std::string_view tag = node.name();
    QBoxLayout* box = parent->GetBoxLayout();
    if (tag == "include") {
        Include(parent, node);
        return nullptr;
    }
    if (tag == "stretch" || tag == "space") {
        if (!box) {
            STrace("layout: <%s> outside a box layout ignored", node.name());
            return nullptr;
        }
        // Before the box's own end filler.
        const int at = box->count() - 1;
        if (tag == "stretch")
            box->insertStretch(at, qMax(1, sattr::ToInt(QString::fromUtf8(node.attribute("weight").value()), 1)));
        else
            box->insertSpacing(at, qMax(0, sattr::ToInt(QString::fromUtf8(node.attribute("size").value()), 0)));
        return nullptr;
    }

    SApplication* app = SApplication::Instance();
    const QString tagText = QString::fromUtf8(node.name());
    SWindow* child = app ? app->CreateWindowByName(tagText) : nullptr;
    if (!child) {
        STrace("layout: no control class [%s]", qPrintable(tagText));
        return nullptr;
    }
    child->setParent(parent);
    child->InitFromXml(node);
    if (box)
        parent->AddToBox(child);
    if (!child->isHidden() || !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
        child->show();
    return child;
}

bool SLayoutBuilder::Include(SWindow* parent, pugi::xml_node node)
{
    const QString key = QString::fromUtf8(node.attribute("src").value());
    QStringList& stack = IncludeStack();
    if (stack.contains(key, Qt::CaseInsensitive) || stack.size() >= kMaxIncludeDepth) {
        STrace("layout: include [%s] nested too deep or within itself", qPrintable(key));
        return false;
    }
    SApplication* app = SApplication::Instance();
    pugi::xml_document doc;
    if (key.isEmpty() || !app || !app->LoadXmlDocument(doc, key)) {
        STrace("layout: include [%s] not found", qPrintable(key));
        return false;
    }
    // The included file's root element only holds the controls.
    stack.append(key);
    CreateChildren(parent, doc.document_element());
    stack.removeLast();
    return true;
}
