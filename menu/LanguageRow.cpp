// The marks follow the language shown, whoever chose it (--lang, a stored choice, this row).
#include "menu/LanguageRow.h"

#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Platform.h"
#include "platform/core/Reflect.h"
#include "shell/AudioManager.h"

// On Android the row hides itself. The marks are set here too, so they do not wait for the first
// update.
void LanguageRow::start() {
    if (pb::Platform::running() == pb::RunningPlatform::Android) node()->setActive(false);
    update(0);
}

void LanguageRow::update(float) {
    const bool en = pb::Locale::current() == pb::Language::English;
    // Either mark may be left unassigned; the other is still coloured.
    if (chinese) chinese->color = en ? otherColor : chosenColor;
    if (english) english->color = en ? chosenColor : otherColor;
}

// An unknown code is logged and changes nothing, without a click. Otherwise the marks are
// recoloured within this call, not at the next frame.
void LanguageRow::Choose(const std::string& code) {
    auto lang = pb::Locale::fromCode(code);
    if (!lang) {
        pb::Log::warning("no such language: " + code);
        return;
    }
    clickSound();
    pb::Locale::choose(*lang);
    update(0);
}

void registerLanguageRowType() {
    PB_COMPONENT(LanguageRow).PB_FIELDS(chinese, english, chosenColor, otherColor).PB_OPS(Choose);
}
