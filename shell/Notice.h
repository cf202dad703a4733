// A short notice that says why nothing happened or what to do next ("press back again to exit",
// "not enough coins"): a banner over everything that shows for a moment and fades. The texts
// are the layout's, by name, so code names a message and never spells it.
#pragma once

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Notice : public pb::Component {
  public:
    static Notice* instance;

    pb::Node* box = nullptr;  // the banner, shown while a notice is up
    pb::Text* text = nullptr;
    std::map<std::string, std::string> messages;  // by name: "exit" -> "再按一次退出"
    float showTime = 2;                           // seconds on screen, the fade included
    float fadeTime = 0.3f;

    // Shows the message of that name (a name without one shows nothing) for showTime, from now.
    void Show(std::string name);
    // Takes the notice of that name away at once, if it is the one shown.
    void Hide(const std::string& name);
    bool showing() const { return left_ > 0; }

    // Through the one notice of the stage; nothing when there is none.
    static void say(const std::string& name);

    ~Notice() override;
    void awake() override;
    void update(float dt) override;

  private:
    void applyFade();
    float left_ = 0;
    std::string shown_;
    float boxAlpha_ = 1, textAlpha_ = 1;
};

void registerNoticeType();
