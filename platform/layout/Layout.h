// Builds live node trees from the JSON panel layout (stages and prefabs under layout/). Every
// reference and type is checked; problems come back as "file: /json/pointer: what is wrong".
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Node.h"

namespace pb {

struct LayoutErrors : std::runtime_error {
    explicit LayoutErrors(std::vector<std::string> l);
    std::vector<std::string> lines;  // one problem each
};

class Layout {
  public:
    // layout/stages/NAME.json. Throws LayoutErrors with every problem found, or when the name
    // is a path rather than the name of a stage of that folder.
    static std::unique_ptr<Node> loadStage(const std::string& stageName);
    static bool isStageName(const std::string& s);
    // Any stage file by path (tests, fixtures).
    static std::unique_ptr<Node> loadFile(const std::string& file);
    // A stage given as JSON text; `fileName` is used in messages and to resolve prefabs relative
    // to the layout folder.
    static std::unique_ptr<Node> loadText(const std::string& json, const std::string& fileName);
    // Parses the prefabs layout/stages/NAME.json includes on a thread of its own, for a load of
    // it soon after; nothing changes if the load comes first. Nothing is reported: the load
    // reports what it finds.
    static void prefetchStage(const std::string& stageName);
    // Builds the nodes of layout/stages/NAME.json on a thread of its own (a window opening
    // meanwhile), so that a load of that stage soon after only finishes them on its own thread:
    // references, writes through setters, checks. The load reports what the build found. Any
    // other load first waits for it and drops it; so does dropBuiltAhead().
    static void buildAhead(const std::string& stageName);
    static void dropBuiltAhead();
};

}  // namespace pb
