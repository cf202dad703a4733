// Reads a panel's field through the type registry and mirrors it in the view.
#include "shell/ChoiceViews.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace {

// The field's value, or none when the panel or the field is missing.
pb::Value read(pb::Component* panel, const std::string& field) {
    if (!panel) return {};
    const pb::ComponentType* type = panel->componentType();
    const pb::FieldInfo* f = type ? type->field(field) : nullptr;
    return f ? f->on(panel).get() : pb::Value{};
}

}  // namespace

// An index outside `texts`, or a field that is not a number, leaves the last text standing.
void ChoiceLabel::update(float) {
    const pb::Value v = read(panel, field);
    if (!text || !v.isNumber()) return;
    const int i = v.toInt();
    if (i >= 0 && i < int(texts.size()) && text->text != texts[std::size_t(i)])
        text->text = texts[std::size_t(i)];
}

void ChoiceMark::update(float) {
    const pb::Value v = read(panel, field);
    if (!mark || !(v.isNumber() || v.is<bool>())) return;  // a flag counts as 0 or 1
    const bool on = v.toInt() == value;
    if (mark->activeSelf() != on) mark->setActive(on);
}

// A null entry still takes a slot, so each remembered alpha keeps the index of its image or text.
void FlagDim::awake() {
    for (pb::Image* i : images) imageAlpha_.push_back(i ? i->color.a : 1.f);
    for (pb::Text* t : texts) textAlpha_.push_back(t ? t->color.a : 1.f);
}

void FlagDim::update(float) {
    const pb::Value v = read(panel, field);
    // A missing panel or a field that is not a bool counts as not dimmed, whatever `when` is.
    const bool dim = v.is<bool>() && v.as<bool>() == when;
    if (dim == dimmed_) return;
    dimmed_ = dim;
    // Scales the alpha remembered in awake, not the current one, so repeated flips do not
    // compound: 0.8 with dimAlpha 0.5 goes to 0.4 and back to 0.8.
    const float k = dim ? dimAlpha : 1.f;
    // The second bound covers a list that has grown since awake.
    for (std::size_t i = 0; i < images.size() && i < imageAlpha_.size(); ++i)
        if (images[i]) images[i]->color.a = imageAlpha_[i] * k;
    for (std::size_t i = 0; i < texts.size() && i < textAlpha_.size(); ++i)
        if (texts[i]) texts[i]->color.a = textAlpha_[i] * k;
}

void FieldFill::awake() {
    if (image) color_ = image->color;
}

void FieldFill::update(float) {
    const pb::Value v = read(panel, field);
    // `full` is the divisor below, so zero, negative or NaN leaves the image untouched.
    if (!image || !v.isNumber() || !(full > 0)) return;
    // With full 20, a value of 5 fills 0.25; 30 is clamped to 1 and takes doneColor.
    const float f = std::clamp(v.toFloat() / full, 0.f, 1.f);
    image->fillAmount = f;
    image->color = f >= 1.f ? doneColor : color_;
}

void registerChoiceViewTypes() {
    PB_COMPONENT(FieldFill).PB_FIELDS(panel, field, full, image, doneColor);
    PB_COMPONENT(ChoiceLabel).PB_FIELDS(panel, field, texts, text);
    PB_COMPONENT(ChoiceMark).PB_FIELDS(panel, field, value, mark);
    PB_COMPONENT(FlagDim).PB_FIELDS(panel, field, when, dimAlpha, images, texts);
}
