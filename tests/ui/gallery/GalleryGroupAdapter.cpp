#include "GalleryGroupAdapter.h"

#include "ui/framework/SWindow.h"

void GalleryGroupAdapter::getView(int position, SWindow* itemWindow, pugi::xml_node)
{
    if (SWindow* name = itemWindow->FindChildByName(QStringLiteral("group_name")))
        name->SetWindowText(names_.value(position));
}
