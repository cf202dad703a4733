// The panel registry and panel switching: exactly one registered panel is shown at a time. The
// first switch is immediate; every later one fades an overlay in, swaps the panels behind it at
// full cover, fades it out and then tells the host which kind of screen is shown.
#pragma once

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "shell/CoinPanel.h"
#include "shell/MainMenuBase.h"
#include "shell/PanelBase.h"
#include "shell/PanelType.h"

namespace pb {
struct ComponentType;
}

class PanelManager : public pb::Component {
  public:
    static PanelManager* instance;
    // The live manager, or an empty stand-in while there is none (it opens nothing and says so
    // at error level, as for a panel that is not registered).
    static PanelManager& get();

    pb::Image* jumpFade = nullptr;  // full-screen overlay; only its alpha is animated
    PanelType nowOpenPanel = PanelType::无;
    pb::Node* canvas = nullptr;  // root of the panel tree
    std::map<PanelType, PanelBase*> panelDic;
    bool isFirstOpen = true;
    // Direct references, typed by shell bases so the shell does not depend on the games.
    MainMenuBase* mainMenuPanel = nullptr;
    PanelBase* lightSaberMenuPanel = nullptr;
    PanelBase* gunMenuPanel = nullptr;
    PanelBase* gunGamePanel = nullptr;
    CoinPanel* smokeMenuPanel = nullptr;
    CoinPanel* smokeGamePanel = nullptr;

    void OpenPanel(PanelType type);
    void OpenPanel(PanelType type, int index);

    // Every node under parent (itself and hidden nodes included) carrying a component of the
    // kind, derived kinds included. Depth first with a stack, so children come last to first.
    static std::vector<pb::Node*> FindAllChildren(pb::Node* parent, const pb::ComponentType& type);
    template <class T>
    static std::vector<pb::Node*> FindAllChildren(pb::Node* parent) {
        std::vector<pb::Node*> found;
        walk(parent, [&](pb::Node* n) {
            if (n->getComponent<T>()) found.push_back(n);
        });
        return found;
    }

    pb::Routine fadeLerp(float durationTime, PanelType type);
    pb::Routine fadeLerp(float durationTime, PanelType type, int index);

    ~PanelManager() override;
    void awake() override;

  private:
    template <class F>
    static void walk(pb::Node* parent, F&& visit) {
        if (!parent) return;
        std::vector<pb::Node*> stack{parent};
        while (!stack.empty()) {
            pb::Node* n = stack.back();
            stack.pop_back();
            visit(n);
            for (int i = 0; i < n->childCount(); ++i) stack.push_back(n->child(i));
        }
    }

    void open(PanelType type, const int* index);
    void hideAllPanels();
    void initPanel(PanelType type, const int* index);
    void preparePanel(PanelType type);
    pb::Routine fade(float durationTime, PanelType type, bool withIndex, int index);
};
