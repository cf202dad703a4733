// The stage walk: pre-order over shown nodes, each component drawn in tree order. A look-only
// pass first folds every drawing call into a hash instead of making it: with skipping on (the
// window) a frame that would look exactly like the one on screen is neither drawn nor
// presented; it also asks for every picture the frame needs, which a waiting renderer (headless)
// waits for. The same walk over a hidden subtree prepares its pictures ahead.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/render/DrawState.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DepthOrder.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pb {

namespace draw {

// A held button or pad is drawn a little smaller about its centre, the moment the finger
// lands; only the picture changes, the node's own scale is left to the game.
float DrawState::pressScale(const Node& n) {
    // Buttons are asked before triggers, so a pressed button settles the matter: one that is not
    // interactable gives 1, even if a pressed EventTrigger sits on the same node.
    for (const auto& c : n.components())
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->pressed)
            return b->interactable ? b->pressedScale : 1.f;
    for (const auto& c : n.components())
        if (auto* t = dynamic_cast<const EventTrigger*>(c.get()); t && t->pressed)
            return t->pressedScale;
    return 1.f;
}

// Pre-order over shown nodes; `view` turns world units into screen pixels (the root
// canvas's world scale).
void DrawState::walk(Node& n, const glm::mat4& parentWorld, float view, bool inCanvas, bool force) {
    // `force` lets a hidden node be prepared; the recursive call does not pass it on.
    if (!n.activeSelf() && !force) return;
    glm::mat4 world = parentWorld * n.localMatrix();
    if (const float s = pressScale(n); s != 1.f) {
        // Scaling about the centre leaves it in place: with centre x 10 and scale 0.9, a point at
        // 20 lands on 19. The children inherit it through `world`.
        const glm::vec2 c = n.rectMin() + n.rectSize() * 0.5f;
        world = glm::translate(world, glm::vec3(c, 0.f));
        world = glm::scale(world, glm::vec3(s, s, 1.f));
        world = glm::translate(world, glm::vec3(-c, 0.f));
    }
    const auto& comps = n.components();
    bool layersBelow = false;  // the root canvas: its children are the layers
    // Only the outermost canvas sets `view` and has layers; below it `inCanvas` is true, so nested
    // canvases are passed over.
    if (!inCanvas)
        if (auto* cv = n.getComponent<Canvas>()) {
            inCanvas = true;
            layersBelow = true;
            view = cv->pixelsPerWorldUnit();
            if (cv->referenceSize.y > 0) canvasAspect = cv->referenceSize.x / cv->referenceSize.y;
        }
    Affine a{};
    bool haveAffine = false;
    for (auto& up : comps) {
        Component* c = up.get();
        if (!c->enabled()) continue;
        // Worked out at most once a node, and only if a component asks. It must come after the
        // press scale and the canvas's `view`, since it captures both by reference.
        auto affine = [&]() -> const Affine& {
            if (!haveAffine) a = makeAffine(world, view, height);
            haveAffine = true;
            return a;
        };
        if (auto* img = dynamic_cast<Image*>(c); img && img->thickness > 0)
            drawSolid(*img, n, world, view);
        else if (img)
            drawImage(*img, n, affine());
        else if (auto* txt = dynamic_cast<Text*>(c)) {
            // Text is skipped while preparing, but the look pass keeps `use` at Draw, so text
            // still reaches the walk's hash.
            if (use == RasterCache::Use::Draw) drawText(*txt, n, affine());
        } else if (auto* clips = dynamic_cast<ClipAnimation*>(c);
                   clips && use == RasterCache::Use::Prepare)
            prepareClipFrames(*clips);
        else if (auto* sr = dynamic_cast<SpriteRenderer*>(c))
            drawSprite(*sr, affine());
        else if (auto* pe = dynamic_cast<ParticleEmitter*>(c))
            drawParticles(*pe, affine());
    }
    // A node turned to face away has its z axis pointing backwards, as after a half turn about y;
    // its three children are then walked 2, 1, 0.
    const bool reversed = world[2].z < 0 && n.getComponent<DepthOrder>();
    for (int i = 0, e = n.childCount(); i < e; ++i) {
        Node* child = n.child(reversed ? e - 1 - i : i);
        if (layersBelow) {
            // Tested here as well as in `walk`, so that a hidden child is never listed in
            // `shownLayers`.
            if (!child->activeSelf()) continue;
            layer = child;
            if (use == RasterCache::Use::Draw) shownLayers.push_back(child);
        }
        walk(*child, world, view, inCanvas);
    }
    if (layersBelow) layer = nullptr;
}

// ---- preparing

DrawState::Place DrawState::placeOf(const Node& n) {
    Place p;
    if (n.parent()) p.above = n.parent()->worldMatrix();
    const Node* below = &n;
    // The climb goes on to the root, so the outermost canvas overwrites nearer ones, matching
    // `walk`. `below` trails one step behind: for canvas > panel > icon, the icon's layer is the
    // panel. A canvas with none above it gets no layer.
    for (const Node* a = &n; a; a = a->parent()) {
        if (auto* cv = a->getComponent<Canvas>()) {
            p.inCanvas = true;
            p.view = cv->pixelsPerWorldUnit();
            p.layer = below != a ? below : nullptr;
        }
        below = a;
    }
    return p;
}

void DrawState::prepareSubtree(Node& n) {
    const Place p = placeOf(n);
    use = RasterCache::Use::Prepare;
    dry = true;
    // `walk` sets the layer only when it passes the root canvas, which may lie above `n`, so it is
    // set by hand here.
    layer = p.layer;
    walk(n, p.above, p.view, p.inCanvas, true);
    finishPreparing();
}

void DrawState::prepareFrames(const Node& n, const std::vector<Picture*>& frames) {
    const Place p = placeOf(n);
    use = RasterCache::Use::Prepare;
    dry = true;
    layer = p.layer;
    framesOn(n, p, frames);
    finishPreparing();
}

// Draws every frame as if the node showed it now. An Image takes precedence over a SpriteRenderer,
// and null frames are passed over. The caller must already have set `use` and `dry`.
void DrawState::framesOn(const Node& n, const Place& p, const std::vector<Picture*>& frames) {
    const Affine a = makeAffine(p.above * n.localMatrix(), p.view, height);
    for (Picture* pic : frames) {
        if (!pic) continue;
        if (auto* img = n.getComponent<Image>())
            drawImage(*img, n, a, nullptr, pic);
        else if (auto* sr = n.getComponent<SpriteRenderer>())
            drawSprite(*sr, a, pic);
    }
}

// A clip may drive nodes elsewhere in the tree, so each target's place is found from its own
// ancestors and not from the walk's current matrix.
void DrawState::prepareClipFrames(ClipAnimation& clips) {
    for (const auto& [target, frames] : clips.spriteFrames())
        if (target) framesOn(*target, placeOf(*target), frames);
}

// Puts the state back to drawing. The gathered vertices are dropped, or they would leak into the
// next frame's first batch.
void DrawState::finishPreparing() {
    use = RasterCache::Use::Draw;
    dry = false;
    layer = nullptr;
    verts.clear();
    indices.clear();
    batchUpright = true;
}

}  // namespace draw

using draw::DrawState;

namespace {
// The renderer that drew last: the one that prepares pictures.
Renderer*& activeRenderer() {
    static Renderer* r = nullptr;
    return r;
}
}  // namespace

// Must run before a renderer goes away, since `prepare` dereferences the stored pointer. A
// different renderer that has drawn since is left in place.
void Renderer::forgetActive(const Renderer* r) {
    if (activeRenderer() == r) activeRenderer() = nullptr;
}

// False means that nothing was drawn: either there is no renderer, or the frame would match the
// last one.
bool Renderer::draw(Node* stage) {
    if (!renderer_) return false;
    DrawState& st = state();
    st.sdl = renderer_;
    if (st.generation != resourceGeneration()) {
        // Pictures were dropped; their addresses may now belong to new ones.
        SDL_Texture* keep = st.frameTarget;
        // Taken out of the state during the drop so that the frame's target outlives it, then put
        // back.
        st.frameTarget = nullptr;
        st.dropTextures();
        st.frameTarget = keep;
        st.generation = resourceGeneration();
    }
    ++st.frame;
    st.width = float(w_);
    st.height = float(h_);
    activeRenderer() = this;
    st.pictures.setRenderer(renderer_);
    // `canvasAspect` was set by an earlier walk, so a changed reference size reaches the pictures
    // on the next frame.
    st.pictures.setScreen(w_, h_, st.maxTexture, st.canvasAspect);
    st.pictures.setWaiting(waitForPictures_);
    // SDL gives the pitch in bytes and SoftTarget counts pixels of four bytes: 4320 becomes 1080.
    st.soft = surface_ ? draw::SoftTarget{static_cast<std::uint32_t*>(surface_->pixels),
                                          surface_->pitch / 4, w_, h_}
                       : draw::SoftTarget{};
    st.shownLayers.clear();
    auto uploads = [&st] { return st.uploads + std::uint64_t(st.pictures.stats().rasters); };
    const std::uint64_t uploadsBefore = uploads();
    st.pictures.beginFrame(st.frame);
    if ((skipUnchanged_ || waitForPictures_) && stage && w_ > 0 && h_ > 0) {
        Canvas::fitAll(*stage, {float(w_), float(h_)});
        glm::mat4 above = stage->parent() ? stage->parent()->worldMatrix() : glm::mat4(1.f);
        st.dry = true;
        // The hash starts from the same value each frame, so equal calls give equal results;
        // mixing in size and generation makes a resize or dropped resources force a redraw.
        st.look = 1469598103934665603ull;
        st.mixValue(w_);
        st.mixValue(h_);
        st.mixValue(st.generation);
        st.walk(*stage, above, 1.f, false);
        st.dry = false;
        st.verts.clear();
        st.indices.clear();
        st.batchUpright = true;
        // Waits before the uploads are compared and before the real walk, which then finds its
        // pictures ready.
        if (waitForPictures_) st.pictures.finish();
        const std::uint64_t look = st.look | 1;  // never 0, which means "unknown"
        if (skipUnchanged_) {
            // Equal calls are not enough: a picture uploaded during the look pass can change the
            // pixels behind the same calls.
            if (look == lastLook_ && uploads() == uploadsBefore) return false;
            // After an upload 0 is stored, which no look can equal, so the next frame is drawn
            // too.
            lastLook_ = uploads() == uploadsBefore ? look : 0;
        }
    }
    if (window_ && st.frameTarget) SDL_SetRenderTarget(renderer_, st.frameTarget);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // `drawBlend` mirrors the mode just given to SDL; change the two together.
    st.drawBlend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    if (stage && w_ > 0 && h_ > 0) {
        Canvas::fitAll(*stage, {float(w_), float(h_)});
        glm::mat4 above = stage->parent() ? stage->parent()->worldMatrix() : glm::mat4(1.f);
        st.walk(*stage, above, 1.f, false);
    }
    st.sweep();
    if (window_) {
        if (st.frameTarget) {
            // The target must be released first: SDL cannot copy from a texture it is drawing
            // into, and presenting needs the window as target.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, st.frameTarget, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    } else {
        // SDL queues its drawing; with no present to push it out, the flush makes the pixels
        // arrive before the surface is read.
        SDL_RenderFlush(renderer_);
    }
    return true;
}

void Renderer::finishPictures() {
    if (renderer_) state().pictures.finish();
}

Renderer::PictureStats Renderer::pictureStats() const {
    return state_ ? state_->pictures.stats() : PictureStats{};
}

// Does nothing until a renderer has drawn, since preparing relies on the height and screen that
// `draw` left in the state.
void Renderer::prepare(Node& subtree) {
    Renderer* r = activeRenderer();
    if (!r || !r->renderer_) return;
    r->state().prepareSubtree(subtree);
}

void Renderer::prepareFrames(const Node& node, const std::vector<Picture*>& frames) {
    Renderer* r = activeRenderer();
    if (!r || !r->renderer_ || frames.empty()) return;
    r->state().prepareFrames(node, frames);
}

}  // namespace pb
