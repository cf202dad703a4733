// Texts in two languages: which form is shown, templates around parts that have their own form,
// and which language the system speaks.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "platform/assets/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Locale.h"
#include "platform/core/Platform.h"
#include "platform/core/Prefs.h"
#include "platform/render/TextFit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "tests/unit/layout_fixture.h"

using namespace pb;

namespace {

struct TextsTest : ::testing::Test {
    void SetUp() override {
        saved_ = Texts::get();
        Texts::get().clear();
        Texts& t = Texts::get();
        t.add("开始", "Start");
        t.add("银河", "Galaxy");
        t.add("场地：{}", "Arena: {}");
        t.add("{}秒", "{} s");
        t.add("场地：{}秒", "Arena for {} s");
    }
    void TearDown() override { Texts::get() = saved_; }
    Texts saved_;
};

TEST_F(TextsTest, EnglishFormsExactAndAroundParts) {
    struct Case {
        const char* text;
        const char* english;
    } cases[] = {
        {"开始", "Start"},
        {"场地：银河", "Arena: Galaxy"},      // the part has a form of its own
        {"场地：Quorvel", "Arena: Quorvel"},  // a name the host gave stays as it is
        {"场地：", "Arena: "},                // an empty part
        {"5秒", "5 s"},
        {"场地：3秒", "Arena for 3 s"},  // the longest template that fits
        {"没有", "没有"},                // no form: as it is
        {"", ""},
        {"00:08", "00:08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts::get().show(c.text, Language::English), c.english);
        EXPECT_EQ(Texts::get().show(c.text, Language::Chinese), c.text);
    }
    EXPECT_NE(Texts::get().english("场地：{}"), nullptr);
    EXPECT_EQ(Texts::get().english("场地"), nullptr);
    // A later form replaces an earlier one.
    Texts::get().add("开始", "Go");
    EXPECT_EQ(Texts::get().show("开始", Language::English), "Go");
}

TEST_F(TextsTest, CodeTextsFillTheirTemplate) {
    const CodeText t{"重量：{}kg"};
    EXPECT_EQ(t("1.2"), "重量：1.2kg");
    EXPECT_EQ(std::string(t), "重量：{}kg");
    EXPECT_NE(std::find(CodeText::all().begin(), CodeText::all().end(), &t), CodeText::all().end());
}

TEST(Locale, ChineseOnlyForChineseTags) {
    struct Case {
        const char* tag;
        Language lang;
    } cases[] = {{"zh-CN", Language::Chinese}, {"zh_TW", Language::Chinese},
                 {"zh", Language::Chinese},    {"ZH-hans", Language::Chinese},
                 {"en-US", Language::English}, {"fr", Language::English},
                 {"zha", Language::English},   {"", Language::English}};
    for (const Case& c : cases) EXPECT_EQ(Locale::fromTag(c.tag), c.lang) << c.tag;
    EXPECT_EQ(Locale::fromCode("en"), Language::English);
    EXPECT_EQ(Locale::fromCode("zh"), Language::Chinese);
    EXPECT_EQ(Locale::fromCode("EN"), std::nullopt);
}

// Off Android: this run's choice, then --lang, then the stored choice, then the system. On
// Android only the stored "lang" counts.
TEST(Locale, WhoDecides) {
    Prefs::get().openInMemory();
    Locale::setSystemTag("en-US");
    Locale::setOverride(std::nullopt);
    Locale::resetChoice();
    EXPECT_EQ(Locale::current(), Language::English);
    Prefs::get().setString(Locale::kPrefKey, "zh");
    EXPECT_EQ(Locale::current(), Language::Chinese);
    Locale::setOverride(Language::English);
    EXPECT_EQ(Locale::current(), Language::English);
    Locale::choose(Language::Chinese);
    EXPECT_EQ(Locale::current(), Language::Chinese);
    EXPECT_EQ(Prefs::get().getString(Locale::kPrefKey), "zh");

    Platform::setRunning(RunningPlatform::Android);
    EXPECT_EQ(Locale::current(), Language::Chinese);  // no "lang" yet
    Prefs::get().setString("lang", "en");
    EXPECT_EQ(Locale::current(), Language::English);
    Prefs::get().setString("lang", "fr");
    EXPECT_EQ(Locale::current(), Language::Chinese);
    Platform::setRunning(RunningPlatform::Desktop);

    Locale::resetChoice();
    Locale::setOverride(std::nullopt);
    Locale::setSystemTag("zh-CN");
    Prefs::get().openInMemory();
}

// A stage that loads installs its forms; one with an error installs none of them.
using TextFormsTest = pbtest::LayoutTest;

TEST_F(TextFormsTest, InstalledOnlyByAStageThatLoads) {
    const Texts saved = Texts::get();
    auto stage = [](const char* label, const char* speed) {
        return std::string(R"({"root": {"name": "R", "components": [{"type": "LayoutTestThing",
            "label": )") +
               label + R"(, "speed": )" + speed + "}]}}";
    };
    EXPECT_THROW(Layout::loadText(stage(R"({"zh": "坏", "en": "Bad"})", "\"fast\""), "x.json"),
                 LayoutErrors);
    EXPECT_EQ(Texts::get().english("坏"), nullptr);
    auto root = Layout::loadText(stage(R"({"zh": "好", "en": "Good"})", "1"), "x.json");
    ASSERT_NE(Texts::get().english("好"), nullptr);
    EXPECT_EQ(*Texts::get().english("好"), "Good");
    // The field holds the Chinese; a Text shows the form of the language.
    EXPECT_EQ(root->getComponent<pbtest::LayoutTestThing>()->label, "好");
    Text t;
    t.text = "好";
    EXPECT_EQ(Texts::get().show(t.text, Language::English), "Good");
    Texts::get() = saved;
}

// Every text the stages write, in English, fits its box: the pop-ups, sheets and prompts that the
// tour never opens included (texts the code sets are seen in the scenarios' pictures).
TEST(EnglishLayout, EveryWrittenTextFitsItsBox) {
    registerAllTypes();
    const std::string layout = Resources::layoutDir(), generated = Resources::generatedDir();
    Resources::setRoots(PRANKBOX_LAYOUT_DIR, PRANKBOX_GENERATED_DIR);
    Engine::get().reset();
    std::vector<std::string> tooLarge;
    for (const char* name : {"health", "main"}) {
        std::unique_ptr<Node> stage = Layout::loadStage(name);
        Canvas::fitAll(*stage, {1080, 1920});
        std::vector<Node*> todo{stage.get()};
        while (!todo.empty()) {
            Node* n = todo.back();
            todo.pop_back();
            for (int i = 0; i < n->childCount(); ++i) todo.push_back(n->child(i));
            auto* t = n->getComponent<Text>();
            if (!t || t->text.empty()) continue;
            const std::string en = Texts::get().show(t->text, Language::English);
            const glm::vec2 size = textExtent(*t, en), box = n->rectSize();
            if (size.x > box.x + 0.5f || size.y > box.y + 0.5f)
                tooLarge.push_back(fmt::format("{}: {} ({}x{} in {}x{})", n->path(), en, size.x,
                                               size.y, box.x, box.y));
        }
    }
    EXPECT_EQ(tooLarge, std::vector<std::string>{});
    Engine::get().reset();
    Resources::setRoots(layout, generated);
}

}  // namespace
