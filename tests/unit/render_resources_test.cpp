// Picture and clip look-up over the two asset roots, and the natural size of SVG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/Svg.h"

using namespace pb;
namespace fs = std::filesystem;

namespace {

// Checks how pictures, clips and SVG sizes are read, in two ways. The RenderSvgSize tests hand SVG
// text straight to the parsing functions and touch no disk. The ResourcesTest cases write small
// files under a scratch folder, point the process-wide Resources roots at it and look the files up
// by path, so they depend on the fixture clearing the cache and setting the roots first, then
// putting the build's roots back. Several tests change or delete a file between two calls to show
// at which moment it is read.
TEST(RenderSvgSize, ReadsTheRootElement) {
    struct Case {
        const char* svg;
        bool ok;
        float w, h;
    };
    // An inch counts as 96 pixels and 72 points make an inch, so "1in" by "72pt" comes out as 96 x
    // 96. A side that is missing or given in percent comes from the viewBox as it stands: width 50
    // with a 10 x 20 box gives 50 x 20, not the 50 x 100 that keeping the proportions would give.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="24"></svg>)", true, 16, 24},
        {R"(<svg width="10px" height='20px'/>)", true, 10, 20},
        {R"(<svg viewBox="0 0 300 150"/>)", true, 300, 150},
        {R"(<svg viewBox="-5,-5 40,80"/>)", true, 40, 80},
        {R"(<svg width="100%" height="100%" viewBox="0 0 30 60"/>)", true, 30, 60},
        {R"(<svg width="1in" height="72pt"/>)", true, 96, 96},
        {R"(<svg width="50" viewBox="0 0 10 20"/>)", true, 50, 20},  // as the rasteriser sees it
        {"<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
         "<!DOCTYPE svg>\n<svg\n  width=\"8\"\n  height=\"9\">",
         true, 8, 9},
        {R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="5" height="6"/>)", true, 5, 6},
        {R"(<svg><rect width="10" height="10"/></svg>)", false, 0, 0},  // size of a child only
        {R"(<html width="10" height="10"/>)", false, 0, 0},
        {R"(<svg width="10" height="-3"/>)", false, 0, 0},
        {R"(<svg width="10" height="10)", false, 0, 0},  // unterminated attribute
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        // Starting at -1, which no case expects, exposes a call that reports success without
        // writing both sizes. After a false result the two values are not looked at.
        float w = -1, h = -1;
        EXPECT_EQ(svgNaturalSize(c.svg, w, h), c.ok);
        if (c.ok) {
            EXPECT_NEAR(w, c.w, 1e-3f);
            EXPECT_NEAR(h, c.h, 1e-3f);
        }
    }
}

TEST(RenderSvgSize, StretchedCopiesFillTheAskedSize) {
    struct Case {
        const char* svg;
        const char* want;
    };
    const Case cases[] = {
        {R"(<svg width="16" height="16" viewBox="0 0 8 8"><rect/></svg>)",
         R"(<svg width="40" height="20" preserveAspectRatio="none" viewBox="0 0 8 8"><rect/></svg>)"},
        {R"(<?xml version="1.0"?><svg preserveAspectRatio="xMidYMid" width="3mm" height='2'/>)",
         R"(<?xml version="1.0"?><svg width="40" height="20" preserveAspectRatio="none" viewBox="0 0 12 6"/>)"},
        {R"(<g width="1"/>)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        // 40 x 20 is the size asked for and 12 x 6 the natural size. The natural size is used only
        // where the root has no viewBox: the second case gains "0 0 12 6", the first keeps its own
        // "0 0 8 8". Old width, height and preserveAspectRatio are dropped, so none appears twice,
        // and a root that is not svg gives an empty string.
        EXPECT_EQ(svgStretched(c.svg, 40, 20, 12, 6), c.want);
    }
}

// Two scratch roots, restored to the build's roots afterwards.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedLayout = Resources::layoutDir();
        savedGenerated = Resources::generatedDir();
        base =
            fs::temp_directory_path() /
            ("prankbox_res_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name is built from the seed and the test name, so a later run can arrive at
        // the same one. Leftovers must go first, or a file from that run could be found by a
        // look-up that expects nothing.
        fs::remove_all(base);
        fs::create_directories(base / "layout");
        fs::create_directories(base / "generated");
        Resources::clear();
        // One root is passed without a closing slash and the other with one. The tests compare
        // full paths from both, so either form has to join to the same file name.
        Resources::setRoots((base / "layout").string(), (base / "generated").string() + "/");
    }
    void TearDown() override {
        Resources::clear();
        Resources::setRoots(savedLayout, savedGenerated);
        fs::remove_all(base);
    }

    // The path is relative to the scratch folder, not to a root, so callers start it with
    // "layout/" or "generated/", or leave that out to place a file beside the roots. An existing
    // file is replaced. Binary mode keeps the WAV bytes unchanged, and the temporary stream closes
    // at the end of its statement, so the next line can already load the file.
    void write(const fs::path& rel, const std::string& text) {
        fs::create_directories((base / rel).parent_path());
        std::ofstream(base / rel, std::ios::binary) << text;
    }

    // A short 16-bit mono WAV of silence.
    void writeWav(const fs::path& rel, int rate, int frames) {
        std::string d;
        // WAV numbers are stored lowest byte first. Shifting writes them so on any machine: 8000,
        // or 0x1F40, becomes 40 1F 00 00.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) d.push_back(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](std::uint16_t v) {
            d.push_back(char(v & 0xff));
            d.push_back(char(v >> 8));
        };
        std::uint32_t bytes = std::uint32_t(frames) * 2;
        d += "RIFF";
        // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk,
        // 8 of the data chunk's header, then the samples. With 800 frames of 2 bytes that is 36 +
        // 1600 = 1636.
        u32(36 + bytes);
        d += "WAVEfmt ";
        u32(16);
        // Format 1 is plain PCM, and the second 1 is the channel count.
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        d += "data";
        u32(bytes);
        d.append(bytes, '\0');
        write(rel, d);
    }

    std::string savedLayout, savedGenerated;
    fs::path base;
};

TEST_F(ResourcesTest, PicturesAreFoundCachedAndSized) {
    write("layout/pictures/a.svg", R"(<svg width="30" height="40"/>)");
    Picture* a = Resources::loadPicture("pictures/a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path(), "pictures/a");
    EXPECT_EQ(a->file, (base / "layout/pictures/a.svg").string());
    EXPECT_FLOAT_EQ(a->width, 30);
    EXPECT_FLOAT_EQ(a->height, 40);
    EXPECT_EQ(Resources::loadPicture("pictures/a"), a);
    // The same pointer shows that both spellings share one cache entry.
    EXPECT_EQ(Resources::loadPicture("pictures/a.svg"), a);  // an extension is tolerated
    EXPECT_EQ(a->typeName(), "Picture");
    EXPECT_FLOAT_EQ(a->rasterScale, 1);
    write("layout/pictures/soft.svg", R"(<svg data-raster-scale="0.5" width="30" height="40"/>)");
    EXPECT_FLOAT_EQ(Resources::loadPicture("pictures/soft")->rasterScale, 0.5f);
}

// A stage names far more pictures than it draws soon: the file is read when a size is first
// wanted, from any thread, once; one gone by then is drawn as a unit square, not a crash.
TEST_F(ResourcesTest, PictureSizesAreReadWhenFirstWanted) {
    write("layout/late.svg", R"(<svg width="30" height="40"/>)");
    Picture* late = Resources::loadPicture("late");
    ASSERT_NE(late, nullptr);
    // This has to come before any use of width or height, since reading either one measures the
    // picture.
    EXPECT_FALSE(late->measured());
    // Replacing the file after the load tells the two moments apart: reading at load would give 30
    // * 40 = 1200, reading on first use gives 7 * 8 = 56.
    write("layout/late.svg", R"(<svg data-raster-scale="0.25" width="7" height="8"/>)");
    std::vector<std::thread> readers;
    // Sized before the threads start, so each writes its own element and no lock is needed. The
    // values are compared only after every join.
    std::vector<float> seen(4);
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] { seen[i] = late->width * late->height; });
    for (auto& t : readers) t.join();
    EXPECT_EQ(seen, std::vector<float>(4, 56.f));
    EXPECT_TRUE(late->measured());
    EXPECT_FLOAT_EQ(late->rasterScale, 0.25f);
    EXPECT_TRUE(late->declaredSize);

    write("layout/gone.svg", R"(<svg width="30" height="40"/>)");
    Picture* gone = Resources::loadPicture("gone");
    ASSERT_NE(gone, nullptr);
    fs::remove(base / "layout/gone.svg");
    EXPECT_FLOAT_EQ(gone->width, 1);
    EXPECT_FLOAT_EQ(gone->height, 1);

    // A size written before any is read replaces what the file says, as it always did.
    write("layout/set.svg", R"(<svg width="30" height="40"/>)");
    Picture* set = Resources::loadPicture("set");
    set->width = 3;
    EXPECT_FLOAT_EQ(set->width, 3);
    // Asking for the height reads the file, which must fill in 40 without putting 30 back over the
    // width of 3.
    EXPECT_FLOAT_EQ(set->height, 40);
}

TEST_F(ResourcesTest, MissingOrEscapingPathsFindNothing) {
    write("secret.svg", R"(<svg width="1" height="1"/>)");  // beside the roots, not inside
    write("layout/pictures/b.png", "not a picture");
    // From the layout root both "../secret" and "pictures/../../secret" lead to secret.svg, which
    // does exist. A null there means the path was refused, not that the file was absent.
    for (const char* p : {"My/Textrues/18", "pictures/b", "", "../secret", "pictures/../../secret",
                          "/etc/passwd"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Resources::loadPicture(p), nullptr);
    }
    EXPECT_EQ(Resources::findFile("../secret.svg"), "");
    EXPECT_EQ(Resources::loadClip("../secret"), nullptr);
}

TEST_F(ResourcesTest, LayoutComesBeforeGenerated) {
    write("layout/p/both.svg", R"(<svg width="1" height="1"/>)");
    write("generated/p/both.svg", R"(<svg width="2" height="2"/>)");
    write("generated/p/gen.svg", R"(<svg width="3" height="3"/>)");
    EXPECT_FLOAT_EQ(Resources::loadPicture("p/both")->width, 1);
    ASSERT_NE(Resources::loadPicture("p/gen"), nullptr);
    EXPECT_FLOAT_EQ(Resources::loadPicture("p/gen")->width, 3);
    EXPECT_EQ(Resources::findFile("p/gen.svg"), (base / "generated/p/gen.svg").string());
    EXPECT_EQ(Resources::findFile("p/both.svg"), (base / "layout/p/both.svg").string());
    EXPECT_EQ(Resources::findFile("p"), "");  // a folder is not a file
}

TEST_F(ResourcesTest, PictureWithoutSizeMarkupUsesTheDrawing) {
    write(
        "layout/shape.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="0" y="0" width="20" height="10"/></svg>)");
    Picture* p = Resources::loadPicture("shape");
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->width, 0);
    EXPECT_GT(p->height, 0);
    EXPECT_FALSE(p->declaredSize);
    // Only the proportions are checked, 20 / 10 = 2, because a size taken from the drawing need
    // not equal its units.
    EXPECT_NEAR(p->width / p->height, 2, 0.02);
}

// A drawing of 20000 x 20000 units without a size of its own is measured small: its proportions,
// not a raster of 1.6 GB. Declared sizes are kept as they are, however large.
TEST_F(ResourcesTest, PicturesWithoutASizeAreMeasuredSmall) {
    write("layout/huge.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="20000" height="10000"/></svg>)");
    write("layout/declared.svg", R"(<svg width="20000" height="20000"/>)");
    Picture* huge = Resources::loadPicture("huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_LE(std::max(huge->width, huge->height), 512);
    EXPECT_NEAR(huge->width / huge->height, 2, 0.02);
    Picture* declared = Resources::loadPicture("declared");
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(declared->declaredSize);
    EXPECT_FLOAT_EQ(declared->width, 20000);
}

TEST(RenderSvgSize, RasterScaleComesFromTheRoot) {
    // Values that are not positive numbers fall back to 1 instead of being clamped: "-1" gives 1,
    // while the tiny but valid 0.001 is raised to 1/16.
    const struct {
        const char* svg;
        float scale;
    } cases[] = {
        {R"(<svg width="10" height="10"/>)", 1},
        {R"(<svg data-raster-scale="0.5" width="10" height="10"/>)", 0.5f},
        {R"(<svg width="10" data-raster-scale=' 0.25'/>)", 0.25f},
        {R"(<svg data-raster-scale="0.001"/>)", 1.f / 16},  // at most 16 times smaller
        {R"(<svg data-raster-scale="3"/>)", 1},             // never larger than drawn
        {R"(<svg data-raster-scale="half"/>)", 1},
        {R"(<svg data-raster-scale="-1"/>)", 1},
        {R"(<svg data-raster-scale="nan"/>)", 1},
        {R"(<svg><g data-raster-scale="0.5"/></svg>)", 1},  // the root's only
        {"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        EXPECT_FLOAT_EQ(svgRasterScale(c.svg), c.scale);
    }
}

TEST_F(ResourcesTest, ClipsAreFoundAsWavOrOggUnderEitherRoot) {
    writeWav("generated/sounds/click.wav", 8000, 800);
    AudioClip* c = Resources::loadClip("sounds/click");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->path(), "sounds/click");
    EXPECT_EQ(c->file, (base / "generated/sounds/click.wav").string());
    // 800 frames at 8000 a second last 0.1 seconds.
    EXPECT_NEAR(c->length, 0.1f, 1e-4f);
    EXPECT_EQ(Resources::loadClip("sounds/click"), c);
    EXPECT_EQ(Resources::loadClip("sounds/none"), nullptr);

    // The name matches a file here, so the null comes from contents that cannot be decoded.
    write("layout/sounds/broken.ogg", "not vorbis");
    EXPECT_EQ(Resources::loadClip("sounds/broken"), nullptr);
}

TEST_F(ResourcesTest, ClearDropsTheCacheAndTellsTheRenderer) {
    write("layout/a.svg", R"(<svg width="30" height="40"/>)");
    ASSERT_NE(Resources::loadPicture("a"), nullptr);
    // Taken after the load and just before the clear, so that only the clear can account for the
    // change. The number is compared for being different, not for growing.
    auto gen = resourceGeneration();
    Resources::clear();
    EXPECT_NE(resourceGeneration(), gen);
    write("layout/a.svg", R"(<svg width="5" height="6"/>)");
    EXPECT_FLOAT_EQ(Resources::loadPicture("a")->width, 5);
}

}  // namespace
