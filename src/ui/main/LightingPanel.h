#pragma once

#include "ui/controls/LightingLook.h"
#include "ui/main/LightingControls.h"

#include <QString>

class LedEffectConfig;
class SideModelConfig;
namespace protocol {
class KeyboardProtocol;
}

// Keeps the lighting controls, the stored lighting settings and the keyboard in step. Every
// change is saved before its command goes out. User interface thread only.
class LightingPanel {
public:
    LightingPanel(LedEffectConfig& effects, SideModelConfig& sideModes, protocol::KeyboardProtocol& keyboard);

    // The window's controls once it has looked them up; none (the default) once they are gone.
    void SetControls(const LightingControls& controls) { controls_ = controls; }

    // The tab page that carries the parameters of EFFECT (-1 for none).
    static int PageOfEffect(int effect);

    // The untranslated text of the side slider's label: the dynamic modes 0 to 2 set a speed.
    static QString SideLabelText(int sideMode);

    // Shows the stored current effect (its page and sliders); with selectInList also selects it.
    void LoadEffectControls(bool selectInList);
    // The list's selection becomes the current effect, the controls of its page its entry.
    void StoreEffectControls();
    void LoadSideControls(bool selectInList);
    void StoreSideControls();

    // Event handlers.
    void OnEffectChosen(int selection);
    void OnSideModeChosen(int selection);
    // A slider or radio of the effect pages moved or was clicked.
    void OnEffectControlChanged();
    void OnSideSliderChanged();

    // Option of effect 1 from the radios: 1 left, 2 centre, 3 right (neither of the two checked).
    int OptionFromRadios() const;

    // The stored choice as the picture illustrates it.
    LightingChoice StoredChoice() const;

    // Tab page shown for "Keyboard default" (after a factory restore): a text, no controls.
    static constexpr int kKeyboardDefaultPage = 4;

private:
    // "Keyboard default" is a state, not a choice: its list item is there only while it is the
    // stored effect, so choosing any effect takes it away and a restore brings it back.
    void ShowKeyboardDefaultItem(bool shown);
    // The radios show the stored start point (0, never chosen, is sent as left).
    void ShowOption(int option);
    void UpdatePreview();

    LightingControls controls_;
    LedEffectConfig& effects_;
    SideModelConfig& sideModes_;
    protocol::KeyboardProtocol& keyboard_;
};
