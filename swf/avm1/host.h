#pragma once
// What the interpreter needs from the player that owns the display list. The player (or the
// in-memory host of the tests and the trace tool, headless.h) keeps the clips, their
// timelines, transforms and pictures; the interpreter keeps their script objects, runs the
// code and decides the order things happen in.
//
// The contract, in short:
//  * Every display object scripts can see (sprite instances, the root, buttons) derives from
//    HostClip. When the host creates one it calls Vm::clipCreated() (before processing the
//    clip's first frame), and when it removes one Vm::clipRemoved() (children first); after
//    that call the host may free it.
//  * While processing a frame the host hands over the frame's DoAction bodies in tag order with
//    Vm::frameScript() and DoInitAction bodies with Vm::initAction(); the interpreter queues
//    them. Display changes apply at once.
//  * Vm::tick() drives a frame: it asks the host to advance each clip's own timeline
//    (advanceFrame) in the reference player's order and then runs what was queued.
//  * Geometry is in twips (20 per pixel) of the parent's space; depths are the internal axis
//    (timeline depth 1 is 1, script depth 0 is 16384).

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace kc::swf::avm1 {

class ClipObject;

// Base of the host's display objects; `script` is the interpreter's object for it.
struct HostClip {
  ClipObject* script = nullptr;
};

// [a c tx; b d ty] in twips, as the file stores it.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const Matrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
  Matrix operator*(const Matrix& m) const {  // this applied after m
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  bool invert(Matrix* out) const;
  void map(double x, double y, double* ox, double* oy) const {
    *ox = a * x + c * y + tx;
    *oy = b * x + d * y + ty;
  }
};

// Multipliers in 8.8 fixed point (256 = unchanged) and addends on the 0..255 scale, kept in 16
// bits as the reference player does (`_alpha = 33` reads back 32.8125).
struct ColorTransform {
  std::int16_t mul[4] = {256, 256, 256, 256};  // r g b a
  std::int16_t add[4] = {0, 0, 0, 0};
};

// The drawing API's picture of one clip, in its own twips, painted below its children: each
// fill is a set of closed contours filled even-odd; strokes are open or closed polylines and
// quadratic curves. Paint order: ops in order.
struct DrawingStyle {
  enum Kind : std::uint8_t { None, Solid, Linear, Radial } kind = None;
  std::uint32_t argb = 0xFF000000;  // solid colour or stroke colour, straight alpha
  double width = 0;                 // stroke width in twips, 0 = hairline
  // Gradients: stops (ratio 0..255, ARGB) and the matrix from the ±16384 square to twips.
  std::vector<std::pair<int, std::uint32_t>> stops;
  Matrix gradientMatrix;
  int spread = 0;           // 0 pad, 1 reflect, 2 repeat
  bool linearRgb = false;
  double focal = 0;
  int caps = 0;             // 0 round, 1 none, 2 square
  int joints = 0;           // 0 round, 1 bevel, 2 miter
  double miterLimit = 3;
  bool pixelHinting = false;
  int noScale = 0;          // 0 normal, 1 none, 2 vertical, 3 horizontal
};
struct DrawingSegment {
  bool curve = false;
  bool move = false;  // starts a new contour at (x, y); cx, cy unused
  double cx = 0, cy = 0, x = 0, y = 0;
};
struct DrawingOp {
  bool stroke = false;
  DrawingStyle style;
  std::vector<DrawingSegment> segments;
};
struct Drawing {
  std::vector<DrawingOp> ops;
  QRectF bounds;  // twips, strokes included; empty when nothing is drawn
};

// A clip event record (PlaceObject2/3 clip actions) or a button condition.
struct EventActions {
  std::uint32_t events = 0;  // clip event bits, or button conditions for a button
  int keyCode = 0;           // keyPress: the key (1 Left ... 19 Escape, 32..126 ASCII)
  QByteArray actions;
};

struct ClipCreation {
  HostClip* parent = nullptr;  // null for the root
  bool isButton = false;       // a DefineButton/DefineButton2 instance
  bool placedByScript = false; // attachMovie, duplicateMovieClip, createEmptyMovieClip
  QString linkage;             // the symbol's ExportAssets name (registerClass), if any
  std::vector<EventActions> events;  // clip actions, or a button's condition actions
};

enum class ButtonState { Up, Over, Down };

class Host {
 public:
  virtual ~Host() = default;

  // --- the tree ---
  virtual HostClip* root() = 0;
  virtual HostClip* parent(HostClip* clip) = 0;
  // Children in ascending depth order (only objects scripts see: sprites and buttons).
  virtual void children(HostClip* clip, std::vector<HostClip*>& out) = 0;
  // The child with this instance name; the lowest depth wins when several share it.
  virtual HostClip* childNamed(HostClip* clip, QStringView name, bool caseSensitive) = 0;
  virtual QString name(HostClip* clip) = 0;
  virtual void setName(HostClip* clip, const QString& name) = 0;
  virtual int depth(HostClip* clip) = 0;  // internal
  // Moves the clip to depth, exchanging with the occupant; the timeline stops managing both.
  virtual void swapDepths(HostClip* clip, int depth) = 0;

  // --- transforms and looks ---
  virtual Matrix matrix(HostClip* clip) = 0;
  virtual void setMatrix(HostClip* clip, const Matrix& m) = 0;
  virtual ColorTransform colorTransform(HostClip* clip) = 0;
  virtual void setColorTransform(HostClip* clip, const ColorTransform& c) = 0;
  virtual bool visible(HostClip* clip) = 0;
  virtual void setVisible(HostClip* clip, bool visible) = 0;
  // The clip's painted extent in its own twips, children included (strokes only if asked).
  virtual QRectF bounds(HostClip* clip, bool withStrokes) = 0;
  // True when the stage point (twips) lies on something the clip or a visible child paints;
  // for a button, on its hit area.
  virtual bool hitTest(HostClip* clip, double stageX, double stageY) = 0;
  virtual void setMask(HostClip* clip, HostClip* mask) = 0;
  virtual void drawingChanged(HostClip* clip, const Drawing& drawing) = 0;
  virtual void setButtonState(HostClip* button, ButtonState state) = 0;

  // --- timelines ---
  virtual int currentFrame(HostClip* clip) = 0;  // 1-based
  virtual int totalFrames(HostClip* clip) = 0;
  virtual int framesLoaded(HostClip* clip) = 0;
  virtual bool playing(HostClip* clip) = 0;
  virtual void setPlaying(HostClip* clip, bool playing) = 0;
  // Goes to a 1-based frame within 1..totalFrames: display changes at once, the target
  // frame's scripts through Vm::frameScript (none for a goto to the current frame).
  virtual void gotoFrame(HostClip* clip, int frame) = 0;
  // One step of the clip's own timeline if it is playing (looping when it has more than one
  // frame); the new frame's scripts through Vm::frameScript.
  virtual void advanceFrame(HostClip* clip) = 0;
  virtual int labelFrame(HostClip* clip, const QString& label) = 0;  // 0 when absent
  // The DoAction bodies of a frame, for the Call action.
  virtual std::vector<QByteArray> frameActions(HostClip* clip, int frame) = 0;

  // --- creating and removing (all report through Vm::clipCreated/clipRemoved) ---
  // In source's parent at the depth, replacing the occupant; copies the matrix, colour, clip
  // events and the drawing (the interpreter passes it again with drawingChanged).
  virtual HostClip* duplicate(HostClip* source, const QString& name, int depth) = 0;
  virtual HostClip* attach(HostClip* parent, const QString& linkage, const QString& name,
                           int depth) = 0;
  virtual HostClip* createEmpty(HostClip* parent, const QString& name, int depth) = 0;
  virtual void remove(HostClip* clip) = 0;

  // --- the movie ---
  virtual QString url() = 0;
  virtual int bytesTotal() = 0;
  virtual double stageWidth() = 0;   // pixels
  virtual double stageHeight() = 0;
  virtual double nowMs() = 0;        // since the movie started
  virtual double epochMs() = 0;      // wall clock for Date
  virtual void trace(const QString& line) = 0;
  // Player messages that are not traces ("Warning: Uncaught exception, ..."), and the reason
  // scripts were turned off; the movie keeps its last picture then.
  virtual void log(const QString& line) = 0;
  virtual void scriptsDisabled(const QString& reason) = 0;
  // Never performed by a decoration player: logged for the curious.
  virtual void getUrl(const QString& url, const QString& target) = 0;
  virtual void setMouseVisible(bool visible) = 0;
  virtual void updateAfterEvent() = 0;
};

}  // namespace kc::swf::avm1
