// Node and widget properties for scenario references.
#include "scenario/Properties.h"

#include "AudioSource.h"
#include "Button.h"
#include "ClipAnimation.h"
#include "Image.h"
#include "Slider.h"
#include "StateMachine.h"
#include "Text.h"
#include "Toggle.h"

namespace pb::scn {

bool nodeProperty(Node* n, const std::string& name, Resolved& out) {
    out.kind = Resolved::Kind::Value;
    out.angular = false;
    out.flatRect = false;
    if (name == "position")
        out.ref = property<glm::vec3>([n] { return n->localPosition(); },
                                      [n](glm::vec3 p) { n->setLocalPosition(p); });
    else if (name == "worldPosition")
        out.ref = property<glm::vec3>([n] { return n->worldPosition(); },
                                      [n](glm::vec3 p) { n->setWorldPosition(p); });
    else if (name == "rotation") {
        out.ref = property<glm::vec3>([n] { return n->localEuler(); },
                                      [n](glm::vec3 e) { n->setLocalEuler(e); });
        out.angular = true;
    } else if (name == "worldRotation") {
        out.ref = property<glm::vec3>([n] { return n->worldEuler(); });
        out.angular = true;
    } else if (name == "scale")
        out.ref = property<glm::vec3>([n] { return n->localScale(); },
                                      [n](glm::vec3 s) { n->setLocalScale(s); });
    else if (name == "size") {
        // Setting the size moves the size delta by the difference, whatever the anchors stretch.
        out.ref = property<glm::vec2>([n] { return n->rectSize(); },
                                      [n](glm::vec2 s) { n->sizeDelta += s - n->rectSize(); });
        out.flatRect = true;
    } else if (name == "anchoredPosition")
        out.ref = property<glm::vec2>([n] { return n->anchoredPosition(); },
                                      [n](glm::vec2 p) { n->setAnchoredPosition(p); });
    else if (name == "active")
        out.ref =
            property<bool>([n] { return n->activeSelf(); }, [n](bool on) { n->setActive(on); });
    else if (name == "name")
        out.ref = property<std::string>([n] { return n->name; },
                                        [n](std::string s) { n->name = std::move(s); });
    else if (name == "childCount")
        out.ref = property<int>([n] { return n->childCount(); });
    else
        return false;
    return true;
}

// Properties of the runtime's own components, for those the registry does not list.
bool componentProperty(Component* c, const std::string& name, Ref& out) {
    if (name == "enabled") {
        out = property<bool>([c] { return c->enabled(); }, [c](bool on) { c->setEnabled(on); });
        return true;
    }
    if (auto* img = dynamic_cast<Image*>(c)) {
        if (name == "alpha") {
            out = property<float>([img] { return img->color.a; },
                                  [img](float a) { img->color.a = a; });
            return true;
        }
        if (name == "fill") {
            out = property<float>([img] { return img->fillAmount; },
                                  [img](float f) { img->fillAmount = f; });
            return true;
        }
        if (name == "sprite") {
            out = property<Picture*>([img] { return img->sprite; },
                                     [img](Picture* p) { img->sprite = p; });
            return true;
        }
    }
    if (auto* t = dynamic_cast<Text*>(c)) {
        if (name == "text") {
            out = property<std::string>([t] { return t->text; },
                                        [t](std::string s) { t->text = std::move(s); });
            return true;
        }
    }
    if (auto* b = dynamic_cast<Button*>(c)) {
        if (name == "interactable") {
            out = property<bool>([b] { return b->interactable; },
                                 [b](bool on) { b->interactable = on; });
            return true;
        }
    }
    if (auto* t = dynamic_cast<Toggle*>(c)) {
        if (name == "interactable") {
            out = property<bool>([t] { return t->interactable; },
                                 [t](bool on) { t->interactable = on; });
            return true;
        }
        if (name == "isOn") {
            out = property<bool>([t] { return t->isOn; }, [t](bool on) { t->setIsOn(on); });
            return true;
        }
    }
    if (auto* s = dynamic_cast<Slider*>(c)) {
        if (name == "interactable") {
            out = property<bool>([s] { return s->interactable; },
                                 [s](bool on) { s->interactable = on; });
            return true;
        }
        if (name == "value") {
            out = property<float>([s] { return s->value; }, [s](float v) { s->setValue(v); });
            return true;
        }
    }
    if (auto* a = dynamic_cast<AudioSource*>(c)) {
        if (name == "clip") {
            out = property<AudioClip*>([a] { return a->clip; }, [a](AudioClip* k) { a->clip = k; });
            return true;
        }
        if (name == "volume") {
            out = property<float>([a] { return a->volume; }, [a](float v) { a->setVolume(v); });
            return true;
        }
        if (name == "loop") {
            out = property<bool>([a] { return a->loop(); }, [a](bool on) { a->setLoop(on); });
            return true;
        }
        if (name == "playing") {
            out = property<bool>([a] { return a->isPlaying(); });
            return true;
        }
    }
    if (auto* anim = dynamic_cast<ClipAnimation*>(c)) {
        if (name == "playing") {
            out = property<std::string>([anim] { return anim->playingClip(); },
                                        [anim](std::string clip) {
                                            if (clip.empty())
                                                anim->stop();
                                            else if (!anim->play(clip))
                                                throw ReflectError("no clip named " + clip);
                                        });
            return true;
        }
    }
    if (auto* sm = dynamic_cast<StateMachine*>(c)) {
        if (name == "state") {
            out = property<std::string>([sm] { return sm->state(); },
                                        [sm](std::string s) { sm->enter(s); });
            return true;
        }
    }
    return false;
}

bool isGlobalObject(const std::string& name) { return name == "Audio"; }

bool globalProperty(const std::string& object, const std::string& name, Ref& out) {
    if (object == "Audio" && name == "masterVolume") {
        // Read-only: the system sets it (the music switch); a scenario only looks.
        out = property<float>([] { return Audio::masterVolume(); });
        return true;
    }
    return false;
}

}  // namespace pb::scn
