#include "ui/main/KeyAssignment.h"

#include "driver/filter/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/main/CaptureStatus.h"
#include "ui/main/IKeyDialogHost.h"
#include "ui/controls/KeyNameTable.h"
#include "ui/framework/SApplication.h"
#include "ui/macro/MacroRecordDlg.h"

#include <memory>

namespace {

constexpr size_t kCaptureEntries = 256;
constexpr int kAllKeys = 0x7FFFFFFF;

QString Tr(const QString& source)
{
    SApplication* app = SApplication::Instance();
    return app ? app->Tr(source) : source;
}

} // namespace

KeyAssignment::KeyAssignment(HidUsbFilter::FilterChannel& filter, MacroConfig& library, RecordConfig& records,
                             const AppConfig& config, IKeyDialogHost& host)
    : filter_(filter), library_(library), records_(records), config_(config), host_(host)
{
}

int KeyAssignment::Run(CoordButtonImage& picture, QWidget* parent, int usage, const QString& name)
{
    CoordButton button;
    if (!picture.GetButton(usage, &button))
        return 0;
    const int triggerCode = button.va * 65536 + button.id;
    const IKeyDialogHost::EditKeys& editKeys = host_.KeyEditStarted(usage, name);

    const KeyRecord* existing = nullptr;
    for (const KeyRecord& record : records_.Records())
        if (record.code == triggerCode) {
            existing = &record;
            break;
        }

    int result = 0;
    {
        auto dialog = std::make_unique<MacroRecordDlg>(filter_, library_, editKeys, config_);
        dialog->SetAssignment(existing);
        dialog->SetRecords(&records_);
        if (const CaptureStatus* status = captureStatus_)
            dialog->SetCaptureCheck([status] { return status->Text(); });
        host_.KeyDialogOpened(dialog.get());
        result = dialog->DoModal(parent);
        // The daemon forgets the keys it saw held while the dialog had them.
        filter_.SendZeroWord();
        if (result == IDOK) {
            // OK on a key's own assignment, untouched, changes nothing at all.
            if (!(existing && dialog->Unchanged()))
                Assign(triggerCode, name, dialog->GroupEdits());
        } else if (result == MacroRecordDlg::kDeleteResult) {
            Remove(triggerCode, dialog->GroupEdits());
        }
        dialog->DestroyWindow();
    }
    host_.KeyDialogClosed();
    ShowRecords(picture, records_, library_);
    return result;
}

bool KeyAssignment::BuildRecord(const MacroConfig& library, const AppConfig& config, int triggerCode,
                                const QString& keyName, KeyRecord& record)
{
    KeyRecord built;
    built.code = triggerCode;
    built.type = std::int32_t(library.type);
    built.name = keyName.toStdString();
    switch (library.type) {
    case 0: {
        if (library.group < 0)
            return false; // no group is chosen (a negative index would mean "the chosen one")
        const MacroGroup* group = library.Group(library.group);
        if (!group)
            return false;
        built.items = group->Items();
        built.repeat = std::int32_t(library.repeat);
        built.play = library.playValue;
        built.group = group->Name();
        break;
    }
    case 1: {
        const KeyNameEntry& target = KeyNameTable::Find(library.skcode);
        built.items.push_back({library.skcode, 0, 0, std::string()});
        built.play = 1;
        built.repeat = 1;
        built.group = std::string(target.name);
        break;
    }
    case 2: {
        if (library.media >= config.funkeys.size())
            return false;
        const FunKey& key = config.funkeys[library.media];
        built.items.push_back({key.code, 0, 0, std::string()});
        built.play = 1;
        built.repeat = 1;
        built.group = key.name;
        break;
    }
    case 3: {
        if (library.function >= config.combkeys.size() || config.combkeys[library.function].codes.empty())
            return false;
        const CombKey& key = config.combkeys[library.function];
        // All keys down in order (each a millisecond longer than its pause), then all up.
        for (const CombKey::Pair& pair : key.codes)
            built.items.push_back({std::uint32_t(pair.code), 1, std::uint32_t(pair.delay) + 1, std::string()});
        for (const CombKey::Pair& pair : key.codes)
            built.items.push_back({std::uint32_t(pair.code), 0, std::uint32_t(pair.delay), std::string()});
        built.play = 2;
        built.repeat = 1;
        built.group = key.name;
        break;
    }
    default:
        return false;
    }
    record = std::move(built);
    return true;
}

void KeyAssignment::Assign(int triggerCode, const QString& name, const std::vector<GroupEdit>& edits)
{
    // Other keys follow the groups' edits first: the new record already names a group as it is now.
    const int followed = ApplyGroupEdits(records_, edits);
    KeyRecord record;
    const bool built = BuildRecord(library_, config_, triggerCode, name, record);
    if (built)
        records_.Upsert(record);
    if (built || followed > 0) {
        records_.Save();
        SendCaptureList();
    }
    library_.Save();
}

void KeyAssignment::Remove(int triggerCode, const std::vector<GroupEdit>& edits)
{
    records_.Remove(triggerCode);
    ApplyGroupEdits(records_, edits);
    records_.Save();
    library_.Save();
    SendCaptureList();
}

QString KeyAssignment::LabelOf(const KeyRecord& record, const MacroConfig& library)
{
    QString label = QString::fromStdString(record.name);
    if (!record.group.empty())
        label += QStringLiteral(" : ") + Tr(QString::fromStdString(record.group));
    if (record.type == 0) {
        bool found = false;
        for (const MacroGroup& group : library.Groups())
            found = found || group.Name() == record.group;
        if (!found)
            label += QStringLiteral(" (") + Tr(QStringLiteral("macro deleted, plays its last copy")) + QLatin1Char(')');
    }
    return label;
}

void KeyAssignment::ShowRecords(CoordButtonImage& picture, const RecordConfig& records, const MacroConfig& library)
{
    picture.SetChecked(kAllKeys, 0);
    picture.SetLabel(kAllKeys, QString());
    for (const KeyRecord& record : records.Records()) {
        const int usage = record.code & 0xFFFF;
        picture.SetChecked(usage, 1);
        picture.SetLabel(usage, LabelOf(record, library));
    }
    picture.Invalidate();
}

int KeyAssignment::ApplyGroupEdits(RecordConfig& records, const std::vector<GroupEdit>& edits)
{
    // Matched against the records as they are before any change, so two groups that swap
    // names do not pass their keys on twice.
    std::vector<KeyRecord> changed;
    for (const KeyRecord& record : records.Records()) {
        if (record.type != 0)
            continue;
        for (const GroupEdit& edit : edits) {
            if (edit.before != record.group || !edit.after)
                continue;
            KeyRecord updated = record;
            updated.group = edit.after->Name();
            updated.items = edit.after->Items();
            if (updated.group != record.group || updated.items != record.items)
                changed.push_back(std::move(updated));
            break;
        }
    }
    for (const KeyRecord& record : changed)
        records.Upsert(record);
    return int(changed.size());
}

std::vector<std::uint32_t> KeyAssignment::CaptureCodes(const RecordConfig& records)
{
    std::vector<std::uint32_t> codes;
    for (const KeyRecord& record : records.Records()) {
        if (codes.size() == kCaptureEntries)
            break;
        codes.push_back(std::uint32_t(record.code));
    }
    return codes;
}

void KeyAssignment::SendCaptureList()
{
    filter_.SendCaptureList(CaptureCodes(records_));
}
