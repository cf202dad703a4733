// The start-up notice: every run passes through the stage "health", which shows the software
// copyright holder and registration number for 3 s (or skips them on some channels), fixes the
// language code, and then loads the main stage.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"

class Health : public pb::Component {
  public:
    pb::Node* health = nullptr;  // the notice, with the texts "Agency" and "Software"
    std::string NextScene;       // the stage loaded after the notice

    // Class-wide start-up hook: right after the first stage of the run has loaded, moves on to
    // the notice unless the run began there.
    static void Initialize();
    void DownHealth();

    void start() override;

  private:
    pb::Routine waitDownHealth();
    void setChildText(const char* child, const std::string& text);
};
