#include "ui/main/LightingPanel.h"

#include "protocol/KeyboardProtocol.h"
#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"
#include "ui/controls/CoordButtonImage.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/SWindow.h"

#include <cstdint>
#include <vector>

namespace {

int SliderValue(SSliderBar* slider)
{
    return slider ? slider->GetValue() : 0;
}

void SetSlider(SSliderBar* slider, int value)
{
    if (slider)
        slider->SetValue(value);
}

int Selection(SComboBox* list)
{
    return list ? list->GetCurSel() : -1;
}

} // namespace

QString LightingPanel::SideLabelText(int sideMode)
{
    return sideMode >= 0 && sideMode <= 2 ? QStringLiteral("Speed") : QStringLiteral("Brightness");
}

LightingPanel::LightingPanel(LedEffectConfig& effects, SideModelConfig& sideModes, protocol::KeyboardProtocol& keyboard)
    : effects_(effects), sideModes_(sideModes), keyboard_(keyboard)
{
}

int LightingPanel::PageOfEffect(int effect)
{
    if (effect == 0)
        return 2;
    if (effect == 1)
        return 3;
    if (effect >= 2 && effect < LedEffectConfig::kEntryCount)
        return 1;
    return -1;
}

void LightingPanel::LoadEffectControls(bool selectInList)
{
    const int current = effects_.Current();
    ShowKeyboardDefaultItem(current == LedEffectConfig::kNoCurrent);
    if (selectInList && controls_.effectList)
        controls_.effectList->SetCurSel(current);
    const LedEffectEntry* entry = effects_.Entry(current);
    const int page = PageOfEffect(current);
    if (!entry || page < 0) {
        // No effect chosen: the page that says so, with no sliders that would act on nothing.
        if (current == LedEffectConfig::kNoCurrent && controls_.effectTab)
            controls_.effectTab->SetCurSel(kKeyboardDefaultPage);
        UpdatePreview();
        return;
    }
    if (controls_.effectTab)
        controls_.effectTab->SetCurSel(page);
    if (current == 0) {
        SetSlider(controls_.brightnessSliders[2], entry->brightness);
    } else if (current == 1) {
        SetSlider(controls_.brightnessSliders[3], entry->brightness);
        ShowOption(entry->selection);
    } else {
        SetSlider(controls_.speedSliders[1], entry->speed);
        SetSlider(controls_.brightnessSliders[1], entry->brightness);
    }
    UpdatePreview();
}

void LightingPanel::ShowKeyboardDefaultItem(bool shown)
{
    SComboBox* list = controls_.effectList;
    if (!list)
        return;
    const int index = LedEffectConfig::kNoCurrent;
    if (shown && list->GetCount() == index)
        list->InsertItem(index, QStringLiteral("Keyboard default"), 0, true);
    else if (!shown && list->GetCount() > index && list->GetCurSel() != index)
        list->DeleteString(index);
}

void LightingPanel::ShowOption(int option)
{
    std::vector<SWindow*> radios = controls_.optionRadios;
    radios.push_back(controls_.optionRightRadio);
    // 1 (and 0, sent as left) left, 2 centre, 3 right.
    const std::size_t shown = option == 2 ? 1 : option == 3 ? 2 : 0;
    if (radios.size() != 3 || !radios[shown])
        return;
    for (SWindow* radio : radios)
        if (radio)
            radio->SetCheck(radio == radios[shown]);
}

LightingChoice LightingPanel::StoredChoice() const
{
    LightingChoice choice;
    if (const LedEffectEntry* entry = effects_.Entry(effects_.Current())) {
        choice.effect = effects_.Current();
        choice.speed = entry->speed;
        choice.brightness = entry->brightness;
        choice.direction = entry->direction;
        choice.option = entry->selection;
    }
    if (const SideModelEntry* side = sideModes_.Entry(sideModes_.Current())) {
        choice.sideMode = sideModes_.Current();
        choice.sideLevel = side->Brightness();
    }
    return choice;
}

void LightingPanel::UpdatePreview()
{
    if (controls_.picture)
        controls_.picture->SetLighting(StoredChoice());
}

int LightingPanel::OptionFromRadios() const
{
    for (size_t i = 0; i < controls_.optionRadios.size(); ++i)
        if (controls_.optionRadios[i] && controls_.optionRadios[i]->IsChecked())
            return int(i) + 1;
    return 3;
}

void LightingPanel::StoreEffectControls()
{
    const int selection = Selection(controls_.effectList);
    effects_.current = selection;
    effects_.Save();
    LedEffectEntry* entry = effects_.Entry(selection);
    if (!entry) {
        UpdatePreview();
        return;
    }
    if (selection == 0) {
        entry->brightness = std::uint8_t(SliderValue(controls_.brightnessSliders[2]));
    } else if (selection == 1) {
        entry->brightness = std::uint8_t(SliderValue(controls_.brightnessSliders[3]));
        entry->selection = std::uint8_t(OptionFromRadios());
    } else {
        entry->speed = std::uint8_t(SliderValue(controls_.speedSliders[1]));
        entry->brightness = std::uint8_t(SliderValue(controls_.brightnessSliders[1]));
    }
    effects_.Save();
    UpdatePreview();
}

void LightingPanel::LoadSideControls(bool selectInList)
{
    const int current = sideModes_.Current();
    if (controls_.sideLabel)
        controls_.sideLabel->SetWindowText(SideLabelText(current), true);
    if (selectInList && controls_.sideList)
        controls_.sideList->SetCurSel(current);
    // Mode 12 (none) has no entry: the slider shows 0 then.
    const SideModelEntry* entry = sideModes_.Entry(current);
    SetSlider(controls_.sideSlider, entry ? entry->Brightness() : 0);
    UpdatePreview();
}

void LightingPanel::StoreSideControls()
{
    const int selection = Selection(controls_.sideList);
    sideModes_.current = selection;
    sideModes_.Save();
    if (SideModelEntry* entry = sideModes_.Entry(selection)) {
        entry->SetBrightness(SliderValue(controls_.sideSlider));
        sideModes_.Save();
    }
    UpdatePreview();
}

void LightingPanel::OnEffectChosen(int selection)
{
    effects_.current = selection;
    effects_.Save();
    LoadEffectControls(false);
    keyboard_.SendEffectCommand(selection, effects_.Entry(selection));
}

void LightingPanel::OnSideModeChosen(int selection)
{
    sideModes_.current = selection;
    sideModes_.Save();
    LoadSideControls(false);
    keyboard_.SendSideLightCommand(selection, sideModes_.Entry(selection));
}

void LightingPanel::OnEffectControlChanged()
{
    StoreEffectControls();
    const int selection = Selection(controls_.effectList);
    keyboard_.SendEffectCommand(selection, effects_.Entry(selection));
}

void LightingPanel::OnSideSliderChanged()
{
    StoreSideControls();
    const int selection = Selection(controls_.sideList);
    keyboard_.SendSideLightCommand(selection, sideModes_.Entry(selection));
}
