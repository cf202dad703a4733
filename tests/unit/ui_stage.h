// A live stage with one canvas for widget and animation tests, and a finger to poke it with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace pbtest {

class StageTest : public ::testing::Test {
  protected:
    // Screen and reference size equal: one screen pixel per canvas unit, canvas centre at the
    // screen centre unless a test changes the screen.
    glm::vec2 screen{1080, 1920};

    void SetUp() override {
        pb::Engine::get().reset();
        root_ = std::make_unique<pb::Node>("root");
        canvas = root_->createChild("Canvas");
        canvasComp = canvas->addComponent<pb::Canvas>();
        canvasComp->referenceSize = {1080, 1920};
    }
    void TearDown() override { pb::Engine::get().reset(); }

    // Goes live: awake and onEnable run for everything shown.
    void go() {
        pb::Engine::get().setScreenSize(screen);
        pb::Engine::get().setStage(std::move(root_));
        canvasComp->fitToScreen(screen);
    }

    // A rectangle of the given size at a position relative to its parent's pivot.
    static pb::Node* rect(pb::Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                          bool withImage = true) {
        pb::Node* n = parent->createChild(name);
        n->sizeDelta = size;
        n->setLocalPosition({pos, 0});
        if (withImage) n->addComponent<pb::Image>();
        return n;
    }

    // Screen pixel of a canvas point (canvas centre is the origin).
    glm::vec2 at(glm::vec2 canvasPoint) const {
        return screen * 0.5f + canvasPoint * canvasComp->scaleFactor();
    }

    void frame(float dt = 1 / 60.f) { pb::Engine::get().frame(dt); }
    void down(glm::vec2 s) {
        pb::Engine::get().input.press(s);
        frame();
    }
    void move(glm::vec2 s) {
        pb::Engine::get().input.move(s);
        frame();
    }
    void up() {
        pb::Engine::get().input.release();
        frame();
    }
    void tap(glm::vec2 s) {
        down(s);
        up();
    }

    pb::Node* canvas = nullptr;
    pb::Canvas* canvasComp = nullptr;

  private:
    std::unique_ptr<pb::Node> root_;
};

}  // namespace pbtest
