// What every mode of the program sets up before its first stage: audio, where resources live,
// the type registry, how stages are built and how host call-backs reach the system.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace pb::app {

// Once per process. `headless` pins the dummy video and audio drivers and the loopback device.
// `audioLater`: the audio device is opened by the caller (Audio::openNow), after its first frame.
void initRuntime(bool headless, bool audioLater = false);

// A stage by name (layout/stages/NAME.json) or, when the name ends in ".json", a stage file.
std::unique_ptr<Node> buildStage(const std::string& nameOrFile);

// The normal stage builder: buildStage.
void installStageBuilder();

// Loads the first stage now. A stage with errors prints every error line to `err` and gives
// false; so does any other failure while loading.
bool loadFirstStage(const std::string& stage, std::ostream& err);

// Host messages go to the engine's delivery by node name; those nothing takes leave a warning in
// the log.
void installHostDelivery();

}  // namespace pb::app
