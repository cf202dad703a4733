// Registers the UI widgets with the type registry, so that the layout can set their fields and
// bind their handlers, and the scenario driver can read them.
#include "platform/ui/RegisterUi.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DepthOrder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollContent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace pb {

void registerUiTypes() {
    // Before the first update of a frame: canvases fitted to the screen, pointer events delivered.
    Engine::get().installPhase(Engine::Phase::Events,
                               {.run =
                                    [](float) {
                                        Engine& e = Engine::get();
                                        Canvas::fitAll(*e.stage(), e.screenSize());
                                        EventSystem::get().process();
                                    },
                                .reset = [] { EventSystem::get().reset(); }});

    registerEnum<FillMethod>("FillMethod", {{"None", int(FillMethod::None)},
                                            {"Horizontal", int(FillMethod::Horizontal)},
                                            {"Vertical", int(FillMethod::Vertical)},
                                            {"Radial", int(FillMethod::Radial)}});
    registerEnum<TextAlign>("TextAlign", {{"Left", int(TextAlign::Left)},
                                          {"Center", int(TextAlign::Center)},
                                          {"Right", int(TextAlign::Right)}});

    PB_COMPONENT(Canvas).PB_FIELDS(referenceSize, worldScale);

    PB_COMPONENT(Image)
        .PB_FIELDS(sprite, overrideSprite, color, fillMethod, fillAmount, fillFromEnd,
                   raycastTarget, preserveAspect, pictureOffset, pictureScale, thickness, layers,
                   sideTint)
        .property<float>(
            "alpha", [](Image& i) { return i.color.a; }, [](Image& i, float a) { i.color.a = a; })
        .property<float>(
            "fill", [](Image& i) { return i.fillAmount; },
            [](Image& i, float f) { i.fillAmount = f; })
        .property<Picture*>("shownSprite", [](Image& i) { return i.shownSprite(); });

    PB_COMPONENT(Text)
        .PB_FIELDS(text, color, fontSize, align, bold, raycastTarget)
        .property<float>(
            "alpha", [](Text& t) { return t.color.a; }, [](Text& t, float a) { t.color.a = a; });

    PB_COMPONENT(Button)
        .PB_FIELDS(interactable, pressedTint, pressedScale, onClick)
        .property<bool>("pressed", [](Button& b) { return b.pressed; });

    // Properties with their setters: the layout, the scenario driver and the host change them as
    // the widget itself does (the checkmark shown, the handlers run, the value kept in range).
    PB_COMPONENT(Toggle)
        .PB_PROPERTY(isOn, setIsOn)
        .PB_FIELDS(interactable, checkmark, onValueChanged)
        .PB_OPS(setIsOn, setIsOnWithoutNotify);

    PB_COMPONENT(Slider)
        .PB_PROPERTY(value, setValue)
        .PB_FIELDS(interactable, handle, fill, onValueChanged)
        .PB_OPS(setValue);

    PB_COMPONENT(ScrollContent)
        .PB_FIELDS(horizontal, vertical)
        .property<bool>("dragging", [](ScrollContent& s) { return s.dragging; });

    PB_COMPONENT(EventTrigger).PB_FIELDS(onPress, onRelease, pressedScale);

    PB_COMPONENT(DepthOrder);
}

}  // namespace pb
