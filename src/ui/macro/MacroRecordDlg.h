#pragma once

#include "settings/KeyRecord.h"
#include "settings/MacroConfig.h"
#include "ui/controls/ProgramIds.h"
#include "ui/framework/SHostDialog.h"
#include "ui/macro/GroupEdit.h"
#include "ui/macro/IOnMacroGroupClickedListener.h"
#include "ui/macro/KeyAndDelayAdapter.h"
#include "ui/macro/MacroGroupAdapter.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AppConfig;
class QKeyEvent;
class RecordConfig;
class SComboBox;
class SListView;
class SMCListView;
class STabCtrl;
namespace HidUsbFilter {
class FilterChannel;
}

// The key assignment dialog and macro editor: what the clicked key is to do (a macro group,
// one other key, a media key or a key combination), the macro library with its groups and
// steps, and recording of steps from the keyboard. Every choice lives in the library object,
// which the dialog changes directly; the caller turns the result into the key's assignment.
// The library is not saved while the dialog runs: Cancel (Escape, the close button) puts back
// everything as it was when the dialog opened, OK and Delete leave the edits for the caller to
// save once.
//
// While it exists the dialog is the filter channel's first listener and takes every key
// event, so the main window plays nothing meanwhile. Key events reach it as posted
// kKeyEventMessage messages: wParam the key code (page << 16 | usage), lParam bit 0 pressed
// and bits 1 and up the event's time in microseconds on the monotonic clock (0: unknown, the
// time of handling counts then).
class MacroRecordDlg : public SHostDialog, public IOnMacroGroupClickedListener {
public:
    using EditKeys = std::map<int, QString>;

    static constexpr const char* kClassName = "macro::Grouplg";
    static constexpr const char* kLayout = "LAYOUT:macro";
    static constexpr UINT kKeyEventMessage = WM_USER + 1;
    // Results of DoModal: IDOK assigns, IDCANCEL changes nothing, kDeleteResult (the id of
    // btnDelete) removes the key's assignment.
    static constexpr int kDeleteResult = ProgramId::btnDelete;

    MacroRecordDlg(HidUsbFilter::FilterChannel& filter, MacroConfig& library, const EditKeys& editKeys,
                   const AppConfig& config);
    ~MacroRecordDlg() override;

    void OnMacroGroupClicked(int index, const QString& name) override;

    // Before the dialog runs: the clicked key's own record (null: the key has none, and the
    // dialog opens on the last choice), and the records that tell which keys use a group.
    void SetAssignment(const KeyRecord* record);
    void SetRecords(const RecordConfig* records) { records_ = records; }
    // Says, in the interface's language, why keys cannot be captured now (empty: they can).
    using CaptureCheck = std::function<QString()>;
    void SetCaptureCheck(CaptureCheck check) { captureCheck_ = std::move(check); }

    // After OK or Delete: whether the choices and groups are as the dialog opened on them,
    // and what happened to each group that existed then (for the keys that play it).
    bool Unchanged() const { return unchanged_; }
    const std::vector<GroupEdit>& GroupEdits() const { return groupEdits_; }

    // What keeps OK from assigning the current choice; empty when it is complete.
    QString MissingChoice() const;
    // The line under the pages: what the dialog has to say about the current state.
    QString HintText() const;
    // Whether the dialog keeps the keyboard's keys from its own controls now.
    bool BlocksKeys() const { return blockKeys_; }

    // Picks the file an export writes (save true) or an import reads (save false) in place of
    // the person; an empty path cancels. TITLE is the file dialog's, SUGGESTED the name it
    // offers (empty: none).
    class IFileChooser {
    public:
        virtual ~IFileChooser() = default;
        virtual QString ChooseFile(bool save, const QString& title, const QString& suggested) = 0;
    };
    // Null (the default): the person picks in the file dialog. Not owned; it must outlive the
    // dialog or be taken back with null.
    void SetFileChooser(IFileChooser* chooser) { fileChooser_ = chooser; }

    // The filter channel's listener, on its monitor thread: posts the event and consumes it.
    int OnFilterKey(std::uint8_t page, std::uint16_t usage, bool pressed);

    MacroGroupAdapter& GroupAdapter() { return groupAdapter_; }
    KeyAndDelayAdapter& KeyAdapter() { return keyAdapter_; }
    bool IsCapturing() const { return capturing_; }

protected:
    bool ProcessWindowMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    bool OnFireEvent(SEventArgs& args) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void End(int code);
    void ApplyAssignment();
    void TellDuplicatesApart();
    std::vector<GroupEdit> ComputeGroupEdits() const;
    // Why keys cannot be captured now; empty when the capture service works.
    QString CaptureUnavailable() const;
    void ShowHint(const QString& text);
    void UpdateKeyBlock();
    void UpdateGroupUsers();
    QStringList KeysUsing(const std::string& group) const;
    void DeleteSelectedGroup();
    void OnRenameRefused(int index, bool empty);
    void SetUpStepEntry();
    void OnStepCommand(const QString& name);
    bool OnStepSelected(SEventArgs& args);
    std::uint32_t StepKeyCode() const;
    void WaitForStepKey();
    void TakeStepKey(std::uint32_t code);
    LRESULT OnKeyEvent(std::uint32_t code, bool pressed, std::int64_t timeUs);
    bool OnCommand(SEventArgs& args);
    bool OnRecordCheck(SEventArgs& args);
    bool OnComboChanged(SEventArgs& args);
    bool OnEditChanged(SEventArgs& args);
    bool OnPageChanged(SEventArgs& args);
    void OnDelayMode(int mode);
    void OnItemCommand(const QString& name);
    void OnRecordToggled();
    void ImportGroups();
    void ExportGroup();
    QString ChooseFile(bool save, const QString& title, const QString& suggested);
    void StartCapture();
    void StopCapture();
    void SetCapturing(bool on);
    int GroupSelection() const;
    void RefreshKeyList(bool scrollToEnd = false);

    SListView* groupList_ = nullptr;
    SMCListView* keyList_ = nullptr;
    std::int64_t lastEventTime_ = -1; // microseconds on the monotonic clock; -1: none yet
    SWindow* delayChecks_[3] = {};
    SWindow* repeatEdit_ = nullptr;
    SWindow* delayEdit_ = nullptr;
    SWindow* recordCheck_ = nullptr;
    SWindow* singleCheck_ = nullptr;
    SWindow* singleKeyText_ = nullptr;
    STabCtrl* modeTab_ = nullptr;
    SComboBox* mediaCombo_ = nullptr;
    SComboBox* functionCombo_ = nullptr;
    SComboBox* playCombo_ = nullptr;
    MacroGroupAdapter groupAdapter_;
    KeyAndDelayAdapter keyAdapter_;
    MacroConfig& library_;
    const EditKeys& editKeys_;
    HidUsbFilter::FilterChannel& filter_;
    const AppConfig& config_;
    int captureStarted_ = 0;
    bool capturing_ = false; // the daemon reports every key for the dialog
    bool blockKeys_ = false; // the dialog keeps the keyboard's keys from its own controls
    bool waitingStepKey_ = false; // the next key pressed is the step's key

    std::optional<MacroConfig::SaveHold> hold_;
    MacroConfig::State before_;  // as the dialog found the library
    MacroConfig::State opened_;  // as the dialog showed it first (the key's own assignment)
    std::vector<int> origins_;   // per group: its index in before_, -1 for a group added here
    std::optional<KeyRecord> assignment_;
    const RecordConfig* records_ = nullptr;
    CaptureCheck captureCheck_;
    IFileChooser* fileChooser_ = nullptr;
    std::vector<GroupEdit> groupEdits_;
    bool unchanged_ = false;
    bool ended_ = false;
    bool ready_ = false; // initialised: changes from here on are the user's
    SWindow* hintText_ = nullptr;
    SComboBox* stepKey_ = nullptr;
    SComboBox* stepState_ = nullptr;
    SWindow* stepDelay_ = nullptr;
    SWindow* groupUsersText_ = nullptr;
    QString hint_;
};
