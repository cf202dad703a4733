// Reads the root tag of SVG documents: natural sizes for pictures, and copies resized for the
// rasteriser.
#include "platform/assets/Svg.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace pb {

namespace {

// Reads just enough of an SVG's text to find its root tag, without building an XML tree.
// parseSvgRoot does the scanning and records each quoted attribute with its offsets; the size,
// raster scale and stretching functions each run it afresh on the text they are given and look
// attributes up by name. Names and values are views into that text, so it must outlive the
// SvgRoot. Stretching relies on the offsets to splice new attributes in and copy the rest of the
// document unchanged.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A length as the rasteriser reads it: px by default, absolute units at 96 dpi. Percentages and
// font-relative units give no natural size.
bool parseLength(std::string_view v, float& out) {
    while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
    while (!v.empty() && isSpace(v.back())) v.remove_suffix(1);
    float n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc()) return false;
    std::string_view unit(end, v.data() + v.size() - end);
    float k = 0;
    if (unit.empty() || unit == "px")
        k = 1;
    else if (unit == "pt")
        k = 96.f / 72.f;
    else if (unit == "pc")
        k = 96.f / 6.f;
    else if (unit == "mm")
        k = 96.f / 25.4f;
    else if (unit == "cm")
        k = 96.f / 2.54f;
    else if (unit == "in")
        k = 96.f;
    else
        return false;
    // "72pt" gives 72 * 96 / 72 = 96. A zero or negative length is still written to out, so
    // callers must go by the result.
    out = n * k;
    return out > 0;
}

bool parseViewBox(std::string_view v, float& w, float& h) {
    float nums[4];
    int count = 0;
    const char* p = v.data();
    const char* e = v.data() + v.size();
    while (count < 4) {
        while (p < e && (isSpace(*p) || *p == ',')) ++p;
        if (p >= e) break;
        auto [next, ec] = std::from_chars(p, e, nums[count]);
        if (ec != std::errc()) return false;
        p = next;
        ++count;
    }
    // The first two numbers, the origin, are parsed but dropped: "0 0 24 12" gives 24 x 12. w and
    // h stay untouched on failure.
    if (count != 4 || nums[2] <= 0 || nums[3] <= 0) return false;
    w = nums[2];
    h = nums[3];
    return true;
}

}  // namespace

// Names match exactly, case and prefix included, and the first of duplicates wins. The pointer is
// into attrs, so it lasts only as long as that vector is unchanged.
const SvgRoot::Attr* SvgRoot::find(std::string_view name) const {
    for (const Attr& a : attrs)
        if (a.name == name) return &a;
    return nullptr;
}

bool parseSvgRoot(std::string_view t, SvgRoot& out) {
    out = SvgRoot{};
    std::size_t i = 0;
    // Skip the prologue: declarations, comments, doctype, processing instructions.
    for (;;) {
        i = t.find('<', i);
        if (i == std::string_view::npos) return false;
        // Tested before the plain "<!" case, because a comment may contain '>' and ends only at
        // "-->".
        if (t.substr(i, 4) == "<!--") {
            i = t.find("-->", i + 4);
            if (i == std::string_view::npos) return false;
            i += 3;
        } else if (t.substr(i, 2) == "<?") {
            i = t.find("?>", i + 2);
            if (i == std::string_view::npos) return false;
            i += 2;
        } else if (t.substr(i, 2) == "<!") {
            i = t.find('>', i + 2);
            if (i == std::string_view::npos) return false;
            i += 1;
        } else {
            break;
        }
    }
    std::size_t nameEnd = i + 1;
    while (nameEnd < t.size() && !isSpace(t[nameEnd]) && t[nameEnd] != '>' && t[nameEnd] != '/')
        ++nameEnd;
    std::string_view name = t.substr(i + 1, nameEnd - i - 1);
    // A prefixed root such as "x:svg" counts too.
    if (name != "svg" && !(name.size() > 4 && name.substr(name.size() - 4) == ":svg")) return false;
    out.nameEnd = nameEnd;

    std::size_t p = nameEnd;
    for (;;) {
        while (p < t.size() && isSpace(t[p])) ++p;
        if (p >= t.size()) return false;  // the tag never closes
        if (t[p] == '>' || t[p] == '/') break;
        std::size_t a = p;
        while (p < t.size() && t[p] != '=' && !isSpace(t[p]) && t[p] != '>' && t[p] != '/') ++p;
        std::string_view attr = t.substr(a, p - a);
        while (p < t.size() && isSpace(t[p])) ++p;
        if (p >= t.size() || t[p] != '=') continue;  // attribute without a value
        ++p;
        while (p < t.size() && isSpace(t[p])) ++p;
        if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) return false;
        // Only the same kind of quote closes the value, so it may hold '>', '/' or the other
        // quote.
        char q = t[p++];
        std::size_t close = t.find(q, p);
        if (close == std::string_view::npos) return false;
        // In `<svg width="10">` nameEnd is 4, begin is 5 and end is 15, one past the closing
        // quote.
        out.attrs.push_back({attr, t.substr(p, close - p), a, close + 1});
        p = close + 1;
    }
    out.tagEnd = p;
    return true;
}

// Each axis falls back by itself: width="48" with viewBox "0 0 24 12" gives 48 x 12. The outputs
// are written only on success.
bool svgNaturalSize(std::string_view t, float& width, float& height) {
    SvgRoot root;
    if (!parseSvgRoot(t, root)) return false;
    float vbW = 0, vbH = 0;
    if (auto* vb = root.find("viewBox"); vb && !parseViewBox(vb->value, vbW, vbH)) vbW = vbH = 0;
    float w = 0, h = 0;
    auto* wa = root.find("width");
    auto* ha = root.find("height");
    if (!(wa && parseLength(wa->value, w))) w = vbW;
    if (!(ha && parseLength(ha->value, h))) h = vbH;
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

float svgRasterScale(std::string_view t) {
    SvgRoot root;
    if (!parseSvgRoot(t, root)) return 1;
    const SvgRoot::Attr* a = root.find("data-raster-scale");
    if (!a) return 1;
    std::string_view v = a->value;
    while (!v.empty() && isSpace(v.front())) v.remove_prefix(1);
    float k = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), k);
    // Written as !(k > 0) so that NaN is refused along with zero and negatives.
    if (ec != std::errc() || !(k > 0)) return 1;
    return std::clamp(k, 1.f / 16.f, 1.f);
}

std::string svgStretched(std::string_view t, int width, int height, float naturalW,
                         float naturalH) {
    SvgRoot root;
    if (!parseSvgRoot(t, root)) return {};
    std::string out;
    out.reserve(t.size() + 96);
    out.append(t.substr(0, root.nameEnd));
    out += fmt::format(" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\"", width, height);
    // Without a viewBox, user units are the natural pixels.
    if (!root.find("viewBox")) out += fmt::format(" viewBox=\"0 0 {} {}\"", naturalW, naturalH);
    // The old sizing attributes must go, since a repeated attribute makes the XML ill-formed. This
    // walk needs attrs in text order: from is the end of the last cut, and the text between cuts
    // is copied as it stands.
    std::size_t from = root.nameEnd;
    for (const auto& a : root.attrs) {
        if (a.name != "width" && a.name != "height" && a.name != "preserveAspectRatio") continue;
        std::size_t cut = a.begin;  // with the blanks before it
        while (cut > from && isSpace(t[cut - 1])) --cut;
        out.append(t.substr(from, cut - from));
        from = a.end;
    }
    out.append(t.substr(from));
    return out;
}

}  // namespace pb
