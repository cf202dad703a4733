// Registers the hair-clipper prank's panels with the type registry.
#include "games/hair/HairGamePanel.h"
#include "games/hair/HairMenuPanel.h"
#include "platform/core/Reflect.h"

using namespace pb;

PB_REGISTER_GAME(hair) {
    PB_COMPONENT(HairMenuPanel, PanelBase).PB_REQUIRED(homeBtn, startBtn);

    PB_COMPONENT(HairGamePanel, PanelBase)
        .PB_REQUIRED(returnBtn, clipperOn, clipperOff)
        .PB_FIELDS(swtichOn, clipperVoice, timeIndex);
}
