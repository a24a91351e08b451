#include "GalleryStepAdapter.h"

#include "ui/framework/SWindow.h"

GalleryStepAdapter::GalleryStepAdapter()
{
    const char* keys[] = {"Left Control", "C", "C", "Left Control", "Left Alt", "Tab", "Tab", "Left Alt"};
    const unsigned usages[] = {0xE0, 0x06, 0x06, 0xE0, 0xE2, 0x2B, 0x2B, 0xE2};
    for (int i = 0; i < 8; ++i)
        steps_.push_back({0x00070000u | usages[i], QString::fromLatin1(keys[i]), i % 4 < 2, 20 + 15 * i});
}

void GalleryStepAdapter::getView(int position, SWindow* itemWindow, pugi::xml_node)
{
    if (position < 0 || position >= getCount())
        return;
    const Step& s = steps_[size_t(position)];
    if (SWindow* w = itemWindow->FindChildByName(QStringLiteral("col1")))
        w->SetWindowText(QString::number(s.code, 16));
    if (SWindow* w = itemWindow->FindChildByName(QStringLiteral("col2")))
        w->SetWindowText(s.name);
    if (SWindow* w = itemWindow->FindChildByName(QStringLiteral("col3")))
        w->SetWindowText(s.down ? QStringLiteral("key down") : QStringLiteral("key up"));
    if (SWindow* w = itemWindow->FindChildByName(QStringLiteral("col4")))
        w->SetWindowText(QString::number(s.delay));
}

bool GalleryStepAdapter::OnSort(int column, int* flags, int columnCount)
{
    if (column < 0 || column >= columnCount)
        return false;
    int next = flags[column] == ST_UP ? ST_DOWN : ST_UP;
    for (int i = 0; i < columnCount; ++i)
        flags[i] = ST_NULL;
    flags[column] = next;
    return true;
}
