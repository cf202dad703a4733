// Registers the UI widgets with the type registry, so that the layout can set their fields and
// bind their handlers, and the scenario driver can read them.
#include <functional>

#include "Button.h"
#include "Canvas.h"
#include "EventTrigger.h"
#include "Image.h"
#include "Reflect.h"
#include "Registration.h"
#include "ScrollContent.h"
#include "Slider.h"
#include "Text.h"
#include "Toggle.h"

namespace pb {

// Describes the widgets to the registry in one pass: the two enums first, then one chained
// registration per component. Most entries are pointers to data members. Lambdas are used where a
// value is part of a member, is computed, or is given a getter alone. The static flag lets the
// body run once per process, and later calls return immediately.
void registerUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    // Each name is paired with the enumerator's own value, so reordering the enum does not upset
    // the table. A new enumerator needs a line here as well, or it has no registered name.
    registerEnum<FillMethod>("FillMethod", {{"None", int(FillMethod::None)},
                                            {"Horizontal", int(FillMethod::Horizontal)},
                                            {"Vertical", int(FillMethod::Vertical)},
                                            {"Radial", int(FillMethod::Radial)}});
    registerEnum<TextAlign>("TextAlign", {{"Left", int(TextAlign::Left)},
                                          {"Center", int(TextAlign::Center)},
                                          {"Right", int(TextAlign::Right)}});

    registerComponent<Canvas>("Canvas")
        .field("referenceSize", &Canvas::referenceSize)
        .field("worldScale", &Canvas::worldScale);

    // "alpha" and "fill" hold no state of their own: they read and write color.a and fillAmount,
    // the same floats that the Alpha and Fill tweens write. Setting "alpha" to 0.5 on a colour of
    // (1, 0, 0, 1) gives (1, 0, 0, 0.5). "shownSprite" comes from a method and has no setter,
    // unlike the sprite and overrideSprite fields.
    registerComponent<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("color", &Image::color)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillFromEnd", &Image::fillFromEnd)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .property<float>(
            "alpha", [](Image& i) { return i.color.a; }, [](Image& i, float a) { i.color.a = a; })
        .property<float>(
            "fill", [](Image& i) { return i.fillAmount; },
            [](Image& i, float f) { i.fillAmount = f; })
        .property<Picture*>("shownSprite", [](Image& i) { return i.shownSprite(); });

    // As on Image, "alpha" is a view of color.a, so a later write to the whole color field
    // replaces it too.
    registerComponent<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("align", &Text::align)
        .field("bold", &Text::bold)
        .field("raycastTarget", &Text::raycastTarget)
        .property<float>(
            "alpha", [](Text& t) { return t.color.a; }, [](Text& t, float a) { t.color.a = a; });

    // "pressed" is exposed through a getter alone, although it is a data member like the fields
    // above it.
    registerComponent<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("pressedTint", &Button::pressedTint)
        .field("pressedScale", &Button::pressedScale)
        .field("onClick", &Button::onClick)
        .property<bool>("pressed", [](Button& b) { return b.pressed; });

    // The isOn field points at the member itself and so does not pass through setIsOn. The two
    // operations are registered separately for callers that want the methods.
    registerComponent<Toggle>("Toggle")
        .field("isOn", &Toggle::isOn)
        .field("interactable", &Toggle::interactable)
        .field("checkmark", &Toggle::checkmark)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn)
        .op("setIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);

    // As with Toggle, there are two ways in: the value field is the bare member, while setValue
    // runs the method.
    registerComponent<Slider>("Slider")
        .field("value", &Slider::value)
        .field("interactable", &Slider::interactable)
        .field("handle", &Slider::handle)
        .field("fill", &Slider::fill)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);

    registerComponent<ScrollContent>("ScrollContent")
        .field("horizontal", &ScrollContent::horizontal)
        .field("vertical", &ScrollContent::vertical)
        .property<bool>("dragging", [](ScrollContent& s) { return s.dragging; });

    registerComponent<EventTrigger>("EventTrigger")
        .field("onPress", &EventTrigger::onPress)
        .field("onRelease", &EventTrigger::onRelease)
        .field("pressedScale", &EventTrigger::pressedScale);
}

}  // namespace pb
