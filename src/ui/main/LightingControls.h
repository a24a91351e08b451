#pragma once

#include <array>
#include <vector>

class CoordButtonImage;
class SComboBox;
class SSliderBar;
class STabCtrl;
class SWindow;

// The main window's lighting controls, looked up at initialisation; null where the layout
// lacks one (every use then skips it).
struct LightingControls {
    STabCtrl* effectTab = nullptr;
    SComboBox* effectList = nullptr;
    SComboBox* inList = nullptr;
    SComboBox* sideList = nullptr;
    SSliderBar* sideSlider = nullptr;
    std::array<SSliderBar*, 4> speedSliders{};      // slot 2 stays null
    std::array<SSliderBar*, 4> brightnessSliders{};
    SWindow* sideLabel = nullptr;
    std::vector<SWindow*> directionRadios;
    std::vector<SWindow*> optionRadios;              // left and centre; neither checked means right
    SWindow* optionRightRadio = nullptr;             // checked to show a stored right-hand start
    CoordButtonImage* picture = nullptr;             // previews the chosen lighting
};
