// What every mode of the program sets up before its first stage: audio, where resources live,
// the type registry, how stages are built and how host call-backs reach the system.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "Engine.h"
#include "Node.h"

namespace pb::app {

// Once per process. `headless` pins the dummy video and audio drivers and the loopback device.
void initRuntime(bool headless);

// A stage by name (layout/stages/NAME.json) or, when the name ends in ".json", a stage file; a
// relative file is looked for under `baseDir` first, then the working directory.
std::unique_ptr<Node> buildStage(const std::string& nameOrFile, const std::string& baseDir = "");

// The normal stage builder (buildStage without a base folder).
void installStageBuilder();

// Loads the first stage now. A stage with errors prints every error line to `err` and gives
// false; so does any other failure while loading.
bool loadFirstStage(const std::string& stage, std::ostream& err);

// First node of that name in the stage, pre-order; destroyed nodes are skipped.
Node* findNodeByName(Node* root, std::string_view name);

// Host call-back by name: the node called `target`, the first of its components that has the
// operation (without arguments). `why` says what went wrong when it gives false.
bool deliverToNode(const HostMessage& m, std::string* why = nullptr);
// Host messages go to deliverToNode; those nothing takes leave a warning in the log.
void installHostDelivery();
bool callOnFirstComponent(Node* node, const std::string& op, std::string* why);

}  // namespace pb::app
