// Registration of the UI widgets with the type registry; also gives the engine the UI's turn in
// the frame (fitting canvases, dispatching pointer events).
#pragma once

namespace pb {

void registerUiTypes();  // Canvas, Image, Text, Button, Toggle, Slider, ScrollContent, EventTrigger

}  // namespace pb
