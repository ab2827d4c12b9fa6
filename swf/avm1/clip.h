#pragma once
// The script object of a clip (a sprite instance, the root or a button). It carries the
// clip's variables and what scripts attached to it: event code, the drawing API's picture,
// the scale and rotation a script last set. A reference to a clip that went away resolves
// again by the path the clip had (a clip recreated under the same name is reached).

#include "swf/avm1/host.h"
#include "swf/avm1/object.h"

#include <cstdint>
#include <vector>

namespace kc::swf::avm1 {

class Program;

enum ClipEvent : std::uint32_t {
  EvLoad = 0x1,
  EvEnterFrame = 0x2,
  EvUnload = 0x4,
  EvMouseMove = 0x8,
  EvMouseDown = 0x10,
  EvMouseUp = 0x20,
  EvKeyDown = 0x40,
  EvKeyUp = 0x80,
  EvData = 0x100,
  EvInitialize = 0x200,
  EvPress = 0x400,
  EvRelease = 0x800,
  EvReleaseOutside = 0x1000,
  EvRollOver = 0x2000,
  EvRollOut = 0x4000,
  EvDragOver = 0x8000,
  EvDragOut = 0x10000,
  EvKeyPress = 0x20000,
  EvConstruct = 0x40000,
};
constexpr std::uint32_t kButtonEvents = 0x1FC00;  // press .. dragOut

// Button conditions (DefineButton2).
enum ButtonCondition : std::uint32_t {
  BcIdleToOverUp = 0x1,       // rollOver
  BcOverUpToIdle = 0x2,       // rollOut
  BcOverUpToOverDown = 0x4,   // press
  BcOverDownToOverUp = 0x8,   // release
  BcOverDownToOutDown = 0x10, // dragOut
  BcOutDownToOverDown = 0x20, // dragOver
  BcOutDownToIdle = 0x40,     // releaseOutside
  BcIdleToOverDown = 0x80,
  BcOverDownToIdle = 0x100,
};

struct ClipEventCode {
  std::uint32_t events = 0;
  int keyCode = 0;
  Program* program = nullptr;
};

// The drawing API's pen: styles in force and the contour being drawn.
struct Pen {
  bool hasLine = false;
  DrawingStyle line;
  bool filling = false;
  DrawingStyle fill;
  double x = 0, y = 0;            // twips
  double startX = 0, startY = 0;  // start of the open fill contour
  bool contourOpen = false;       // segments drawn since the contour started
  int fillOp = -1, strokeOp = -1; // indexes into the op lists below
  std::vector<DrawingOp> fills, strokes;
};

class ClipObject final : public Object {
 public:
  ClipObject() : Object(ObjectKind::Clip) {}

  enum class State : std::uint8_t { Live, Unloading, Dead };
  HostClip* host = nullptr;  // null once removed
  State state = State::Live;
  bool isRoot = false;
  bool isButton = false;
  bool placedByScript = false;
  bool constructed = false;
  std::vector<Str*> path;  // instance names from the root, kept when the clip goes away
  std::vector<ClipEventCode> events;
  std::uint32_t eventMask = 0;  // OR of events[].events
  QString linkage;
  std::uint64_t serial = 0;     // creation order
  std::int64_t createdTick = 0;
  ClipObject* newer = nullptr;  // the global list, newest first
  ClipObject* older = nullptr;
  bool inList = false;

  // _xscale, _yscale and _rotation as a script last set them, valid while the matrix is the
  // one the script made (the timeline setting a new matrix forgets them).
  bool scriptTransform = false;
  double xscale = 100, yscale = 100, rotation = 0, skew = 0;
  Matrix scriptMatrix;

  Pen pen;
  Drawing drawing;
  Scope* scope = nullptr;  // [this clip's timeline -> _global], made once for its code

  ButtonState buttonState = ButtonState::Up;

  // What it looked like when it was removed: its unload code still reads its properties.
  struct Snapshot {
    Matrix matrix;
    ColorTransform colorTransform;
    bool visible = true;
    int frame = 1, totalFrames = 1;
    QRectF bounds;
  } removed;

  bool live() const { return state == State::Live && host; }
  void traceChildren(Marker& m) override {
    Object::traceChildren(m);
    for (Str* s : path) m.mark(s);
    m.mark(scope);
  }
};

}  // namespace kc::swf::avm1
