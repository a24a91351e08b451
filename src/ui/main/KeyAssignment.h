#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "ui/macro/GroupEdit.h"

class AppConfig;
class CaptureStatus;
class CoordButtonImage;
class MacroConfig;
class IKeyDialogHost;
class QWidget;
class RecordConfig;
struct KeyRecord;
namespace HidUsbFilter {
class FilterChannel;
}

// What a click on a key of the keyboard picture does: runs the key dialog for that key and
// turns its result into the key's assignment (stored in the records, shown on the picture
// and handed to the capture daemon), or removes the assignment.
class KeyAssignment {
public:
    // FILTER is the main window's channel; HOST keeps the key being edited and the dialog.
    KeyAssignment(HidUsbFilter::FilterChannel& filter, MacroConfig& library, RecordConfig& records,
                  const AppConfig& config, IKeyDialogHost& host);

    // What the dialog says when keys cannot be captured. May be null.
    void SetCaptureStatus(const CaptureStatus* status) { captureStatus_ = status; }

    // The key with USAGE (named NAME) was clicked on PICTURE; the dialog is modal over PARENT.
    // Returns the dialog's result (0 when the picture has no such key).
    int Run(CoordButtonImage& picture, QWidget* parent, int usage, const QString& name);

    // The record for the dialog's choice in LIBRARY, for the key TRIGGERCODE named KEYNAME;
    // false (and RECORD untouched) when the choice names nothing that exists.
    static bool BuildRecord(const MacroConfig& library, const AppConfig& config, int triggerCode,
                            const QString& keyName, KeyRecord& record);

    // Marks and labels on PICTURE exactly the keys RECORDS assign: the picture never remembers
    // a mark of its own. A key whose macro group is gone says so in its label (its tooltip).
    static void ShowRecords(CoordButtonImage& picture, const RecordConfig& records, const MacroConfig& library);
    static QString LabelOf(const KeyRecord& record, const MacroConfig& library);

    // Every macro record that plays a group in EDITS gets that group's new steps and name; a
    // deleted group's keys keep playing their last copy. Returns how many records changed
    // (none is saved).
    static int ApplyGroupEdits(RecordConfig& records, const std::vector<GroupEdit>& edits);

    // The capture list of RECORDS: their trigger codes in the store's order, at most the 256
    // the capture daemon takes.
    static std::vector<std::uint32_t> CaptureCodes(const RecordConfig& records);

private:
    void Assign(int triggerCode, const QString& name, const std::vector<GroupEdit>& edits);
    void Remove(int triggerCode, const std::vector<GroupEdit>& edits);
    void SendCaptureList();

    HidUsbFilter::FilterChannel& filter_;
    MacroConfig& library_;
    RecordConfig& records_;
    const AppConfig& config_;
    IKeyDialogHost& host_;
    const CaptureStatus* captureStatus_ = nullptr;
};
