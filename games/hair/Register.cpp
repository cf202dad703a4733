// Registers the hair-clipper prank's panels with the type registry.
#include "Reflect.h"
#include "games/hair/HairGamePanel.h"
#include "games/hair/HairMenuPanel.h"

using namespace pb;

PB_REGISTER_GAME(hair) {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<HairMenuPanel, PanelBase>("HairMenuPanel")
        .field("homeBtn", &HairMenuPanel::homeBtn)
        .field("startBtn", &HairMenuPanel::startBtn);

    registerComponent<HairGamePanel, PanelBase>("HairGamePanel")
        .field("returnBtn", &HairGamePanel::returnBtn)
        .field("clipperOn", &HairGamePanel::clipperOn)
        .field("clipperOff", &HairGamePanel::clipperOff)
        .field("swtichOn", &HairGamePanel::swtichOn)
        .field("clipperVoice", &HairGamePanel::clipperVoice)
        .field("timeIndex", &HairGamePanel::timeIndex);
}
