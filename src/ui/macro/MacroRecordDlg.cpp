#include "ui/macro/MacroRecordDlg.h"

#include "driver/filter/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/MacroGroupFile.h"
#include "settings/NumberText.h"
#include "settings/RecordConfig.h"
#include "shared/UsagePages.h"
#include "ui/controls/KeyNameTable.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SMCListView.h"
#include "ui/framework/SMessageBox.h"
#include "ui/framework/STabCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTreeView>
#include <chrono>
#include <vector>

namespace {

// The delay mode's check boxes, in the order of MacroConfig's mode.
constexpr int kDelayModeIds[3] = {ProgramId::chk_macro_realy_delay, ProgramId::chk_macro_fixed_delay,
                                  ProgramId::chk_macro_no_delay};

// The delay mode whose check box has ID, or -1.
int DelayModeOf(int id)
{
    for (int mode = 0; mode < 3; ++mode)
        if (kDelayModeIds[mode] == id)
            return mode;
    return -1;
}

// What the user is told about a refused macro file (the source text; the caller translates).
QString RefusalText(MacroGroupFile::Refusal refusal)
{
    using Refusal = MacroGroupFile::Refusal;
    switch (refusal) {
    case Refusal::None:
    case Refusal::NotMacro:
        break;
    case Refusal::Unreadable:
        return QStringLiteral("This file cannot be read.");
    case Refusal::TooLarge:
        return QStringLiteral("This file is too large for a macro.");
    case Refusal::TooManyGroups:
        return QStringLiteral("This macro file has more than 256 groups; import at most 256 at a time.");
    case Refusal::TooManySteps:
        return QStringLiteral("This macro file has more steps than a macro may have.");
    case Refusal::BadCode:
        return QStringLiteral("This macro file has a step without a valid key code.");
    case Refusal::BadState:
        return QStringLiteral("This macro file has a step that is not a key press or release.");
    case Refusal::NegativeDelay:
        return QStringLiteral("This macro file has a step with a negative delay.");
    case Refusal::BadDelay:
        return QStringLiteral("This macro file has a step whose delay is not a number of milliseconds.");
    }
    return QStringLiteral("This file does not hold a macro.");
}

// Qt's own file dialog (where no platform dialog is used) opens small and squeezes its size and
// date columns into "439…KiB"; give it room and let the name take what the figures leave.
QString AskForFile(QWidget* parent, bool save, const QString& title, const QString& suggested, const QString& filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    dialog.resize(820, 520);
    if (auto* view = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The index of the entry named NAME in LIST, or kNoEntry (which no list reaches).
constexpr std::uint32_t kNoEntry = std::uint32_t(-1);
template <class List>
std::uint32_t IndexNamed(const List& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return std::uint32_t(i);
    return kNoEntry;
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
    // Nothing reaches macro.xml while the dialog runs; Cancel puts this state back.
    hold_.emplace(library_);
    before_ = library_.Snapshot();
    for (int i = 0; i < library_.GroupCount(); ++i)
        origins_.push_back(i);
    groupAdapter_.SetRenameRefused([this](int index, bool empty) { OnRenameRefused(index, empty); });
    keyAdapter_.SetDelayNote([this](const QString& note) { ShowHint(Tr(note)); });
    filter_.Subscribe(this, &MacroRecordDlg::OnFilterKey);
}

MacroRecordDlg::~MacroRecordDlg()
{
    // Keys that are not assigned must not reach the main window's key actions.
    if (capturing_)
        filter_.SetReportAllKeys(false);
    filter_.Unsubscribe(this, &MacroRecordDlg::OnFilterKey);
    SetCapturing(false);
    if (blockKeys_)
        qApp->removeEventFilter(this);
    blockKeys_ = false;
    library_.recording = 0;
    // Ended any other way than by its buttons: as Cancel.
    if (!ended_)
        library_.Restore(before_);
    // The monitor runs for the main window again.
    filter_.StartMonitor();
}

void MacroRecordDlg::SetAssignment(const KeyRecord* record)
{
    if (record)
        assignment_ = *record;
    else
        assignment_.reset();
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
    if (msg == WM_CLOSE) {
        End(IDCANCEL);
        result = 0;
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
    // The library as this key's dialog shows it, before any list is filled.
    hintText_ = FindChildByName2<SWindow>(QStringLiteral("txt_dialog_hint"));
    groupUsersText_ = FindChildByName2<SWindow>(QStringLiteral("txt_group_users"));
    TellDuplicatesApart();
    ApplyAssignment();

    // 1. The lists and their adapters.
    keyList_ = FindChildByName2<SMCListView>(QStringLiteral("key_info"));
    if (keyList_)
        keyList_->SetAdapter(&keyAdapter_);
    groupList_ = FindChildByName2<SListView>(QStringLiteral("macro_group"));
    groupAdapter_.SetListener(this);
    if (groupList_)
        groupList_->SetAdapter(&groupAdapter_);

    // 2. The selected group, corrected when the file named none that exists (a key whose
    // group is gone opens with none selected).
    const bool groupGone = assignment_ && assignment_->type == 0 && library_.group < 0;
    if (!groupGone && (library_.group < 0 || library_.group >= library_.GroupCount()))
        library_.group = 0;
    if (groupList_)
        groupList_->SetSel(groupGone ? -1 : library_.group, false);
    keyAdapter_.Bind(!groupGone && library_.GroupCount() > 0 ? library_.group : -1);

    // 3.
    lastEventTime_ = -1;

    // 4. The key(s) being assigned; the map is ordered by key code.
    QStringList names;
    for (const auto& [code, name] : editKeys_)
        names << name;
    if (SWindow* keys = FindChildByName2<SWindow>(QStringLiteral("text_recording_keys")))
        keys->SetWindowText(names.join(QLatin1Char(',')));

    // 5.
    if (library_.mode >= 3)
        library_.mode = 0;

    // 6. The delay modes read as one choice.
    for (int i = 0; i < 3; ++i) {
        delayChecks_[i] = FindChildByID2<SWindow>(kDelayModeIds[i]);
        if (delayChecks_[i])
            delayChecks_[i]->SetCheck(false);
    }
    for (int i = 0; i < 3; ++i)
        if (delayChecks_[i])
            delayChecks_[i]->SetCheck(std::uint32_t(i) == library_.mode);

    // 7.
    modeTab_ = FindChildByID2<STabCtrl>(ProgramId::tab_macro_mode_selection);
    delayEdit_ = FindChildByID2<SWindow>(ProgramId::edit_macro_delay_time);
    repeatEdit_ = FindChildByID2<SWindow>(ProgramId::edit_macro_repeat_times);
    recordCheck_ = FindChildByID2<SWindow>(ProgramId::chk_macro_record);
    singleCheck_ = FindChildByID2<SWindow>(ProgramId::chk_single_record);
    singleKeyText_ = FindChildByID2<SWindow>(ProgramId::edit_single_key);
    if (singleKeyText_) {
        const KeyNameEntry& entry = KeyNameTable::Find(library_.skcode);
        singleKeyText_->SetWindowText(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
        singleKeyText_->SetUserData(entry.Code());
    }

    // 8.
    mediaCombo_ = FindChildByID2<SComboBox>(ProgramId::cmb_media_keys);
    functionCombo_ = FindChildByID2<SComboBox>(ProgramId::cmb_function_keys);
    playCombo_ = FindChildByID2<SComboBox>(ProgramId::macro_play_mode);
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
    UpdateKeyBlock();
    UpdateGroupUsers();
    SetUpStepEntry();

    // Enter confirms, as in any dialog.
    if (SWindow* ok = FindChildByName2<SWindow>(QStringLiteral("btnOK")))
        ok->setFocus();
    opened_ = library_.Snapshot();
    ready_ = true;
}

void MacroRecordDlg::TellDuplicatesApart()
{
    // Keys name their macro by its text: a library written with two groups of one name gets
    // the later ones numbered ("Hello (2)"), and the keys keep meaning the first.
    for (int i = 1; i < library_.GroupCount(); ++i) {
        MacroGroup* group = library_.Group(i);
        if (!groupAdapter_.IsNameTaken(i, group->Name()))
            continue;
        const std::string base = group->Name();
        for (int n = 2;; ++n) {
            const std::string name = base + " (" + std::to_string(n) + ")";
            if (!groupAdapter_.IsNameTaken(i, name)) {
                group->SetName(name);
                break;
            }
        }
    }
}

void MacroRecordDlg::ApplyAssignment()
{
    if (!assignment_ || assignment_->type < 0 || assignment_->type > 3)
        return;
    const KeyRecord& record = *assignment_;
    const QString what = QString::fromStdString(record.group);
    library_.type = std::uint32_t(record.type);
    switch (record.type) {
    case 0: {
        int found = -1;
        for (int i = 0; i < library_.GroupCount() && found < 0; ++i)
            if (library_.Group(i)->Name() == record.group)
                found = i;
        library_.group = found;
        library_.repeat = std::uint32_t(record.repeat);
        library_.playValue = record.play;
        if (auto* play = FindChildByID2<SComboBox>(ProgramId::macro_play_mode))
            for (int i = 0; i < play->GetCount(); ++i)
                if (play->GetItemData(i) == record.play)
                    library_.play = i;
        if (found < 0)
            ShowHint(Tr(QStringLiteral("This key plays the macro \"%1\", which is no longer in the library: it "
                                       "keeps playing its last copy until you choose a group.")).arg(what));
        break;
    }
    case 1:
        library_.skcode = record.items.empty() ? 0 : record.items.front().code;
        break;
    case 2:
        library_.media = IndexNamed(config_.funkeys, record.group);
        if (library_.media == kNoEntry)
            ShowHint(Tr(QStringLiteral("This key sends \"%1\", which is not in the media key list any more: "
                                       "choose a media key.")).arg(Tr(what)));
        break;
    case 3:
        library_.function = IndexNamed(config_.combkeys, record.group);
        if (library_.function == kNoEntry)
            ShowHint(Tr(QStringLiteral("This key sends \"%1\", which is not in the key combination list any "
                                       "more: choose a key combination.")).arg(Tr(what)));
        break;
    default:
        break;
    }
}

LRESULT MacroRecordDlg::OnKeyEvent(std::uint32_t code, bool pressed, std::int64_t timeUs)
{
    if (timeUs <= 0)
        timeUs = NowUs();
    const KeyNameEntry& entry = KeyNameTable::Find(code);
    const QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));

    const int page = modeTab_ ? modeTab_->GetCurSel() : 0;
    if (page == 0 && waitingStepKey_) {
        if (pressed && code != 0)
            TakeStepKey(code);
        return 1;
    }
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
        End(IDOK);
    } else if (name == u"btnDelete") {
        End(kDeleteResult);
    } else if (name == u"btnCancel") {
        End(IDCANCEL);
    } else if (name == u"groupAdd") {
        groupAdapter_.AddGroup();
        origins_.push_back(-1);
        // The first group of an empty library is selected and shown too: a chosen group that
        // the list does not show selected could not be recorded into.
        if ((library_.group < 0 || GroupSelection() < 0) && groupAdapter_.getCount() > 0) {
            library_.group = 0;
            if (groupList_)
                groupList_->SetSel(0, false);
            keyAdapter_.Bind(0);
        }
    } else if (name == u"groupDel") {
        DeleteSelectedGroup();
    } else if (name == u"groupImport") {
        ImportGroups();
    } else if (name == u"groupExport") {
        ExportGroup();
    } else if (name == u"item_up" || name == u"item_down" || name == u"item_delete" || name == u"item_clear") {
        OnItemCommand(name);
    } else if (name == u"step_press") {
        WaitForStepKey();
    } else if (name == u"step_add" || name == u"step_insert" || name == u"step_change") {
        OnStepCommand(name);
    } else if (name == u"chk_macro_record") {
        OnRecordToggled();
    } else if (const int mode = DelayModeOf(args.idFrom); mode >= 0) {
        OnDelayMode(mode);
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

void MacroRecordDlg::DeleteSelectedGroup()
{
    const int index = GroupSelection();
    const MacroGroup* group = index >= 0 ? library_.Group(index) : nullptr;
    if (!group)
        return;
    const QString name = QString::fromStdString(group->Name());
    const QStringList users = KeysUsing(group->Name());
    QString question;
    if (users.isEmpty())
        question = Tr(QStringLiteral("Delete the macro group \"%1\" and its %2 steps?")).arg(name).arg(group->ItemCount());
    else
        question = Tr(QStringLiteral("Delete the macro group \"%1\"? The keys %2 use it: they keep playing its last "
                                     "copy until you assign them again.")).arg(name, users.join(QStringLiteral(", ")));
    if (SMessageBox(this, question, Tr(QStringLiteral("Delete macro group")), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    groupAdapter_.DeleteGroup(index);
    if (index < int(origins_.size()))
        origins_.erase(origins_.begin() + index);
    library_.group = GroupSelection();
    keyAdapter_.Bind(library_.group);
    lastEventTime_ = -1;
    UpdateGroupUsers();
    // The focus stays on the list, not in the next group's name.
    if (groupList_)
        groupList_->setFocus();
}

QStringList MacroRecordDlg::KeysUsing(const std::string& group) const
{
    QStringList keys;
    if (!records_)
        return keys;
    for (const KeyRecord& record : records_->Records())
        if (record.type == 0 && record.group == group)
            keys << QString::fromStdString(record.name);
    return keys;
}

void MacroRecordDlg::UpdateGroupUsers()
{
    if (!groupUsersText_)
        return;
    const int index = GroupSelection();
    const int origin = index >= 0 && index < int(origins_.size()) ? origins_[std::size_t(index)] : -1;
    // The keys play the group under the name it had when the dialog opened.
    QStringList keys;
    if (origin >= 0 && origin < int(before_.groups.size()))
        keys = KeysUsing(before_.groups[std::size_t(origin)].Name());
    groupUsersText_->SetWindowText(keys.isEmpty() ? QString()
                                                  : Tr(QStringLiteral("Used by: %1")).arg(keys.join(QStringLiteral(", "))));
}

void MacroRecordDlg::OnRenameRefused(int index, bool empty)
{
    const MacroGroup* group = library_.Group(index);
    const QString kept = group ? QString::fromStdString(group->Name()) : QString();
    ShowHint(empty ? Tr(QStringLiteral("A macro group needs a name; it keeps the name \"%1\".")).arg(kept)
                   : Tr(QStringLiteral("Another macro group has this name; it keeps the name \"%1\".")).arg(kept));
}

void MacroRecordDlg::ShowHint(const QString& text)
{
    hint_ = text;
    if (hintText_)
        hintText_->SetWindowText(text);
}

QString MacroRecordDlg::HintText() const
{
    return hint_;
}

QString MacroRecordDlg::CaptureUnavailable() const
{
    // The one place that decides whether keys can be captured now: the program's capture state
    // with its advice, then this channel's own connection.
    if (captureCheck_)
        if (QString why = captureCheck_(); !why.isEmpty())
            return why;
    if (!filter_.IsIoOpen())
        return Tr(QStringLiteral("The capture service is not running, so no key can be captured: start it (see "
                                 "kbctl doctor) and open this dialog again."));
    return QString();
}

QString MacroRecordDlg::MissingChoice() const
{
    const int page = modeTab_ ? modeTab_->GetCurSel() : int(library_.type);
    switch (page) {
    case 0: {
        const MacroGroup* group = GroupSelection() >= 0 ? library_.Group(GroupSelection()) : nullptr;
        if (!group)
            return Tr(QStringLiteral("Choose the macro group this key is to play (Add makes one)."));
        if (group->ItemCount() == 0)
            return Tr(QStringLiteral("The macro group \"%1\" has no steps: record them or add them by hand."))
                .arg(QString::fromStdString(group->Name()));
        return QString();
    }
    case 1:
        if (library_.skcode == 0) {
            const QString why = CaptureUnavailable();
            return why.isEmpty() ? Tr(QStringLiteral("Press the key this key is to send.")) : why;
        }
        return QString();
    case 2:
        if (library_.media >= config_.funkeys.size() || !mediaCombo_ || mediaCombo_->GetCurSel() < 0)
            return Tr(QStringLiteral("Choose the media key this key is to send."));
        return QString();
    case 3:
        if (library_.function >= config_.combkeys.size() || config_.combkeys[library_.function].codes.empty()
            || !functionCombo_ || functionCombo_->GetCurSel() < 0)
            return Tr(QStringLiteral("Choose the key combination this key is to send."));
        return QString();
    default:
        return Tr(QStringLiteral("Choose what this key is to do."));
    }
}

void MacroRecordDlg::End(int code)
{
    if (ended_)
        return;
    if (code == IDOK) {
        const QString missing = MissingChoice();
        if (!missing.isEmpty()) {
            ShowHint(missing);
            SMessageBox(this, missing, Tr(QStringLiteral("Key assignment")), MB_OK | MB_ICONINFORMATION);
            return;
        }
        const int page = modeTab_ ? modeTab_->GetCurSel() : -1;
        if (!editKeys_.empty() && page >= 0 && page <= 2)
            library_.group = GroupSelection();
    }
    if (recordCheck_)
        recordCheck_->SetCheck(false);
    waitingStepKey_ = false;
    StopCapture();
    ended_ = true; // from here on no key is held back from the controls
    UpdateKeyBlock();
    if (code == IDOK || code == kDeleteResult) {
        groupEdits_ = ComputeGroupEdits();
        unchanged_ = library_.Snapshot() == opened_;
        // OK on a key's own assignment, untouched, leaves even the last choice as it was.
        if (code == IDOK && assignment_ && unchanged_)
            library_.Restore(before_);
    } else {
        library_.Restore(before_);
    }
    hold_.reset();
    ended_ = true;
    EndDialog(code);
}

std::vector<GroupEdit> MacroRecordDlg::ComputeGroupEdits() const
{
    std::vector<GroupEdit> edits;
    for (std::size_t j = 0; j < before_.groups.size(); ++j) {
        const MacroGroup& was = before_.groups[j];
        // A key names the first group of its name; a later one of that name was never a key's.
        bool shadowed = false;
        for (std::size_t k = 0; k < j && !shadowed; ++k)
            shadowed = before_.groups[k].Name() == was.Name();
        if (shadowed)
            continue;
        const MacroGroup* now = nullptr;
        for (int g = 0; g < int(origins_.size()) && g < library_.GroupCount() && !now; ++g)
            if (origins_[std::size_t(g)] == int(j))
                now = library_.Group(g);
        if (!now)
            edits.push_back({was.Name(), std::nullopt});
        else if (!(*now == was))
            edits.push_back({was.Name(), *now});
    }
    return edits;
}

bool MacroRecordDlg::OnRecordCheck(SEventArgs& args)
{
    SWindow* check = args.sender;
    if (!check)
        return false;
    if (check->IsChecked()) {
        QString why;
        if (GroupSelection() < 0)
            why = Tr(QStringLiteral("Select the macro group to record into (Add makes one)."));
        else if (const QString unavailable = CaptureUnavailable(); !unavailable.isEmpty())
            why = unavailable + QLatin1Char(' ') + Tr(QStringLiteral("Steps can still be added by hand."));
        if (!why.isEmpty()) {
            check->SetCheck(false);
            ShowHint(why);
            SMessageBox(this, why, Tr(QStringLiteral("Start record")), MB_OK | MB_ICONINFORMATION);
        }
    }
    check->SetWindowText(check->IsChecked() ? QStringLiteral("Stop record") : QStringLiteral("Start record"), true);
    return false; // the dialog's command handling follows
}

void MacroRecordDlg::OnRecordToggled()
{
    const bool on = recordCheck_ && recordCheck_->IsChecked();
    library_.recording = on ? 1 : 0;
    if (on) {
        waitingStepKey_ = false;
        // A new recording measures from its own first event.
        lastEventTime_ = -1;
        StartCapture();
        // Typing must reach no field meanwhile; the focus leaves any field it is in.
        if (recordCheck_)
            recordCheck_->setFocus();
    } else {
        StopCapture();
    }
    UpdateKeyBlock();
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
    // A choice made answers what the hint line asked for.
    if (ready_ && combo != playCombo_)
        ShowHint(QString());
    return true;
}

bool MacroRecordDlg::OnEditChanged(SEventArgs& args)
{
    auto* notify = args.As<EventRENotify>();
    if (!notify || notify->iNotify != EN_CHANGE || !args.sender)
        return false;
    const std::uint32_t value =
        std::uint32_t(settings::ParseSigned32(args.sender->GetWindowText().toStdString(), 10));
    if (args.sender == repeatEdit_)
        library_.repeat = value;
    else if (args.sender == delayEdit_ && library_.mode == 1)
        library_.delay = value;
    return true;
}

bool MacroRecordDlg::OnPageChanged(SEventArgs& args)
{
    auto* change = args.As<EventTabSelChanged>();
    if (!change || args.idFrom != ProgramId::tab_macro_mode_selection)
        return false;
    const int p = change->uNewSel;
    waitingStepKey_ = false;
    if (p == 1) {
        StartCapture();
        const QString why = CaptureUnavailable();
        ShowHint(why.isEmpty() ? QString() : why);
    } else {
        StopCapture();
        if (p == 0 && captureStarted_ != 0)
            StartCapture();
        if (!hint_.isEmpty() && hint_ == CaptureUnavailable())
            ShowHint(QString());
    }
    library_.type = std::uint32_t(p);
    UpdateKeyBlock();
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
    capturing_ = on;
}

void MacroRecordDlg::UpdateKeyBlock()
{
    // Recording, or waiting for the single key: what is typed belongs to the macro, whatever
    // the capture service does, and must not press a button or type into a field.
    const int page = modeTab_ ? modeTab_->GetCurSel() : 0;
    const bool recording = (recordCheck_ && recordCheck_->IsChecked() || waitingStepKey_) && page == 0;
    const bool waiting = page == 1 && capturing_ && CaptureUnavailable().isEmpty();
    const bool block = !ended_ && (recording || waiting);
    if (block == blockKeys_)
        return;
    blockKeys_ = block;
    if (block)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool MacroRecordDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (blockKeys_
        && (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride
            || type == QEvent::InputMethod)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return true;
    }
    return SHostDialog::eventFilter(watched, event);
}

void MacroRecordDlg::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!blockKeys_ && plain) {
        switch (event->key()) {
        case Qt::Key_Escape:
            End(IDCANCEL);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // In the step fields Enter adds the step; anywhere else it is OK.
            QWidget* focus = focusWidget();
            for (SWindow* field : {static_cast<SWindow*>(stepKey_), static_cast<SWindow*>(stepState_), stepDelay_})
                if (field && focus && (field == focus || field->isAncestorOf(focus))) {
                    OnStepCommand(QStringLiteral("step_add"));
                    return;
                }
            End(IDOK);
            return;
        }
        case Qt::Key_Delete:
            if (keyList_ && keyList_->isAncestorOf(focusWidget())) {
                OnItemCommand(QStringLiteral("item_delete"));
                return;
            }
            break;
        default:
            break;
        }
    }
    SHostDialog::keyPressEvent(event);
}

void MacroRecordDlg::OnMacroGroupClicked(int index, const QString&)
{
    const int target = index < 0 ? library_.group : index;
    if (target != keyAdapter_.BoundIndex())
        lastEventTime_ = -1; // a gap measured across groups is no step's pause
    keyAdapter_.Bind(target);
    RefreshKeyList();
    library_.group = GroupSelection();
    UpdateGroupUsers();
    if (ready_)
        ShowHint(QString());
}

QString MacroRecordDlg::ChooseFile(bool save, const QString& title, const QString& suggested)
{
    if (fileChooser_)
        return fileChooser_->ChooseFile(save, title, suggested);
    return AskForFile(this, save, title, suggested, Tr(QStringLiteral("Macro files (*.xml)")));
}

void MacroRecordDlg::ImportGroups()
{
    const QString path = ChooseFile(false, Tr(QStringLiteral("Import macro")), QString());
    if (path.isEmpty())
        return;
    std::vector<MacroGroup> groups;
    const MacroGroupFile::Refusal refusal = MacroGroupFile::Read(QFile::encodeName(path).toStdString(), groups);
    if (refusal != MacroGroupFile::Refusal::None) {
        SMessageBox(this, Tr(RefusalText(refusal)), Tr(QStringLiteral("Import macro")), MB_OK | MB_ICONWARNING);
        return;
    }
    for (MacroGroup& imported : groups) {
        library_.AddGroup();
        origins_.push_back(-1);
        MacroGroup* added = library_.Group(library_.GroupCount() - 1);
        if (!added)
            continue;
        // An imported name that is empty or taken gets the new group's own.
        if (groupAdapter_.IsNameTaken(library_.GroupCount() - 1, imported.Name()))
            imported.SetName(added->Name());
        *added = std::move(imported);
    }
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
    const QString path = ChooseFile(true, Tr(QStringLiteral("Export macro")),
                                    QString::fromStdString(group->Name()) + QStringLiteral(".xml"));
    if (path.isEmpty())
        return;
    // Import lists .xml files only: an export is always one.
    QString target = path;
    if (!target.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        target += QStringLiteral(".xml");
    std::string reason;
    if (!MacroGroupFile::Write(*group, QFile::encodeName(target).toStdString(), &reason)) {
        QString text = Tr(QStringLiteral("The macro could not be written to this file."));
        if (!reason.empty())
            text += QStringLiteral("\n") + QString::fromStdString(reason);
        SMessageBox(this, text, Tr(QStringLiteral("Export macro")), MB_OK | MB_ICONWARNING);
    }
}

void MacroRecordDlg::SetUpStepEntry()
{
    stepKey_ = FindChildByName2<SComboBox>(QStringLiteral("cmb_step_key"));
    stepState_ = FindChildByName2<SComboBox>(QStringLiteral("cmb_step_state"));
    stepDelay_ = FindChildByName2<SWindow>(QStringLiteral("edit_step_delay"));
    if (stepKey_) {
        stepKey_->ResetContent();
        for (const KeyNameEntry& entry : KeyNameTable::Entries()) {
            if (entry.page == usagepage::kKeyboard && entry.usage < 4)
                continue; // error codes of the keyboard page, not keys
            QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())).trimmed();
            // Media keys share some names with keyboard keys ("Mute", "Volume Up").
            if (entry.page == usagepage::kConsumer)
                name += QStringLiteral(" (") + Tr(QStringLiteral("media")) + QLatin1Char(')');
            stepKey_->AddString(name, qintptr(entry.Code()));
        }
        stepKey_->SetEditable(true);
        if (QComboBox* combo = stepKey_->GetComboBox(); combo && combo->completer()) {
            // Any part of the name finds the key: "arr" offers the four arrows.
            combo->completer()->setFilterMode(Qt::MatchContains);
            combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
            combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
            if (combo->lineEdit())
                combo->lineEdit()->setPlaceholderText(Tr(QStringLiteral("Key name")));
        }
        stepKey_->SetCurSel(-1);
        stepKey_->SetWindowText(QString());
    }
    if (stepState_)
        stepState_->SetCurSel(0);
    if (stepDelay_)
        stepDelay_->SetWindowText(QString::number(library_.delay));
    if (keyList_)
        keyList_->SubscribeEvent(EVT_LV_SELCHANGED, Subscriber(&MacroRecordDlg::OnStepSelected, this), this);
}

void MacroRecordDlg::WaitForStepKey()
{
    if (recordCheck_ && recordCheck_->IsChecked())
        return; // the keys are being recorded
    const QString why = CaptureUnavailable();
    if (!why.isEmpty()) {
        ShowHint(why);
        return;
    }
    waitingStepKey_ = true;
    StartCapture();
    ShowHint(Tr(QStringLiteral("Press the key of the step on the keyboard.")));
    UpdateKeyBlock();
}

void MacroRecordDlg::TakeStepKey(std::uint32_t code)
{
    waitingStepKey_ = false;
    StopCapture();
    UpdateKeyBlock();
    ShowHint(QString());
    if (!stepKey_)
        return;
    for (int i = 0; i < stepKey_->GetCount(); ++i)
        if (std::uint32_t(stepKey_->GetItemData(i)) == code) {
            stepKey_->SetCurSel(i);
            stepKey_->SetWindowText(stepKey_->GetLBText(i));
            return;
        }
    ShowHint(Tr(QStringLiteral("This key has no name in the key list: choose the key of the step from the list.")));
}

std::uint32_t MacroRecordDlg::StepKeyCode() const
{
    if (!stepKey_)
        return 0;
    const QString text = stepKey_->GetWindowText().trimmed();
    if (text.isEmpty())
        return 0;
    for (int i = 0; i < stepKey_->GetCount(); ++i)
        if (stepKey_->GetLBText(i).compare(text, Qt::CaseInsensitive) == 0)
            return std::uint32_t(stepKey_->GetItemData(i));
    return 0;
}

bool MacroRecordDlg::OnStepSelected(SEventArgs& args)
{
    auto* change = args.As<EventLVSelChanged>();
    const MacroItem* item = change ? keyAdapter_.Item(change->iNewSel) : nullptr;
    if (!item)
        return false;
    // The selected step's values, ready to be changed.
    if (stepKey_)
        for (int i = 0; i < stepKey_->GetCount(); ++i)
            if (std::uint32_t(stepKey_->GetItemData(i)) == item->code) {
                stepKey_->SetCurSel(i);
                stepKey_->SetWindowText(stepKey_->GetLBText(i));
                break;
            }
    if (stepState_)
        stepState_->SetCurSel(item->state == 1 ? 1 : 2);
    if (stepDelay_)
        stepDelay_->SetWindowText(QString::number(item->delay));
    return false;
}

void MacroRecordDlg::OnStepCommand(const QString& name)
{
    MacroGroup* group = keyAdapter_.Group();
    if (!group) {
        ShowHint(Tr(QStringLiteral("Select the macro group the step belongs to (Add makes one).")));
        return;
    }
    const std::uint32_t code = StepKeyCode();
    if (code == 0) {
        ShowHint(Tr(QStringLiteral("Choose the key of the step from the list: type part of its name.")));
        if (stepKey_)
            stepKey_->setFocus();
        return;
    }
    std::int64_t delay = 0;
    const QString delayText = stepDelay_ ? stepDelay_->GetWindowText() : QString();
    if (KeyAndDelayAdapter::ScanDelay(delayText, delay) == KeyAndDelayAdapter::Scan::NoNumber || delay < 0) {
        ShowHint(Tr(QStringLiteral("Type the delay after the step in milliseconds (0 or more).")));
        if (stepDelay_)
            stepDelay_->setFocus();
        return;
    }
    const int state = stepState_ && stepState_->GetCurSel() >= 0 ? int(stepState_->GetItemData(stepState_->GetCurSel())) : 2;
    const KeyNameEntry& entry = KeyNameTable::Find(code);
    MacroItem item{code, 1, std::uint32_t(delay), std::string(entry.name)};
    std::vector<MacroItem> steps;
    if (state == 2) {
        steps = {item, item};
        steps[1].state = 0;
    } else {
        item.state = std::uint32_t(state);
        steps = {item};
    }

    const int selected = keyList_ ? keyList_->GetSel() : -1;
    int show = -1;
    if (name == u"step_change") {
        MacroItem* target = group->Item(selected);
        if (!target) {
            ShowHint(Tr(QStringLiteral("Select the step to change in the list.")));
            return;
        }
        target->code = code;
        target->name = item.name;
        target->delay = item.delay;
        if (state != 2)
            target->state = item.state;
        show = selected;
    } else {
        int at = name == u"step_insert" && selected >= 0 ? selected : group->ItemCount();
        show = at;
        for (const MacroItem& step : steps)
            group->InsertItem(at++, step);
    }
    ShowHint(QString());
    RefreshKeyList();
    if (keyList_ && show >= 0) {
        keyList_->SetSel(show);
        keyList_->EnsureVisible(show);
    }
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

