#pragma once
// An in-memory player for scripts: timelines, display lists and the clips' extents, without
// pictures. It implements the interpreter's Host so that movies run headless: for the
// interpreter's tests, the trace tool (kelvora-swf-trace) and the fuzzer. Shapes keep only
// their bounds, which is what getBounds, _width and hit tests see here.
//
// Its clock is synthetic unless asked otherwise: frame n starts at (n - 1) * 1000 / rate ms,
// and Date starts at a fixed moment, so runs are reproducible.

#include "swf/avm1/host.h"
#include "swf/avm1/vm.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kc::swf::avm1 {

// ----- A movie as scripts see it -----

struct PlaceOp {
  int depth = 1;
  int character = 0;  // 0: modify what is at the depth
  bool move = false;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<QString> name;
  std::optional<int> clipDepth;
  std::optional<int> ratio;     // a morph's blend, 0..65535
  std::optional<bool> visible;  // PlaceObject3's visibility
  std::vector<EventActions> events;  // clip actions
};

struct FrameOp {
  enum Kind { Place, Remove, DoAction, InitAction } kind = Place;
  PlaceOp place;
  int depth = 0;      // Remove
  int spriteId = 0;   // InitAction
  QByteArray actions;
};

struct Timeline {
  std::vector<std::vector<FrameOp>> frames;  // frame n is frames[n - 1]
  std::map<QString, int> labels;             // lower-case label -> 1-based frame
  int frameCount() const { return std::max<int>(1, int(frames.size())); }
};

// One character of a button: shown in the states whose bits it has (1 up, 2 over, 4 down,
// 8 hit area).
struct ButtonRecord {
  int states = 0;
  int character = 0;
  int depth = 0;
  Matrix matrix;
  ColorTransform colorTransform;
};

struct Symbol {
  enum Kind { Shape, Sprite, Button } kind = Shape;
  QRectF bounds;  // twips: a shape's extent, a button's hit area
  Timeline timeline;
  std::vector<EventActions> buttonActions;  // conditions and their actions
  std::vector<ButtonRecord> buttonRecords;
};

struct MovieDescription {
  int version = 8;
  double frameRate = 12;
  QRectF stage{0, 0, 550 * 20, 400 * 20};  // twips
  int bytesTotal = 0;
  bool actionScript3 = false;  // AVM2 movies: the timeline plays, no scripts run
  int maxRecursion = Limits::kDefaultRecursion;
  Timeline root;
  std::map<int, Symbol> symbols;
  std::map<QString, int> exports;  // lower-case linkage name -> character id
  QString url = QStringLiteral("file:///movie.swf");
};

// Reads what scripts need from a movie file (FWS, CWS or ZWS). Damaged files give what could
// be read and an error text; a file that is not a movie gives only the error.
struct DescriptionResult {
  std::optional<MovieDescription> movie;
  QString error;
};
DescriptionResult readMovieDescription(const QByteArray& bytes);
// True when the movie has any script to run: frame or init actions, clip actions, buttons.
bool hasScripts(const MovieDescription& movie);

// What is shown on one display list, lowest depth first, for whoever paints it. A clip's own
// drawing (the drawing API's picture) comes first, as an entry of kind Shape for the clip
// itself with `drawing` set.
struct DisplayEntry {
  HostClip* clip = nullptr;
  int depth = 0;
  int character = 0;  // -1 an empty clip made by a script
  Symbol::Kind kind = Symbol::Shape;
  int ratio = 0;
  int clipDepth = 0;  // > 0: a mask over the depths up to this one
  bool visible = true;
  Matrix matrix;
  ColorTransform colorTransform;
  const Drawing* drawing = nullptr;  // the drawing API's picture, or null
  std::uint64_t drawingVersion = 0;  // changes whenever the picture does (unique per drawing)
  ButtonState buttonState = ButtonState::Up;
  HostClip* mask = nullptr;  // setMask: shown only through this clip's filled area
  bool isMask = false;       // masks another clip: not drawn itself
};

// ----- The player -----

class HeadlessPlayer final : public Host {
 public:
  struct Options {
    std::optional<std::uint64_t> randomSeed = 1;
    bool syntheticClock = true;
    bool wallClockBudget = false;
    double epochMs = 1041411909000.0;  // Wed Jan 1 2003, 09:05:09 UTC
    std::int64_t actionBudget = Limits::kMaxActionsPerFrame;
    int maxRecursion = 0;  // 0: what the movie asks for
    int maxOutputLines = -1;  // trace lines kept (the oldest go first); -1 keeps all
  };
  explicit HeadlessPlayer(MovieDescription movie);
  HeadlessPlayer(MovieDescription movie, const Options& options);
  ~HeadlessPlayer() override;

  // Frame 1: the root and its first frame, then its scripts.
  void start();
  // One more frame: due timers, then the tick.
  void step();
  // Plays until `frames` frames were shown (frame 1 included).
  void runFrames(int frames);
  int framesShown() const { return framesShown_; }

  // Input in stage pixels.
  void mouseMove(double x, double y);
  void mouseDown();
  void mouseUp();
  void keyDown(int code, int ascii);
  void keyUp(int code, int ascii);

  Vm& vm() { return *vm_; }
  const MovieDescription& movie() const { return movie_; }
  // Trace lines and player messages, in the order they came.
  const QStringList& output() const { return output_; }
  void clearOutput() { output_.clear(); }
  const QString& disabledReason() const { return disabledReason_; }
  bool mouseVisible() const { return mouseVisible_; }
  // A clip by dot path from the root ("a.b"; "" is the root), for tests.
  HostClip* find(const QString& path);
  // The last drawing the interpreter handed over for a clip.
  const Drawing* drawingOf(HostClip* clip);
  int liveInstances() const;
  // The children of a clip (the root when null) as they are to be painted.
  void displayList(HostClip* clip, std::vector<DisplayEntry>& out) const;
  // From the clip's twips to the stage's.
  Matrix worldMatrix(HostClip* clip);

  // ----- Host -----
  HostClip* root() override;
  HostClip* parent(HostClip* clip) override;
  void children(HostClip* clip, std::vector<HostClip*>& out) override;
  HostClip* childNamed(HostClip* clip, QStringView name, bool caseSensitive) override;
  QString name(HostClip* clip) override;
  void setName(HostClip* clip, const QString& name) override;
  int depth(HostClip* clip) override;
  void swapDepths(HostClip* clip, int depth) override;
  Matrix matrix(HostClip* clip) override;
  void setMatrix(HostClip* clip, const Matrix& m) override;
  ColorTransform colorTransform(HostClip* clip) override;
  void setColorTransform(HostClip* clip, const ColorTransform& c) override;
  bool visible(HostClip* clip) override;
  void setVisible(HostClip* clip, bool visible) override;
  QRectF bounds(HostClip* clip, bool withStrokes) override;
  bool hitTest(HostClip* clip, double stageX, double stageY) override;
  void setMask(HostClip* clip, HostClip* mask) override;
  void drawingChanged(HostClip* clip, const Drawing& drawing) override;
  void setButtonState(HostClip* button, ButtonState state) override;
  int currentFrame(HostClip* clip) override;
  int totalFrames(HostClip* clip) override;
  int framesLoaded(HostClip* clip) override;
  bool playing(HostClip* clip) override;
  void setPlaying(HostClip* clip, bool playing) override;
  void gotoFrame(HostClip* clip, int frame) override;
  void advanceFrame(HostClip* clip) override;
  int labelFrame(HostClip* clip, const QString& label) override;
  std::vector<QByteArray> frameActions(HostClip* clip, int frame) override;
  HostClip* duplicate(HostClip* source, const QString& name, int depth) override;
  HostClip* attach(HostClip* parent, const QString& linkage, const QString& name,
                   int depth) override;
  HostClip* createEmpty(HostClip* parent, const QString& name, int depth) override;
  void remove(HostClip* clip) override;
  QString url() override;
  int bytesTotal() override;
  double stageWidth() override;
  double stageHeight() override;
  double nowMs() override;
  double epochMs() override;
  void trace(const QString& line) override;
  void log(const QString& line) override;
  void scriptsDisabled(const QString& reason) override;
  void getUrl(const QString& url, const QString& target) override;
  void setMouseVisible(bool visible) override;
  void updateAfterEvent() override;

 private:
  struct Instance;
  Instance* inst(HostClip* c) const;
  Instance* create(Instance* parent, int character, int depth, const PlaceOp* place,
                   bool byScript);
  void removeInstance(Instance* c);
  void enterFrame(Instance* c, int frame, bool scripts);
  void goTo(Instance* c, int frame);
  QRectF boundsOf(Instance* c, int guard);
  bool hit(Instance* c, double x, double y, int guard);
  Matrix world(Instance* c);

  MovieDescription movie_;
  Options options_;
  std::unique_ptr<Instance> root_;
  std::unique_ptr<Vm> vm_;
  QStringList output_;
  QString disabledReason_;
  bool mouseVisible_ = true;
  int framesShown_ = 0;
  int instances_ = 0;
  std::uint64_t drawings_ = 0;
  std::vector<Instance*> masked_;  // clips with a mask set
  qint64 startMs_ = 0;
};

}  // namespace kc::swf::avm1
