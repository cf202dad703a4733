// Headless drawing of small trees into a 64 x 64 surface, checked pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/assets/Asset.h"
#include "platform/assets/Fonts.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DepthOrder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace pb;

namespace {

// Draws small node trees without a window and compares single pixels with colours worked out by
// hand. The fixture gives one canvas unit per pixel with the origin in the middle; a test adds
// boxes, calls draw() and samples points. The first draw() hands the tree to the engine, so a test
// that needs a second tree builds a new root before drawing again. Rgb carries a sampled colour to
// the comparisons and into their failure messages.
struct Rgb {
    int r, g, b;
};

// Lets a sampled colour be streamed into a failure message, as expectColor does with the colour it
// got.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One canvas unit per pixel on a 64 x 64 screen; the canvas origin is the screen centre.
class DrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::get().reset();
        Engine::get().setScreenSize({64, 64});
        // A fatal failure in SetUp keeps the test body from running, so no test draws on a surface
        // that did not open.
        ASSERT_TRUE(renderer.openHeadless(64, 64));
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
    }
    void TearDown() override {
        Engine::get().reset();
        Engine::get().setScreenSize({1080, 1920});
    }

    // A rectangle centred at `centre` (canvas units from the screen centre).
    Node* box(glm::vec2 centre, glm::vec2 size, Color color, Node* parent = nullptr) {
        // Without a parent the box goes straight under the canvas, so its position counts from the
        // screen centre.
        Node* n = (parent ? parent : canvasNode)->createChild("box");
        n->sizeDelta = size;
        n->setLocalPosition({centre, 0});
        n->addComponent<Image>()->color = color;
        return n;
    }

    // Moves the tree into the engine the first time. Later calls find root empty and repaint the
    // same stage, which shows changes made to its nodes in between; a newly assigned root replaces
    // the stage.
    void draw() {
        if (root) Engine::get().setStage(std::move(root));
        renderer.draw(Engine::get().stage());
    }

    // Screen pixel with y up, as the program counts them.
    Rgb at(int x, int yUp) {
        // SDL counts rows from the top, so y is turned over: yUp 0 reads row 63 of the 64.
        SDL_Rect r{x, renderer.height() - 1 - yUp, 1, 1};
        Uint32 p = 0;
        EXPECT_EQ(SDL_RenderReadPixels(renderer.sdl(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4), 0);
        // In the ARGB8888 format red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7;
        // alpha is left out.
        return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    }
    // Pixel at canvas coordinates (origin at the screen centre).
    Rgb atCanvas(float x, float y) { return at(int(32 + x), int(32 + y)); }

    // The tolerance takes up rounding in blending, where half of 255 may come out as 127 or 128.
    static void expectColor(Rgb got, Rgb want, int tol = 3) {
        EXPECT_NEAR(got.r, want.r, tol) << got;
        EXPECT_NEAR(got.g, want.g, tol) << got;
        EXPECT_NEAR(got.b, want.b, tol) << got;
    }

    Renderer renderer;
    std::unique_ptr<Node> root;
    Node* canvasNode = nullptr;
};

TEST_F(DrawTest, PlainQuadsTintAlphaAndOrder) {
    box({-16, 0}, {32, 64}, {1, 0, 0, 1});            // left half red
    // Over the black background half-transparent blue comes to 0.5 * 255, about 128.
    box({16, 0}, {32, 64}, {0, 0, 1, 0.5f});          // right half half-transparent blue
    box({-16, 16}, {8, 8}, Color::rgba8(0, 255, 0));  // later sibling drawn on top
    box({-16, -16}, {8, 8}, {1, 1, 1, 1})->setActive(false);
    draw();
    expectColor(atCanvas(-24, 0), {255, 0, 0});
    expectColor(atCanvas(24, 0), {0, 0, 128});
    expectColor(atCanvas(-16, 16), {0, 255, 0});
    expectColor(atCanvas(-16, -16), {255, 0, 0});  // hidden box not drawn
}

TEST_F(DrawTest, SpritesAreTintedAndFaded) {
    Picture* white = Resources::loadPicture("pictures/ui/white");
    ASSERT_NE(white, nullptr);
    Picture* circle = Resources::loadPicture("pictures/ui/circle");
    ASSERT_NE(circle, nullptr);
    box({-16, 0}, {32, 64}, {0, 1, 0, 1})->getComponent<Image>()->sprite = white;
    // A quarter of white over black gives about 64 in each channel.
    box({16, 0}, {32, 64}, {1, 1, 1, 0.25f})->getComponent<Image>()->sprite = white;
    // The circle's radius is 10. The sample at (-25, 9) is (-9, 9) from its centre, 12.7 away, so
    // the green box must show through there.
    Image* round = box({-16, 0}, {20, 20}, {1, 0, 1, 1})->getComponent<Image>();
    round->sprite = white;
    round->overrideSprite = circle;  // drawn instead of the sprite
    draw();
    expectColor(atCanvas(-4, 28), {0, 255, 0});
    expectColor(atCanvas(16, 0), {64, 64, 64});
    expectColor(atCanvas(-16, 0), {255, 0, 255});
    expectColor(atCanvas(-25, 9), {0, 255, 0});  // the circle's corner is transparent
}

// The square reaches from -20 to 20. A horizontal half is lit up to x = 0, and a quarter from the
// right covers 10 to 20, so 12 and 15 are lit and 0 is dark. Radial fills start at the top and run
// clockwise, so a quarter is the upper right part.
TEST_F(DrawTest, FillsCutTheQuad) {
    // Each case draws a white 40 x 40 square at the centre with one fill, then samples points
    // (canvas units from the centre) that must be lit or dark.
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        // Starts the fill from the other side: the right for a horizontal fill, counter-clockwise
        // for a radial one.
        bool fromEnd;
        glm::vec2 lit[2];
        glm::vec2 dark[2];
    };
    const Case cases[] = {
        {"horizontal half",
         FillMethod::Horizontal,
         0.5f,
         false,
         {{-10, 0}, {-2, 15}},
         {{2, 0}, {15, -15}}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         0.25f,
         true,
         {{15, 0}, {12, -15}},
         {{0, 0}, {-15, 0}}},
        {"vertical", FillMethod::Vertical, 0.5f, false, {{0, -10}, {15, -2}}, {{0, 2}, {-15, 15}}},
        {"radial quarter",
         FillMethod::Radial,
         0.25f,
         false,
         {{10, 10}, {15, 3}},
         {{-10, 10}, {10, -10}}},
        {"radial three quarters",
         FillMethod::Radial,
         0.75f,
         false,
         {{10, -10}, {-10, -10}},
         {{-10, 10}, {-3, 15}}},
        {"radial quarter counter-clockwise",
         FillMethod::Radial,
         0.25f,
         true,
         {{-10, 10}, {-15, 3}},
         {{10, 10}, {-10, -10}}},
        {"radial full", FillMethod::Radial, 1.f, false, {{-15, 15}, {15, 15}}, {{25, 0}, {0, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's tree went to the engine when it was drawn, so each case drops that
        // stage and builds its own.
        Engine::get().reset();
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
        Image* img = box({0, 0}, {40, 40}, {1, 1, 1, 1})->getComponent<Image>();
        img->sprite = Resources::loadPicture("pictures/ui/white");
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        img->fillFromEnd = c.fromEnd;
        draw();
        for (glm::vec2 p : c.lit) expectColor(atCanvas(p.x, p.y), {255, 255, 255});
        for (glm::vec2 p : c.dark) expectColor(atCanvas(p.x, p.y), {0, 0, 0});
    }
}

TEST_F(DrawTest, EmptyFillDrawsNothing) {
    Image* img = box({0, 0}, {40, 40}, {1, 1, 1, 1})->getComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0;
    draw();
    // Samples near the left edge, where a horizontal fill would begin, so even a small amount
    // drawn would show.
    expectColor(atCanvas(-15, 0), {0, 0, 0});
}

// The first box shrinks to 10 units either side of the centre, so 7 is lit and 13 is dark. The
// point (10, 20) would lie on the yellow bar if it were not turned upright.
TEST_F(DrawTest, RotationAboutYIsForeshortened) {
    Node* n = box({0, 0}, {40, 20}, {1, 1, 1, 1});
    n->setLocalEuler({0, 60, 0});  // cos 60 = 0.5: 20 pixels wide on screen
    Node* tilted = box({0, 20}, {40, 4}, {1, 1, 0, 1});
    tilted->setLocalEuler({0, 0, 90});  // upright: a 4 x 40 bar
    draw();
    expectColor(atCanvas(7, 0), {255, 255, 255});
    expectColor(atCanvas(13, 0), {0, 0, 0});
    expectColor(atCanvas(0, 30), {255, 255, 0});
    expectColor(atCanvas(10, 20), {0, 0, 0});
}

// A picture with thickness seen edge-on is a solid band as wide as it is thick, its inner layers
// darkened; a flat one is nothing but a sliver. Turned round, the face nearest the viewer is the
// back one, and a DepthOrder parent draws its children last to first so the far one stays behind.
TEST_F(DrawTest, ThickPicturesShowAnEdgeAndTheirFarSide) {
    Node* flat = box({-16, 0}, {20, 20}, {1, 1, 1, 1});
    flat->setLocalEuler({0, 90, 0});
    Node* solid = box({16, 0}, {20, 20}, {1, 1, 1, 1});
    solid->getComponent<Image>()->thickness = 12;
    solid->getComponent<Image>()->layers = 13;
    solid->getComponent<Image>()->sideTint = {0.5f, 0.5f, 0.5f, 1};
    solid->setLocalEuler({0, 90, 0});
    draw();
    expectColor(atCanvas(-12, 0), {0, 0, 0});
    expectColor(atCanvas(-20, 0), {0, 0, 0});
    for (float x : {12.f, 14.f, 18.f}) expectColor(atCanvas(x, 0), {128, 128, 128}, 8);
    expectColor(atCanvas(25, 0), {0, 0, 0});
    // The same with a picture, whose layers are drawn together under its opaque front face.
    solid->getComponent<Image>()->sprite = Resources::loadPicture("pictures/ui/white");
    draw();
    for (float x : {12.f, 14.f, 18.f}) expectColor(atCanvas(x, 0), {128, 128, 128}, 8);
    expectColor(atCanvas(25, 0), {0, 0, 0});
    solid->setLocalEuler({0, 60, 0});  // half turned: the face, and the edge beside it
    draw();
    expectColor(atCanvas(20, 0), {255, 255, 255});
    for (float x : {8.f, 11.f, 14.f}) expectColor(atCanvas(x, 0), {128, 128, 128}, 8);
    expectColor(atCanvas(3, 0), {0, 0, 0});
    expectColor(atCanvas(28, 0), {0, 0, 0});

    root = std::make_unique<Node>("root");
    canvasNode = root->createChild("Canvas");
    canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
    Node* model = canvasNode->createChild("model");
    model->addComponent<DepthOrder>();
    box({0, 0}, {40, 40}, {1, 0, 0, 1}, model);  // drawn first: behind when facing the viewer
    box({0, 0}, {20, 20}, {0, 0, 1, 1}, model);
    draw();
    expectColor(atCanvas(0, 0), {0, 0, 255});
    model->setLocalEuler({0, 180, 0});
    draw();
    expectColor(atCanvas(0, 0), {255, 0, 0});
}

// Face-on (turned in the screen's plane at most) a thick picture is its near face alone: a
// half-transparent picture shows the background through it instead of its darkened copies. Any
// turn that gives it depth on screen, or a see-through tint, draws every copy.
TEST_F(DrawTest, ThickPicturesFaceOnAreTheirNearFace) {
    const std::string layout = Resources::layoutDir(), generated = Resources::generatedDir();
    Resources::setRoots(std::string(PRANKBOX_TEST_FIXTURES) + "/layout", "");
    Picture* half = Resources::loadPicture("pictures/half_white");
    Resources::setRoots(layout, generated);
    ASSERT_NE(half, nullptr);
    const struct {
        const char* what;
        glm::vec3 euler;
        float alpha;
        bool nearFaceAlone;
    } cases[] = {
        {"face-on", {0, 0, 0}, 1, true},
        {"turned about z", {0, 0, 30}, 1, true},
        {"turned from behind", {0, 180, 0}, 1, true},
        {"turned about y", {0, 20, 0}, 1, false},
        {"turned about x", {20, 0, 0}, 1, false},
        {"see-through tint", {0, 0, 0}, 0.99f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
        Image* img = box({0, 0}, {24, 24}, {1, 1, 1, c.alpha})->getComponent<Image>();
        img->sprite = half;
        img->thickness = 12;
        img->layers = 8;
        img->sideTint = {0.5f, 0.5f, 0.5f, 1};
        img->node()->setLocalEuler(c.euler);
        draw();
        const int centre = atCanvas(0, 0).r;
        if (c.nearFaceAlone)
            EXPECT_NEAR(centre, 128, 3);
        else
            EXPECT_GT(centre, 150);  // the copies under the face show through it
    }
}

// The circle becomes an ellipse with half-axes 30 and 10. The point (-28, 8) gives 0.87 + 0.64 =
// 1.51, more than 1, so it is outside although the rectangle contains it.
TEST_F(DrawTest, PicturesStretchToTheirRectangle) {
    Image* img = box({0, 0}, {60, 20}, {1, 1, 1, 1})->getComponent<Image>();
    img->sprite = Resources::loadPicture("pictures/ui/circle");  // drawn as an ellipse
    Node* turned = box({0, 20}, {20, 8}, {0, 1, 0, 1});
    turned->getComponent<Image>()->sprite = Resources::loadPicture("pictures/ui/white");
    turned->setLocalEuler({0, 0, 45});
    draw();
    expectColor(atCanvas(-28, 0), {255, 255, 255});
    expectColor(atCanvas(27, 0), {255, 255, 255});
    expectColor(atCanvas(0, 8), {255, 255, 255});
    expectColor(atCanvas(-28, 8), {0, 0, 0});
    expectColor(atCanvas(0, 13), {0, 0, 0});  // beyond the ellipse's top
    // The bar turned counter-clockwise runs from lower left to upper right.
    expectColor(atCanvas(5, 25), {0, 255, 0});
    expectColor(atCanvas(-5, 15), {0, 255, 0});
    // This point is 7.1 units across from the bar's centre line, more than its half-width of 4;
    // the two lit samples are just as far from the centre but along the bar.
    expectColor(atCanvas(-5, 25), {0, 0, 0});
}

// A square picture in a 60 x 20 box is held to 20 x 20, so it ends at 10 units from the centre: -8
// is lit and -14 is dark.
TEST_F(DrawTest, PreserveAspectKeepsThePictureShape) {
    Image* img = box({0, 0}, {60, 20}, {1, 1, 1, 1})->getComponent<Image>();
    img->sprite = Resources::loadPicture("pictures/ui/white");  // square
    img->preserveAspect = true;
    draw();
    expectColor(atCanvas(-8, 0), {255, 255, 255});
    expectColor(atCanvas(-14, 0), {0, 0, 0});
}

TEST_F(DrawTest, CanvasScaleFitsAnyOutput) {
    // Reference 32 x 32 on a 64 x 64 output: two pixels per canvas unit.
    canvasNode->getComponent<Canvas>()->referenceSize = {32, 32};
    // In canvas units the box runs from -16 to 0 on both axes; doubled and moved to the centre
    // pixel 32 it covers pixels 0 to 32, so 30 is lit and 34 is not.
    box({-8, -8}, {16, 16}, {1, 0, 0, 1});
    draw();
    expectColor(at(1, 1), {255, 0, 0});
    expectColor(at(30, 30), {255, 0, 0});
    expectColor(at(34, 34), {0, 0, 0});
}

TEST_F(DrawTest, SpriteRendererAndParticles) {
    Node* s = canvasNode->createChild("sprite");
    s->setLocalPosition({-16, 0, 0});
    auto* sr = s->addComponent<SpriteRenderer>();
    sr->sprite = Resources::loadPicture("pictures/ui/white");
    sr->color = {0, 0, 1, 1};
    sr->size = {10, 10};
    canvasNode->createChild("no sprite")->addComponent<SpriteRenderer>()->color = {1, 0, 0, 1};

    Node* fx = canvasNode->createChild("fx");
    fx->setLocalPosition({16, 0, 0});
    auto* pe = fx->addComponent<ParticleEmitter>();
    pe->burst = 8;
    // Without speed or jitter the particles stay on the emitter, and the 10 s lifetime keeps them
    // alive until the frame is read.
    pe->speed = 0;
    pe->speedJitter = 0;
    // A dot 12 wide reaches 6 units from its centre, so the sample 10 units above it must stay
    // black.
    pe->startSize = pe->endSize = 12;
    pe->startColor = {1, 1, 1, 1};
    pe->endColor = {1, 1, 1, 1};
    pe->lifetime = 10;
    draw();  // goes live
    // Played only after the first draw, which is what puts the tree on the stage; the second draw
    // then shows the burst.
    pe->play();
    ASSERT_FALSE(pe->particles().empty());
    renderer.draw(Engine::get().stage());
    expectColor(atCanvas(-16, 0), {0, 0, 255});
    expectColor(atCanvas(0, 0), {0, 0, 0});  // a sprite renderer without a sprite draws nothing
    Rgb centre = atCanvas(16, 0);
    EXPECT_GT(centre.r, 100) << centre;  // soft dots, brightest in the middle
    expectColor(atCanvas(16, 10), {0, 0, 0});
}

TEST_F(DrawTest, TextIsDrawnInItsColour) {
    // Without a font there are no glyphs to look at, so the test reports itself as skipped instead
    // of failing.
    if (Fonts::face().file.empty()) GTEST_SKIP() << "no font installed";
    Node* n = canvasNode->createChild("label");
    n->sizeDelta = {64, 30};
    auto* t = n->addComponent<Text>();
    t->text = "中国";
    t->fontSize = 24;
    t->color = {1, 0, 0, 1};
    Node* hidden = canvasNode->createChild("hidden");
    hidden->sizeDelta = {64, 64};
    hidden->addComponent<Text>()->text = "||||||";
    hidden->getComponent<Text>()->setEnabled(false);
    draw();
    int lit = 0, bad = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Rgb c = at(x, y);
            // Counts solid pixels only. The position check below takes any red at all, so the
            // faint edges of the glyphs must also lie within rows 17 to 46, the 30-unit label
            // centred on row 32.
            if (c.r > 128) ++lit;
            if (c.g > 8 || c.b > 8) ++bad;
            if (c.r > 0) {
                EXPECT_TRUE(y >= 17 && y < 47) << x << "," << y;  // vertically centred
            }
        }
    EXPECT_GT(lit, 30);
    EXPECT_EQ(bad, 0);  // only red: the disabled white text is not drawn
}

// The label fills the screen, so one 16-pixel character must stay in the first or last 16 columns,
// or in the middle 24 to 40 with 4 pixels to spare on each side.
TEST_F(DrawTest, TextAlignmentAndLines) {
    if (Fonts::face().file.empty()) GTEST_SKIP() << "no font installed";
    struct Case {
        TextAlign align;
        const char* text;
        // minX may itself be lit, maxX may not: the checks are "at least" and "less than".
        int minX, maxX;  // where lit pixels may be
        int lines;
    };
    const Case cases[] = {
        {TextAlign::Left, "一", 0, 16, 1},
        {TextAlign::Right, "一", 48, 64, 1},
        {TextAlign::Center, "一", 20, 44, 1},
        {TextAlign::Center, "一\n一", 20, 44, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine::get().reset();
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
        Node* n = canvasNode->createChild("label");
        n->sizeDelta = {64, 64};
        auto* t = n->addComponent<Text>();
        t->text = c.text;
        t->fontSize = 16;
        t->align = c.align;
        draw();
        // The limits start crossed over. A blank frame leaves them at 64 and -1, which would pass
        // both range checks, so it is the row count of 0 that makes it fail.
        int x0 = 64, x1 = -1, rows = 0;
        bool inRow = false;
        for (int y = 0; y < 64; ++y) {
            bool any = false;
            for (int x = 0; x < 64; ++x)
                if (at(x, y).r > 128) {
                    any = true;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
            // Counts a row only on the step from dark to lit, so a stroke several pixels thick is
            // one line.
            if (any && !inRow) ++rows;
            inRow = any;
        }
        EXPECT_GE(x0, c.minX);
        EXPECT_LT(x1, c.maxX);
        EXPECT_EQ(rows, c.lines);  // "一" is one horizontal stroke per line
    }
}

TEST_F(DrawTest, SavePngWritesTheFrame) {
    box({0, 0}, {64, 64}, Color::rgba8(10, 200, 30));
    draw();
    auto file = std::filesystem::temp_directory_path() / "prankbox_render_test" / "shot.png";
    // Removes the whole folder first, so a file from an earlier run cannot pass the test and
    // savePng has to create the folder itself.
    std::filesystem::remove_all(file.parent_path());
    ASSERT_TRUE(renderer.savePng(file.string()));
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 64);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, so they can be
    // read by index whatever format the loader chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Goes to row 5, column 5. Rows are stepped by pitch because a surface row may be longer than
    // its width times 4 bytes.
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 5 * rgba->pitch + 5 * 4;
    EXPECT_EQ(int(p[0]), 10);
    EXPECT_EQ(int(p[1]), 200);
    EXPECT_EQ(int(p[2]), 30);
    EXPECT_EQ(int(p[3]), 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(DrawTest, WindowFrontEndReadsItsFrameBack) {
    // The dummy video driver gives a window with a software renderer.
    Renderer window;
    if (!window.openWindow(48, 80, "render test")) GTEST_SKIP() << "no video driver";
    EXPECT_EQ(window.width(), 48);
    EXPECT_EQ(window.height(), 80);
    canvasNode->getComponent<Canvas>()->referenceSize = {48, 80};
    // The box spans -24 to 0, the left half of the 48-pixel window, so column 5 is orange and
    // column 40 stays black.
    box({-12, 0}, {24, 80}, Color::rgba8(250, 120, 0));
    Engine::get().setStage(std::move(root));
    window.draw(Engine::get().stage());
    auto file = std::filesystem::temp_directory_path() / "prankbox_render_window.png";
    // Checked through a saved file, because at() reads the fixture's own headless renderer and not
    // this window.
    ASSERT_TRUE(window.savePng(file.string()));
    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Here y counts rows from the top of the picture, unlike at().
    auto px = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    expectColor(px(5, 40), {250, 120, 0});
    expectColor(px(40, 40), {0, 0, 0});
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    std::filesystem::remove(file);
    window.close();
    EXPECT_EQ(window.sdl(), nullptr);
}

// A width of 0 is refused. The renderer then stays closed, and saving must report failure while
// drawing with no stage must simply return.
TEST_F(DrawTest, HeadlessNeedsASize) {
    Renderer r;
    EXPECT_FALSE(r.openHeadless(0, 64));
    EXPECT_FALSE(r.savePng("/tmp/never.png"));
    r.draw(nullptr);  // harmless when closed
}

TEST_F(DrawTest, PicturesDroppedByClearAreNotReusedStale) {
    Image* img = box({0, 0}, {64, 64}, {1, 1, 1, 1})->getComponent<Image>();
    img->sprite = Resources::loadPicture("pictures/ui/white");
    draw();
    expectColor(atCanvas(-30, -30), {255, 255, 255});
    // From here until the next line img->sprite still points at a dropped picture, so no draw may
    // come in between.
    Resources::clear();
    img->sprite = Resources::loadPicture("pictures/ui/circle");  // may reuse the old address
    renderer.draw(Engine::get().stage());
    // The corner is about 44 units from the centre, outside the circle's radius of 32. It would be
    // white if the renderer still used what it had kept for the old picture.
    expectColor(atCanvas(-31, -31), {0, 0, 0});
    expectColor(atCanvas(0, 0), {255, 255, 255});
}

// A text of 20 001 lines, centred on the screen with its one stroke in the middle line: drawn
// where it shows, from a texture of the rows on screen rather than of all of them. Moved by a
// screen, the next rows are rendered.
TEST_F(DrawTest, TextOfManyLinesShowsTheLinesOnScreen) {
    if (Fonts::face().file.empty()) GTEST_SKIP() << "no font installed";
    std::string text;
    for (int i = 0; i < 20001; ++i) text += i == 10000 ? "一\n" : "\n";
    Node* n = canvasNode->createChild("label");
    n->sizeDelta = {64, 64};
    auto* t = n->addComponent<Text>();
    t->text = text;
    t->fontSize = 16;
    auto litRows = [&] {
        int rows = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (at(x, y).r > 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    draw();
    EXPECT_GT(litRows(), 0);
    n->setLocalPosition({0, 64 * 3, 0});  // the stroke three screens up, out of sight
    renderer.draw(Engine::get().stage());
    EXPECT_EQ(litRows(), 0);
    n->setLocalPosition({0, 0, 0});
    renderer.draw(Engine::get().stage());
    EXPECT_GT(litRows(), 0);
}

// The window does not wait for pictures: a frame draws without one that is not ready, and the
// frame after the workers are done has it.
TEST_F(DrawTest, AFrameThatDoesNotWaitDrawsPicturesOnceReady) {
    renderer.setWaitForPictures(false);
    Image* img = box({0, 0}, {64, 64}, {1, 1, 1, 1})->getComponent<Image>();
    img->sprite = Resources::loadPicture("pictures/ui/circle");
    draw();
    expectColor(atCanvas(0, 0), {0, 0, 0});
    renderer.finishPictures();
    renderer.draw(Engine::get().stage());
    expectColor(atCanvas(0, 0), {255, 255, 255});
    EXPECT_EQ(renderer.pictureStats().rasters, 1);
}

// A hidden subtree prepared ahead (a panel about to open, its clips' frames included) and frames
// asked for on a node are rasterised at the sizes they are drawn at: showing them makes none.
TEST_F(DrawTest, PreparedPicturesAreReadyWhenShown) {
    Node* panel = canvasNode->createChild("panel");
    panel->setActive(false);
    Image* img = box({0, 0}, {40, 20}, {1, 1, 1, 0}, panel)->getComponent<Image>();
    img->sprite = Resources::loadPicture("pictures/ui/circle");  // transparent until it fades in
    Node* keyed = box({0, 20}, {10, 10}, {1, 1, 1, 1}, panel);
    keyed->addComponent<ClipAnimation>()->clips.push_back(
        {"blink",
         1,
         false,
         {{nullptr, "sprite", true, {{0, Value(std::string("pictures/ui/white"))}}}}});
    Node* flip = box({0, -20}, {16, 16}, {1, 1, 1, 1});
    draw();
    renderer.setWaitForPictures(false);
    Renderer::prepare(*panel);
    Renderer::prepareFrames(*flip, {Resources::loadPicture("pictures/ui/white"),
                                    Resources::loadPicture("pictures/ui/circle")});
    renderer.finishPictures();
    const long made = renderer.pictureStats().rasters;
    EXPECT_EQ(made, 4);
    panel->setActive(true);
    img->color.a = 1;
    keyed->getComponent<Image>()->sprite = Resources::loadPicture("pictures/ui/white");
    flip->getComponent<Image>()->sprite = Resources::loadPicture("pictures/ui/circle");
    renderer.draw(Engine::get().stage());
    EXPECT_EQ(renderer.pictureStats().rasters, made);
    expectColor(atCanvas(0, 0), {255, 255, 255});
    expectColor(atCanvas(0, 20), {255, 255, 255});
}

// Scales far outside any screen (or not numbers at all) draw nothing sensible but are no fault:
// sizes are clamped before they become integers.
TEST_F(DrawTest, HugeAndBrokenScalesAreDrawnSafely) {
    for (float k : {1e30f, -1e30f, 1e-30f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(k);
        root = std::make_unique<Node>("root");
        canvasNode = root->createChild("Canvas");
        canvasNode->addComponent<Canvas>()->referenceSize = {64, 64};
        Node* n = box({0, 0}, {10, 10}, {1, 1, 1, 1});
        n->getComponent<Image>()->sprite = Resources::loadPicture("pictures/ui/circle");
        n->setLocalScale({k, k, 1});
        Node* turned = box({0, 0}, {10, 10}, {1, 0, 0, 1});
        turned->setLocalScale({k, 1, 1});
        turned->setLocalEuler({0, 30, 20});
        Node* label = canvasNode->createChild("label");
        label->sizeDelta = {10, 10};
        label->setLocalScale({k, k, 1});
        label->addComponent<Text>()->text = "a\nb";
        Node* fx = canvasNode->createChild("fx");
        fx->setLocalScale({k, k, 1});
        auto* pe = fx->addComponent<ParticleEmitter>();
        pe->sprite = Resources::loadPicture("pictures/ui/white");
        pe->burst = 2;
        draw();
        pe->play();
        EXPECT_TRUE(renderer.draw(Engine::get().stage()));
    }
}

}  // namespace
