// Node and widget properties for scenario references.
#include "scenario/Properties.h"

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/StateMachine.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace pb::scn {

// Maps a property name to a Ref whose getter and setter are lambdas over a node, or over the audio
// system for the one global property. The lambdas read and write when the Ref is used, and they
// hold the raw node pointer, so the node must outlive the Ref. Names given no setter, such as
// worldRotation and childCount, throw ReflectError when set. An unknown name returns false, and
// the caller words the error.
bool nodeProperty(Node* n, const std::string& name, Resolved& out) {
    // Reset first, so that flags from an earlier lookup do not carry over. An unknown name
    // therefore still changes these three, but not ref.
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
        // Degrees wrap: with this flag passed on, compareValues puts 359 and 1 two apart.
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
        // Lets size.z read as 0 although a Vec2 has only x and y.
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
