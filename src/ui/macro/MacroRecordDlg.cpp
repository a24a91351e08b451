#include "ui/macro/MacroRecordDlg.h"

#include "driver/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/NumberText.h"
#include "ui/controls/KeyNameTable.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/STabCtrl.h"
#include "ui/macro/MacroGroupFile.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QStringList>
#include <chrono>
#include <vector>

namespace {

constexpr int kIdModeTab = 65564;
constexpr int kIdRepeatEdit = 65584;
constexpr int kIdDelayEdit = 65585;
constexpr int kIdRealDelay = 65586;
constexpr int kIdRecordCheck = 65589;
constexpr int kIdPlayCombo = 65590;
constexpr int kIdSingleCheck = 65591;
constexpr int kIdSingleKey = 65592;
constexpr int kIdMediaCombo = 65593;
constexpr int kIdFunctionCombo = 65594;

MacroRecordDlg::FileResponder& FileResponderSlot()
{
    static MacroRecordDlg::FileResponder responder;
    return responder;
}

std::int64_t NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

QString Tr(const QString& source)
{
    SApplication* app = SApplication::Instance();
    return app ? app->Tr(source) : source;
}

} // namespace

MacroRecordDlg::MacroRecordDlg(HidUsbFilter::FilterChannel& filter, MacroConfig& library, const EditKeys& editKeys,
                               const AppConfig& config)
    : SHostDialog(QString::fromLatin1(kLayout)),
      groupAdapter_(library),
      keyAdapter_(library),
      library_(library),
      editKeys_(editKeys),
      filter_(filter),
      config_(config)
{
    setObjectName(QString::fromLatin1(kClassName));
    filter_.Subscribe(this, &MacroRecordDlg::OnFilterKey);
}

MacroRecordDlg::~MacroRecordDlg()
{
    // Keys that are not assigned must not reach the main window's key actions.
    if (capturing_)
        filter_.SetReportAllKeys(false);
    filter_.Unsubscribe(this, &MacroRecordDlg::OnFilterKey);
    SetCapturing(false);
    library_.recording = 0;
    // The monitor runs for the main window again.
    filter_.StartMonitor();
}

void MacroRecordDlg::SetFileResponder(FileResponder responder)
{
    FileResponderSlot() = std::move(responder);
}

int MacroRecordDlg::OnFilterKey(std::uint8_t page, std::uint16_t usage, bool pressed)
{
    const WPARAM code = (WPARAM(page) << 16) | usage;
    // The kernel's time of the key, so a recorded pause is the typed one, not the time the
    // message waited in the queue; the time of arrival where the daemon does not say.
    const std::uint64_t kernelUs = filter_.EventTimeUs();
    const std::int64_t timeUs = kernelUs > 0 ? std::int64_t(kernelUs) : NowUs();
    PostMessage(kKeyEventMessage, code, LPARAM(pressed ? 1 : 0) | (LPARAM(timeUs) << 1));
    return 1;
}

bool MacroRecordDlg::ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (msg == WM_INITDIALOG) {
        OnInitDialog();
        result = 1;
        return true;
    }
    if (msg == kKeyEventMessage) {
        result = OnKeyEvent(std::uint32_t(wp), (lp & 1) != 0, std::int64_t(lp) >> 1);
        return true;
    }
    return SHostDialog::ProcessWindowMessage(msg, wp, lp, result);
}

void MacroRecordDlg::OnInitDialog()
{
    // 1. The lists and their adapters.
    keyList_ = FindChildByName2<SMCListView>(QStringLiteral("key_info"));
    if (keyList_)
        keyList_->SetAdapter(&keyAdapter_);
    groupList_ = FindChildByName2<SListView>(QStringLiteral("macro_group"));
    groupAdapter_.SetListener(this);
    if (groupList_)
        groupList_->SetAdapter(&groupAdapter_);

    // 2. The selected group, corrected when the file named none that exists.
    if (library_.group < 0 || library_.group >= library_.GroupCount())
        library_.group = 0;
    if (groupList_)
        groupList_->SetSel(library_.group, false);
    keyAdapter_.Bind(library_.GroupCount() > 0 ? library_.group : -1);

    // 3.
    lastEventTime_ = -1;

    // 4. The key(s) being assigned; the map is ordered by key code.
    QStringList names;
    for (const auto& [code, name] : editKeys_)
        names << name;
    if (SWindow* keys = FindChildByName2<SWindow>(QStringLiteral("text_recording_keys")))
        keys->SetWindowText(names.join(QLatin1Char(',')));

    // 5.
    if (library_.mode >= 3) {
        library_.mode = 0;
        Save();
    }

    // 6. The delay modes read as one choice.
    for (int i = 0; i < 3; ++i) {
        delayChecks_[i] = FindChildByID2<SWindow>(kIdRealDelay + i);
        if (delayChecks_[i])
            delayChecks_[i]->SetCheck(false);
    }
    for (int i = 0; i < 3; ++i)
        if (delayChecks_[i])
            delayChecks_[i]->SetCheck(std::uint32_t(i) == library_.mode);

    // 7.
    modeTab_ = FindChildByID2<STabCtrl>(kIdModeTab);
    delayEdit_ = FindChildByID2<SWindow>(kIdDelayEdit);
    repeatEdit_ = FindChildByID2<SWindow>(kIdRepeatEdit);
    recordCheck_ = FindChildByID2<SWindow>(kIdRecordCheck);
    singleCheck_ = FindChildByID2<SWindow>(kIdSingleCheck);
    singleKeyText_ = FindChildByID2<SWindow>(kIdSingleKey);
    if (singleKeyText_) {
        const KeyNameEntry& entry = KeyNameTable::Find(library_.skcode);
        singleKeyText_->SetWindowText(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
        singleKeyText_->SetUserData(entry.Code());
    }

    // 8.
    mediaCombo_ = FindChildByID2<SComboBox>(kIdMediaCombo);
    functionCombo_ = FindChildByID2<SComboBox>(kIdFunctionCombo);
    playCombo_ = FindChildByID2<SComboBox>(kIdPlayCombo);
    for (SComboBox* combo : {mediaCombo_, functionCombo_, playCombo_})
        if (combo)
            combo->SubscribeEvent(EVT_CB_SELCHANGE, Subscriber(&MacroRecordDlg::OnComboChanged, this), this);

    // 9. The list entries are source texts of the translation tables.
    if (mediaCombo_) {
        mediaCombo_->ResetContent();
        for (const FunKey& key : config_.funkeys)
            mediaCombo_->AddString(Tr(QString::fromStdString(key.name)));
    }
    if (functionCombo_) {
        functionCombo_->ResetContent();
        for (const CombKey& key : config_.combkeys)
            functionCombo_->AddString(Tr(QString::fromStdString(key.name)));
    }

    // 10.
    if (recordCheck_)
        recordCheck_->SubscribeEvent(EVT_CMD, Subscriber(&MacroRecordDlg::OnRecordCheck, this), this);
    for (SWindow* edit : {delayEdit_, repeatEdit_})
        if (edit)
            edit->SubscribeEvent(EVT_RE_NOTIFY, Subscriber(&MacroRecordDlg::OnEditChanged, this), this);
    if (modeTab_)
        modeTab_->SubscribeEvent(EVT_TAB_SELCHANGED, Subscriber(&MacroRecordDlg::OnPageChanged, this), this);

    // 11. A changed page runs the page-change handling.
    if (modeTab_)
        modeTab_->SetCurSel(int(library_.type));

    // 12.
    if (delayEdit_) {
        delayEdit_->SetWindowText(QString::number(library_.delay));
        if (library_.mode == 2) {
            delayEdit_->SetWindowText(QStringLiteral("0"));
            delayEdit_->EnableWindow(false);
        } else if (library_.mode == 0) {
            delayEdit_->EnableWindow(false);
        }
    }
    if (repeatEdit_)
        repeatEdit_->SetWindowText(QString::number(library_.repeat));

    // 13.
    if (recordCheck_) {
        recordCheck_->SetCheck(false);
        recordCheck_->SetWindowText(QStringLiteral("Start record"), true);
    }

    // 14. Each selection raises its event, which stores and saves it.
    if (playCombo_)
        playCombo_->SetCurSel(library_.play, true);
    if (functionCombo_)
        functionCombo_->SetCurSel(int(library_.function), true);
    if (mediaCombo_)
        mediaCombo_->SetCurSel(int(library_.media), true);

    // 15.
    if (singleCheck_)
        singleCheck_->SetCheck(false);

    // 16.
    if (library_.type == 1)
        StartCapture();

    // Enter confirms, as in any dialog.
    if (SWindow* ok = FindChildByName2<SWindow>(QStringLiteral("btnOK")))
        ok->setFocus();
}

LRESULT MacroRecordDlg::OnKeyEvent(std::uint32_t code, bool pressed, std::int64_t timeUs)
{
    if (timeUs <= 0)
        timeUs = NowUs();
    const KeyNameEntry& entry = KeyNameTable::Find(code);
    const QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));

    const int page = modeTab_ ? modeTab_->GetCurSel() : 0;
    if (page != 0) {
        if (page == 1 && pressed) {
            library_.skcode = code;
            if (singleKeyText_) {
                singleKeyText_->SetWindowText(name);
                singleKeyText_->SetUserData(entry.Code());
            }
            return 1;
        }
        return 0;
    }
    if (!recordCheck_ || !recordCheck_->IsChecked())
        return 0;

    MacroGroup* group = keyAdapter_.Group();
    const int n = group ? group->ItemCount() : 0;
    if (!pressed && n == 0)
        return 1;

    // The delay of the step before this event. The first event of a recording has no gap to
    // measure: a step recorded earlier keeps the pause it has.
    bool known = true;
    std::uint32_t d = 0;
    if (library_.mode == 0) {
        known = lastEventTime_ >= 0;
        if (known && timeUs > lastEventTime_)
            d = std::uint32_t(std::min<std::int64_t>((timeUs - lastEventTime_ + 500) / 1000, 0xFFFFFFFF));
    } else if (library_.mode == 1) {
        d = library_.delay;
    }
    if (n >= 1 && known)
        group->Item(n - 1)->delay = d;
    if (group && code != 0)
        group->AppendItem(code, pressed ? 1 : 0, 0, name.toStdString());
    RefreshKeyList(true);
    lastEventTime_ = timeUs;
    return 1;
}

bool MacroRecordDlg::OnFireEvent(SEventArgs& args)
{
    if (args.id == EVT_CMD && OnCommand(args))
        return true;
    return SHostDialog::OnFireEvent(args);
}

bool MacroRecordDlg::OnCommand(SEventArgs& args)
{
    const QString& name = args.nameFrom;
    if (name == u"btnRestore") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    } else if (name == u"btnMin") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (name == u"btnOK") {
        const int page = modeTab_ ? modeTab_->GetCurSel() : -1;
        if (!editKeys_.empty() && page >= 0 && page <= 2)
            library_.group = GroupSelection();
        EndDialog(IDOK);
    } else if (name == u"btnDelete") {
        EndDialog(kDeleteResult);
    } else if (name == u"btnCancel") {
        EndDialog(IDCANCEL);
    } else if (name == u"groupAdd") {
        groupAdapter_.AddGroup();
        // The first group of an empty library is selected and shown too: a chosen group that
        // the list does not show selected could not be recorded into.
        if ((library_.group < 0 || GroupSelection() < 0) && groupAdapter_.getCount() > 0) {
            library_.group = 0;
            if (groupList_)
                groupList_->SetSel(0, false);
            keyAdapter_.Bind(0);
        }
    } else if (name == u"groupDel") {
        groupAdapter_.DeleteGroup(GroupSelection());
        library_.group = GroupSelection();
        keyAdapter_.Bind(library_.group);
        lastEventTime_ = -1;
    } else if (name == u"groupImport") {
        ImportGroups();
    } else if (name == u"groupExport") {
        ExportGroup();
    } else if (name == u"item_up" || name == u"item_down" || name == u"item_delete" || name == u"item_clear") {
        OnItemCommand(name);
    } else if (name == u"chk_macro_record") {
        OnRecordToggled();
    } else if (args.idFrom >= kIdRealDelay && args.idFrom <= kIdRealDelay + 2) {
        OnDelayMode(args.idFrom - kIdRealDelay);
    } else {
        return false;
    }
    return true;
}

void MacroRecordDlg::OnItemCommand(const QString& name)
{
    if (!keyAdapter_.Group())
        return;
    const int s = keyList_ ? keyList_->GetSel() : -1;
    if (name == u"item_up") {
        if (s > 0 && keyAdapter_.MoveItemUp(s) && keyList_)
            keyList_->SetSel(s - 1);
    } else if (name == u"item_down") {
        if (s >= 0 && s < keyAdapter_.getCount() && keyAdapter_.MoveItemDown(s) && keyList_)
            keyList_->SetSel(s + 1);
    } else if (name == u"item_delete") {
        keyAdapter_.DeleteItem(s);
    } else {
        keyAdapter_.ClearItems();
    }
    RefreshKeyList();
    library_.group = GroupSelection();
}

bool MacroRecordDlg::OnRecordCheck(SEventArgs& args)
{
    SWindow* check = args.sender;
    if (!check)
        return false;
    if (GroupSelection() < 0)
        check->SetCheck(false);
    else
        check->SetWindowText(check->IsChecked() ? QStringLiteral("Stop record") : QStringLiteral("Start record"), true);
    return false; // the dialog's command handling follows
}

void MacroRecordDlg::OnRecordToggled()
{
    const bool on = recordCheck_ && recordCheck_->IsChecked();
    library_.recording = on ? 1 : 0;
    if (on) {
        // A new recording measures from its own first event.
        lastEventTime_ = -1;
        StartCapture();
    } else {
        StopCapture();
    }
}

void MacroRecordDlg::OnDelayMode(int mode)
{
    library_.mode = std::uint32_t(mode);
    if (delayEdit_) {
        if (mode == 0) {
            delayEdit_->EnableWindow(false);
        } else if (mode == 1) {
            delayEdit_->EnableWindow(true);
            delayEdit_->SetWindowText(QString::number(library_.delay));
        } else {
            delayEdit_->SetWindowText(QStringLiteral("0"));
            delayEdit_->EnableWindow(false);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (delayChecks_[i])
            delayChecks_[i]->SetCheck(i == mode);
    Save();
}

bool MacroRecordDlg::OnComboChanged(SEventArgs& args)
{
    auto* combo = dynamic_cast<SComboBox*>(args.sender);
    if (!combo)
        return false;
    const int sel = combo->GetCurSel();
    if (combo == playCombo_) {
        library_.play = sel;
        library_.playValue = int(combo->GetItemData(sel));
    } else if (combo == mediaCombo_) {
        library_.media = std::uint32_t(sel);
    } else if (combo == functionCombo_) {
        library_.function = std::uint32_t(sel);
    } else {
        return false;
    }
    Save();
    return true;
}

bool MacroRecordDlg::OnEditChanged(SEventArgs& args)
{
    auto* notify = args.As<EventRENotify>();
    if (!notify || notify->iNotify != EN_CHANGE || !args.sender)
        return false;
    const std::uint32_t value =
        std::uint32_t(settings::ParseSigned32(args.sender->GetWindowText().toStdString(), 10));
    if (args.sender == repeatEdit_) {
        library_.repeat = value;
        Save();
    } else if (args.sender == delayEdit_ && library_.mode == 1) {
        library_.delay = value;
        Save();
    }
    return true;
}

bool MacroRecordDlg::OnPageChanged(SEventArgs& args)
{
    auto* change = args.As<EventTabSelChanged>();
    if (!change || args.idFrom != kIdModeTab)
        return false;
    const int p = change->uNewSel;
    if (p == 1) {
        StartCapture();
    } else {
        StopCapture();
        if (p == 0 && captureStarted_ != 0)
            StartCapture();
    }
    library_.type = std::uint32_t(p);
    Save();
    return true;
}

void MacroRecordDlg::StartCapture()
{
    captureStarted_ = filter_.StartMonitor() ? 1 : 0;
    if (captureStarted_) {
        filter_.SendZeroWord();
        // Recording wants every key typed, not only the ones assigned to something.
        filter_.SetReportAllKeys(true);
    }
    SetCapturing(captureStarted_ != 0);
}

void MacroRecordDlg::StopCapture()
{
    filter_.StopMonitor();
    if (capturing_)
        filter_.SetReportAllKeys(false);
    SetCapturing(false);
    if (!(recordCheck_ && recordCheck_->IsChecked()))
        captureStarted_ = 0;
}

void MacroRecordDlg::SetCapturing(bool on)
{
    if (on == capturing_)
        return;
    capturing_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool MacroRecordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed while capturing are being recorded: they must not also press this
    // dialog's buttons or type into its fields (they still reach the desktop otherwise).
    const QEvent::Type type = event->type();
    if (capturing_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && filter_.IsIoOpen())
            return true;
    }
    return SHostDialog::eventFilter(watched, event);
}

void MacroRecordDlg::OnMacroGroupClicked(int index, const QString&)
{
    const int target = index < 0 ? library_.group : index;
    if (target != keyAdapter_.BoundIndex())
        lastEventTime_ = -1; // a gap measured across groups is no step's pause
    keyAdapter_.Bind(target);
    RefreshKeyList();
    library_.group = GroupSelection();
}

void MacroRecordDlg::ImportGroups()
{
    const FileResponder& responder = FileResponderSlot();
    const QString path = responder ? responder(false)
                                   : QFileDialog::getOpenFileName(this, Tr(QStringLiteral("Import macro")), QString(),
                                                                  Tr(QStringLiteral("Macro files (*.xml)")));
    if (path.isEmpty())
        return;
    std::vector<MacroGroup> groups;
    QString error;
    if (!MacroGroupFile::Read(path, groups, error)) {
        SMessageBox(this, Tr(error), Tr(QStringLiteral("Import macro")), MB_OK | MB_ICONWARNING);
        return;
    }
    for (MacroGroup& imported : groups) {
        library_.AddGroup();
        MacroGroup* added = library_.Group(library_.GroupCount() - 1);
        if (!added)
            continue;
        if (imported.Name().empty())
            imported.SetName(added->Name());
        *added = std::move(imported);
    }
    Save();
    groupAdapter_.notifyDataSetChanged();
    library_.group = library_.GroupCount() - 1;
    if (groupList_) {
        groupList_->SetSel(library_.group, false);
        groupList_->EnsureVisible(library_.group);
    }
    keyAdapter_.Bind(library_.group);
    lastEventTime_ = -1;
    RefreshKeyList();
}

void MacroRecordDlg::ExportGroup()
{
    const int selection = GroupSelection();
    const MacroGroup* group = selection >= 0 ? library_.Group(selection) : nullptr;
    if (!group) {
        SMessageBox(this, Tr(QStringLiteral("Select the macro group to export first.")),
                    Tr(QStringLiteral("Export macro")), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const FileResponder& responder = FileResponderSlot();
    const QString path = responder ? responder(true)
                                   : QFileDialog::getSaveFileName(this, Tr(QStringLiteral("Export macro")),
                                                                  QString::fromStdString(group->Name()) + QStringLiteral(".xml"),
                                                                  Tr(QStringLiteral("Macro files (*.xml)")));
    if (path.isEmpty())
        return;
    QString error;
    if (!MacroGroupFile::Write(*group, path, error))
        SMessageBox(this, Tr(error), Tr(QStringLiteral("Export macro")), MB_OK | MB_ICONWARNING);
}

int MacroRecordDlg::GroupSelection() const
{
    return groupList_ ? groupList_->GetSel() : -1;
}

void MacroRecordDlg::RefreshKeyList(bool scrollToEnd)
{
    keyAdapter_.notifyDataSetChanged();
    if (scrollToEnd && keyList_)
        keyList_->SetScrollPos(1000000);
}

void MacroRecordDlg::Save()
{
    library_.Save();
}
