#include "ui/framework/SComboBox.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kArrowWidth = 26;

QPixmap Chevron(const QColor& color)
{
    QPixmap pixmap(12, 8);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(1.5, 2), QPointF(6, 6), QPointF(10.5, 2)}));
    return pixmap;
}
} // namespace

SComboBox::SComboBox(QWidget* parent)
    : SWindow(parent)
    , combo_(new QComboBox(this))
    , arrow_(new QLabel(combo_))
{
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow_->setAlignment(Qt::AlignCenter);
    arrow_->setPixmap(Chevron(QColor(0x9a, 0xa3, 0xb5)));
    combo_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(combo_);
    AddEvent(EVT_CB_SELCHANGE, QStringLiteral("on_combobox_sel_change"));
    QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, [this] {
        if (!quiet_)
            FireSelChange();
    });
}

void SComboBox::FireSelChange()
{
    EventCBSelChange e(GetCurSel());
    FireEvent(e);
}

int SComboBox::GetCurSel() const
{
    return combo_->currentIndex();
}

bool SComboBox::SetCurSel(int index, bool notify)
{
    if (index < -1 || index >= combo_->count())
        return false;
    quiet_ = true;
    combo_->setCurrentIndex(index);
    quiet_ = false;
    if (notify)
        FireSelChange();
    return true;
}

bool SComboBox::IsEditable() const
{
    return combo_->isEditable();
}

void SComboBox::SetEditable(bool editable)
{
    if (editable == combo_->isEditable())
        return;
    quiet_ = true;
    combo_->setEditable(editable);
    quiet_ = false;
    if (!editable)
        return;
    QLineEdit* line = combo_->lineEdit();
    line->setFrame(false);
    // Typed text stays text: it is not added to the items.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    AddEvent(EVT_RE_NOTIFY, QStringLiteral("on_edit_notify"));
    QObject::connect(line, &QLineEdit::textChanged, this, [this] {
        if (quiet_)
            return;
        EventRENotify e(EN_CHANGE);
        FireEvent(e);
    });
}

QString SComboBox::GetWindowText(bool raw) const
{
    return combo_->isEditable() ? combo_->currentText() : SWindow::GetWindowText(raw);
}

void SComboBox::SetWindowText(const QString& text, bool translate)
{
    if (!combo_->isEditable()) {
        SWindow::SetWindowText(text, translate);
        return;
    }
    const QString shown = translate ? Tr(text) : text;
    if (shown != combo_->currentText())
        combo_->setEditText(shown);
}

int SComboBox::GetCount() const
{
    return combo_->count();
}

int SComboBox::InsertItem(int index, const QString& text, qintptr data, bool translate)
{
    if (index < 0 || index > combo_->count())
        index = combo_->count();
    quiet_ = true;
    combo_->insertItem(index, translate ? Tr(text) : text);
    combo_->setItemData(index, QVariant::fromValue<qlonglong>(data), kDataRole);
    quiet_ = false;
    sources_.insert(index, translate ? text : QString());
    return index;
}

bool SComboBox::DeleteString(int index)
{
    if (index < 0 || index >= combo_->count())
        return false;
    quiet_ = true;
    combo_->removeItem(index);
    quiet_ = false;
    sources_.removeAt(index);
    return true;
}

void SComboBox::ResetContent()
{
    quiet_ = true;
    combo_->clear();
    quiet_ = false;
    sources_.clear();
}

QString SComboBox::GetLBText(int index) const
{
    return combo_->itemText(index);
}

qintptr SComboBox::GetItemData(int index) const
{
    if (index < 0 || index >= combo_->count())
        return 0;
    return qintptr(combo_->itemData(index, kDataRole).toLongLong());
}

bool SComboBox::SetItemData(int index, qintptr data)
{
    if (index < 0 || index >= combo_->count())
        return false;
    combo_->setItemData(index, QVariant::fromValue<qlonglong>(data), kDataRole);
    return true;
}

bool SComboBox::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"curSel") {
        int sel = -1;
        sattr::ParseInt(value, sel);
        if (loading)
            pendingSel_ = sel;      // the items come after the attributes
        else
            SetCurSel(sel);
        return true;
    }
    if (name == u"dropDown") {
        SetEditable(!sattr::ToBool(value));
        return true;
    }
    if (name == u"dropHeight")
        return true;
    if (name == u"maxVisible") {
        combo_->setMaxVisibleItems(qMax(1, sattr::ToInt(value, 10)));
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SComboBox::CreateChildren(pugi::xml_node node)
{
    SApplication* app = SApplication::Instance();
    for (pugi::xml_node item : node.child("items").children("item")) {
        QString text = sattr::ItemText(item);
        if (app)
            text = app->ResolveString(text);
        int data = 0;
        sattr::ParseInt(QString::fromUtf8(item.attribute("data").value()), data);
        InsertItem(-1, text, data, true);
    }
    quiet_ = true;
    combo_->setCurrentIndex(pendingSel_ < combo_->count() ? pendingSel_ : -1);
    quiet_ = false;
    return true;
}

void SComboBox::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    for (int i = 0; i < combo_->count() && i < sources_.size(); ++i)
        if (!sources_[i].isEmpty())
            combo_->setItemText(i, Tr(sources_[i]));
}

void SComboBox::OnPaint(QPainter&)
{
    // The Qt combo box paints itself (styled by the UI definition's style sheet).
}

void SComboBox::resizeEvent(QResizeEvent* event)
{
    SWindow::resizeEvent(event);
    combo_->setGeometry(rect());
    arrow_->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
}
