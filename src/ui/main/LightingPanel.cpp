#include "ui/main/LightingPanel.h"

#include "protocol/KeyboardProtocol.h"
#include "settings/LedEffectConfig.h"
#include "settings/SideModelConfig.h"
#include "ui/framework/SComboBox.h"
#include "ui/framework/SSliderBar.h"
#include "ui/framework/STabCtrl.h"
#include "ui/framework/SWindow.h"

#include <cstdint>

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

LightingPanel::LightingPanel(LightingControls& controls, LedEffectConfig& effects, SideModelConfig& sideModes,
                             protocol::KeyboardProtocol& keyboard)
    : controls_(controls), effects_(effects), sideModes_(sideModes), keyboard_(keyboard)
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
    if (selectInList && controls_.effectList)
        controls_.effectList->SetCurSel(current);
    const LedEffectEntry* entry = effects_.Entry(current);
    const int page = PageOfEffect(current);
    if (!entry || page < 0)
        return; // 20 and above: no page, no slider
    if (controls_.effectTab)
        controls_.effectTab->SetCurSel(page);
    if (current == 0) {
        SetSlider(controls_.brightnessSliders[2], entry->brightness);
    } else if (current == 1) {
        SetSlider(controls_.brightnessSliders[3], entry->brightness);
    } else {
        SetSlider(controls_.speedSliders[1], entry->speed);
        SetSlider(controls_.brightnessSliders[1], entry->brightness);
    }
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
    if (!entry)
        return;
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
