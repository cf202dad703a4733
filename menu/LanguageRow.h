// The settings sheet's language row off Android: 中文 and English, the language shown marked. A
// tap shows every text in that language at once and remembers the choice. On Android the texts
// follow the host's language setting, so the row hides itself there.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "platform/ui/Image.h"

class LanguageRow : public pb::Component {
  public:
    pb::Image* chinese = nullptr;  // the two choices' backgrounds
    pb::Image* english = nullptr;
    pb::Color chosenColor{1, 1, 1, 1};
    pb::Color otherColor{1, 1, 1, 0.25f};

    void start() override;
    void update(float dt) override;
    // "zh" or "en"; anything else is ignored with a warning.
    void Choose(const std::string& code);
};

void registerLanguageRowType();
