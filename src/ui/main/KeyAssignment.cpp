#include "ui/main/KeyAssignment.h"

#include "driver/FilterChannel.h"
#include "settings/AppConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/controls/KeyNameTable.h"
#include "ui/framework/SApplication.h"
#include "ui/macro/MacroRecordDlg.h"

#include <memory>

namespace {

constexpr size_t kCaptureEntries = 256;

QString Tr(const QString& source)
{
    SApplication* app = SApplication::Instance();
    return app ? app->Tr(source) : source;
}

} // namespace

KeyAssignment::KeyAssignment(HidUsbFilter::FilterChannel& filter, MacroConfig& library, RecordConfig& records,
                             const AppConfig& config, std::map<int, QString>& editKeys, SHostWnd*& keyDialog)
    : filter_(filter), library_(library), records_(records), config_(config), editKeys_(editKeys), keyDialog_(keyDialog)
{
}

int KeyAssignment::Run(CoordButtonImage& picture, QWidget* parent, int usage, const QString& name)
{
    CoordButton button;
    if (!picture.GetButton(usage, &button))
        return 0;
    const int triggerCode = button.va * 65536 + button.id;
    editKeys_[usage] = name;

    int result = 0;
    {
        auto dialog = std::make_unique<MacroRecordDlg>(filter_, library_, editKeys_, config_);
        keyDialog_ = dialog.get();
        result = dialog->DoModal(parent);
        // The daemon forgets the keys it saw held while the dialog had them.
        filter_.SendZeroWord();
        if (result == IDOK)
            Assign(picture, usage, triggerCode, name);
        else if (result == kDeleteResult)
            Remove(picture, usage, triggerCode);
        dialog->DestroyWindow();
    }
    keyDialog_ = nullptr;
    editKeys_.clear();
    picture.Invalidate();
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

void KeyAssignment::Assign(CoordButtonImage& picture, int usage, int triggerCode, const QString& name)
{
    if (usage != 0) {
        picture.SetChecked(usage, 1);
        KeyRecord record;
        if (BuildRecord(library_, config_, triggerCode, name, record)) {
            QString label = name;
            if (!record.group.empty())
                label += QStringLiteral(" : ") + Tr(QString::fromStdString(record.group));
            picture.SetLabel(usage, label);
            records_.Upsert(record);
            records_.Save();
            SendCaptureList();
        }
    }
    library_.Save();
    SendCaptureList();
}

void KeyAssignment::Remove(CoordButtonImage& picture, int usage, int triggerCode)
{
    records_.Remove(triggerCode);
    picture.SetLabel(usage, QString());
    picture.SetChecked(usage, 0);
    records_.Save();
    SendCaptureList();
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
