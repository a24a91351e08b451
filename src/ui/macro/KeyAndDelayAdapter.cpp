#include "ui/macro/KeyAndDelayAdapter.h"

#include "settings/MacroConfig.h"
#include "settings/NumberText.h"
#include "ui/controls/SEditEx.h"
#include "ui/framework/SDefs.h"
#include "ui/framework/SWindow.h"

#include <QLineEdit>
#include <algorithm>
#include <climits>

namespace {

void SetChildText(SWindow* row, const char* name, const QString& text, bool translate = false)
{
    if (SWindow* child = row->FindChildByName(QString::fromLatin1(name)))
        child->SetWindowText(text, translate);
}

} // namespace

KeyAndDelayAdapter::Scan KeyAndDelayAdapter::ScanDelay(const QString& text, std::int64_t& value)
{
    value = 0;
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    if (i == n)
        return Scan::Empty;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    if (i == n || text[i] < u'0' || text[i] > u'9')
        return Scan::NoNumber;
    std::int64_t v = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i].unicode() - u'0'), std::int64_t(INT_MAX) + 1);
    value = negative ? -v : std::min<std::int64_t>(v, INT_MAX);
    value = std::max<std::int64_t>(value, INT_MIN);
    return Scan::Number;
}

int KeyAndDelayAdapter::getCount()
{
    const MacroGroup* group = Group();
    return group ? group->ItemCount() : 0;
}

void KeyAndDelayAdapter::getView(int position, SWindow* itemWindow, pugi::xml_node)
{
    const MacroItem* item = Item(position);
    if (!item)
        return;
    SetChildText(itemWindow, "key_code", QString::fromStdString(settings::FormatHex(item->code)));
    SetChildText(itemWindow, "key_name", QString::fromStdString(item->name));
    SetChildText(itemWindow, "key_state",
                 item->state == 1 ? QStringLiteral("key down") : QStringLiteral("key up"), true);
    if (auto* delay = itemWindow->FindChildByName2<SEditEx>(QStringLiteral("key_delay"))) {
        delay->SubscribeEvent(EVT_RE_NOTIFY, [this](SEventArgs& e) { return OnDelayChanged(e); }, this);
        delay->SetUserData(position);
        const QString text = QString::number(item->delay);
        if (delay->GetWindowText() != text)
            delay->SetWindowText(text);
        // "25ms" counts as 25 while typed; leaving the field shows what is stored.
        QLineEdit* editor = delay->GetEditor();
        if (editor && !editor->property("kbShowsStoredDelay").toBool()) {
            editor->setProperty("kbShowsStoredDelay", true);
            QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, delay] {
                if (const MacroItem* shown = Item(int(delay->GetUserData()))) {
                    const QString stored = QString::number(shown->delay);
                    if (delay->GetWindowText() != stored)
                        delay->SetWindowText(stored);
                }
            });
        }
    }
}

bool KeyAndDelayAdapter::OnSort(int column, int* flags, int columnCount)
{
    if (column == 5 || column < 0 || column >= columnCount)
        return false;
    int next = flags[column];
    if (next == ST_NULL || next == ST_DOWN)
        next = ST_UP;
    else if (next == ST_UP)
        next = ST_DOWN;
    for (int i = 0; i < columnCount; ++i)
        flags[i] = ST_NULL;
    flags[column] = next;
    return true;
}

void KeyAndDelayAdapter::Bind(int index)
{
    index_ = index >= 0 && index < library_.GroupCount() ? index : -1;
    notifyDataSetChanged();
}

MacroGroup* KeyAndDelayAdapter::Group() const
{
    return index_ >= 0 ? library_.Group(index_) : nullptr;
}

MacroItem* KeyAndDelayAdapter::Item(int index) const
{
    MacroGroup* group = Group();
    return group ? group->Item(index) : nullptr;
}

bool KeyAndDelayAdapter::MoveItemUp(int index)
{
    MacroGroup* group = Group();
    const bool moved = group && group->MoveItemUp(index);
    notifyDataSetChanged();
    return moved;
}

bool KeyAndDelayAdapter::MoveItemDown(int index)
{
    MacroGroup* group = Group();
    const bool moved = group && group->MoveItemDown(index);
    notifyDataSetChanged();
    return moved;
}

void KeyAndDelayAdapter::DeleteItem(int index)
{
    if (MacroGroup* group = Group())
        group->DeleteItem(index);
    notifyDataSetChanged();
}

void KeyAndDelayAdapter::ClearItems()
{
    if (MacroGroup* group = Group())
        group->ClearItems();
    notifyDataSetChanged();
}

bool KeyAndDelayAdapter::OnDelayChanged(SEventArgs& e)
{
    auto* notify = e.As<EventRENotify>();
    if (!notify || notify->iNotify != EN_CHANGE || !e.sender || !e.sender->IsClass(SEditEx::GetClassName()))
        return false;
    MacroItem* item = Item(int(e.sender->GetUserData()));
    if (!item)
        return true;
    std::int64_t value = 0;
    switch (ScanDelay(e.sender->GetWindowText(), value)) {
    case Scan::Number:
        // A pause cannot be negative: stored as an unsigned count, -1 would wait 49 days.
        if (value < 0) {
            value = 0;
            if (note_)
                note_(QStringLiteral("A delay cannot be negative: it is 0 ms."));
        } else if (value == INT_MAX && note_) {
            note_(QStringLiteral("The longest delay is 2147483647 ms."));
        }
        if (std::uint32_t(value) != item->delay)
            item->delay = std::uint32_t(value);
        break;
    case Scan::Empty:
        item->delay = 0;
        break;
    case Scan::NoNumber:
        e.sender->SetWindowText(QString::number(item->delay));
        break;
    }
    return true;
}
