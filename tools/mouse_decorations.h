#pragma once
// Our own mouse-move decorations: movies whose scripts follow the pointer, as the old platform's
// "animation that follows the mouse" did. Each settles when the pointer rests, so a still
// pointer costs the show nothing.

#include <QByteArray>

namespace kc::tools::swf_decorations {

// "Sao bang.swf": a comet easing after the pointer, turned along its flight, leaving fading stars.
QByteArray cometFollower();
// "Bong hoa.swf": a flower drifting after the pointer, turning as it goes.
QByteArray flowerFollower();
// "Lap lanh.swf": sparkles thrown out from the pointer as it moves, falling and fading.
QByteArray sparkleSpray();

}  // namespace kc::tools::swf_decorations
