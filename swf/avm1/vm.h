#pragma once
// The AVM1 machine: runs the action blocks of one movie (ActionScript 1 and 2, SWF 3 to 8)
// against a host that owns the display list (host.h). It keeps the script objects, the
// built-ins, the action queue and its order, timers, the mouse and keys as scripts see them,
// and the limits that keep hostile movies harmless (limits.h).
//
// A host drives it like this:
//   Vm vm(host, options);
//   host creates the root: vm.clipCreated(root, {...}); processes frame 1 (frameScript...)
//   vm.runQueue();                 // frame 1's scripts
//   every frame: vm.serviceTimers(); vm.tick();
//   input whenever it comes: vm.mouseMove(x, y), vm.mouseDown(), vm.keyDown(code, ascii) ...

#include "swf/avm1/clip.h"
#include "swf/avm1/heap.h"
#include "swf/avm1/host.h"
#include "swf/avm1/limits.h"
#include "swf/avm1/object.h"
#include "swf/avm1/program.h"
#include "swf/avm1/value.h"

#include <QElapsedTimer>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace kc::swf::avm1 {

struct VmOptions {
  int version = 8;  // the movie's SWF version
  int maxRecursion = Limits::kDefaultRecursion;  // from ScriptLimits; capped by Limits
  std::optional<std::uint64_t> randomSeed;        // fixed for reproducible runs
  bool wallClockBudget = true;  // off for deterministic runs (tests, fuzzing)
  // Actions a frame period may run; only ever lowered (the fuzzer keeps its runs short).
  std::int64_t actionBudget = Limits::kMaxActionsPerFrame;
};

// What a native function is called with.
struct CallInfo {
  Value self;
  const Value* argv = nullptr;
  int argc = 0;
  Function* callee = nullptr;
  bool construct = false;
  Value arg(int i) const { return i < argc ? argv[i] : Value(); }
};

// A value thrown by a script (Throw, or a built-in failing): catchable.
struct ScriptException {
  Value value;
};
// A limit the movie hit: never catchable by the movie's own try.
struct LimitError {
  enum Kind { Recursion, Budget, Time, Memory, Stack } kind;
};

// An entry of the action queue (scheduler.cpp).
struct QueueEntry {
  enum Kind : std::uint8_t { Code, Event, Call, Construct } kind = Code;
  ClipObject* clip = nullptr;  // dropped when this clip is gone by then (unless unload)
  Program* program = nullptr;
  std::uint32_t event = 0;
  int keyCode = 0;
  Value fn, self;
  std::vector<Value> args;
};

struct Timer {
  int id = 0;
  Value fn, self;
  Str* method = nullptr;  // setInterval(obj, "name", ...): looked up at each call
  double interval = 0, due = 0;
  std::vector<Value> args;
  bool repeat = true;
};

// How a block of code ended.
struct Completion {
  enum Kind : std::uint8_t { Normal, Return, Jump } kind = Normal;
  std::uint32_t pc = 0;  // Jump: where control went, outside the block
  Value value;           // Return
};

// One running activation: a frame script, an event's code or a function call.
struct CallFrame {
  Program* program = nullptr;
  Scope* scope = nullptr;
  Value self;
  ActivationObject* activation = nullptr;
  ClipObject* owner = nullptr;   // the clip whose code this is (SetTarget "" returns to it)
  ClipObject* target = nullptr;  // timeline actions act here; null after a bad SetTarget
  bool targetSet = false;        // SetTarget replaced the timeline in the scope chain
  Value* registers = nullptr;
  int registerCount = 0;
  bool localRegisters = false;
  const std::vector<Str*>* pool = nullptr;
  Function* callee = nullptr;
  Object* holder = nullptr;      // where the method was found (super)
  const Value* args = nullptr;
  int argc = 0;
  Function* caller = nullptr;
  std::size_t stackBase = 0;
  int blockDepth = 0;
  int withDepth = 0;
  CallFrame* parent = nullptr;
};

class Vm {
 public:
  Vm(Host& host, const VmOptions& options = {});
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // ===== What the host reports =====
  // A display object appeared (queues initialize, construct and load). For the root, call it
  // first of all.
  ClipObject* clipCreated(HostClip* clip, const ClipCreation& info);
  // It went away (children first): unload events are queued, references to it resolve by path.
  void clipRemoved(HostClip* clip);
  // The timeline set a new matrix: forget the scale and rotation a script set.
  void matrixReplaced(HostClip* clip);
  // Scripts of a frame the host just entered, in tag order.
  void frameScript(HostClip* clip, const QByteArray& doAction);
  // DoInitAction: queued once per sprite id, first of all.
  void initAction(HostClip* timeline, int spriteId, const QByteArray& body);

  // ===== Driving =====
  void runQueue();   // drain what is queued (after frame 1, after a host-side change)
  void tick();       // one frame: enterFrame, timelines, scripts, drag, hover
  void serviceTimers();  // due setInterval/setTimeout calls (host's clock)
  void mouseMove(double stageX, double stageY);  // twips of the stage
  void mouseDown();
  void mouseUp();
  // Windows virtual-key code and the character typed (0 for none).
  void keyDown(int code, int ascii);
  void keyUp(int code, int ascii);
  bool scriptsDisabled() const { return disabled_; }
  void collectNow();  // a full collection (tests and benchmarks; runs between frames anyway)
  // Runs one block now, as a frame script of the clip (tests, Call action).
  void runBlockNow(HostClip* clip, const QByteArray& body);
  std::int64_t actionsRun() const { return totalActions_ + sliceActions_; }
  Heap& heap() { return heap_; }
  Host& host() { return host_; }
  int version() const { return version_; }
  bool caseSensitive() const { return caseSensitive_; }
  ClipObject* rootClip() const { return root_; }
  bool mouseHidden() const { return mouseHidden_; }

  // ===== Internals shared by the interpreter and the built-ins =====
  // Strings
  Str* str(QStringView s);
  Str* str(const char* latin1) { return heap_.latin1(latin1); }
  Str* intern(const char* latin1);  // a name kept for the machine's lifetime
  Value strValue(QStringView s) { return Value::string(str(s)); }

  // Conversions
  double toNumber(const Value& v);
  Str* toString(const Value& v);
  QString toQString(const Value& v) { return toString(v)->toQString(); }
  bool toBoolean(const Value& v);
  Value toPrimitive(const Value& v, bool stringHint = false);
  Object* toObject(const Value& v);  // boxes primitives; null for undefined/null
  std::int32_t toInt32(const Value& v) { return avm1::toInt32(toNumber(v)); }
  Str* typeOf(const Value& v);
  Str* numberString(double d);
  // Equality and order, per the movie's version
  bool equals(const Value& a, const Value& b);        // Equals2
  bool strictEquals(const Value& a, const Value& b);  // StrictEquals
  Value less(const Value& a, const Value& b);         // Less2: true, false or undefined
  Value add(const Value& a, const Value& b);          // Add2

  // Objects and properties
  Object* newObject(Object* proto = nullptr);  // Object.prototype unless given
  ArrayObject* newArray();
  Function* newNative(NativeFn fn, int magic = 0, int length = 0);
  Function* defineNative(Object* on, const char* name, NativeFn fn, int magic = 0,
                         std::uint16_t flags = DontEnum | DontDelete);
  void defineValue(Object* on, const char* name, const Value& v,
                   std::uint16_t flags = DontEnum | DontDelete);
  Property* findOwn(Object* o, const Str* name);  // visible own property
  // Looks a member up: own, clip magic, prototypes; no __resolve. holder receives the object
  // the property was found on.
  bool lookup(const Value& obj, Str* name, Value* out, Object** holder = nullptr);
  Value get(const Value& obj, Str* name);  // with __resolve
  Value get(const Value& obj, const char* name) { return get(obj, intern(name)); }
  void set(const Value& obj, Str* name, const Value& v);
  void set(const Value& obj, const char* name, const Value& v) { set(obj, intern(name), v); }
  bool hasProperty(Object* o, Str* name);  // own or inherited, clip magic included
  bool deleteProperty(Object* o, Str* name);
  void setOwn(Object* o, Str* name, const Value& v, std::uint16_t flags = 0);
  Value getElement(Object* o, std::uint32_t i);
  void setElement(Object* o, std::uint32_t i, const Value& v);
  std::uint32_t lengthOf(Object* o);  // an array's length or ToUint32 of `length`
  // Names for for..in, in the reference player's order.
  void enumerate(Object* o, std::vector<Str*>& out);
  bool instanceOf(const Value& obj, const Value& ctor);

  // Calls
  Value call(const Value& fn, const Value& self, const Value* args, int argc,
             Object* holder = nullptr);
  Value callMethod(const Value& obj, Str* name, const Value* args, int argc);
  Value construct(const Value& ctor, const Value* args, int argc);
  // Calls made by the machine itself (getters, toString): deeper than the limit gives undefined.
  Value implicitCall(const Value& fn, const Value& self, const Value* args, int argc);
  [[noreturn]] void throwError(const QString& message);
  Value makeError(const QString& message);

  // Clips (clips.cpp)
  ClipObject* liveClip(Object* o);  // a clip reference resolved again; null when dead
  ClipObject* clipOf(HostClip* h) { return h ? h->script : nullptr; }
  Str* clipPath(ClipObject* c);    // _level0.a.b
  QString slashPath(ClipObject* c);  // /a/b
  ClipObject* resolveTarget(ClipObject* from, QStringView path);  // target paths
  ClipObject* targetFromValue(CallFrame& f, const Value& v);
  Value getDisplayProperty(ClipObject* c, int index);
  void setDisplayProperty(ClipObject* c, int index, const Value& v);
  int displayPropertyIndex(const Str* name);
  Matrix worldMatrix(ClipObject* c);
  void gotoFrame(ClipObject* c, const Value& frame, bool play, int bias = 0);
  void gotoFrameNumber(ClipObject* c, int frame, bool play);
  ClipObject* duplicateClip(ClipObject* source, const QString& name, int depth);
  void removeClip(ClipObject* c);
  void startDrag(ClipObject* c, bool lockCenter, bool constrain, double x1, double y1,
                 double x2, double y2);
  void stopDrag();
  void drawingChanged(ClipObject* c);
  bool isButtonMode(ClipObject* c);

  // Scheduling (scheduler.cpp)
  enum Bucket { InitBucket = 0, InitializeBucket = 1, ConstructBucket = 2, MainBucket = 3 };
  void queueEvent(ClipObject* c, std::uint32_t event, Bucket bucket = MainBucket,
                  int keyCode = 0);
  void queueCall(Bucket bucket, const Value& fn, const Value& self, std::vector<Value> args,
                 ClipObject* clip = nullptr);
  void queueBroadcast(Object* broadcaster, const char* message, std::vector<Value> args);
  int setTimer(const Value& fn, const Value& self, Str* method, double ms,
               std::vector<Value> args, bool repeat);
  void clearTimer(int id);

  // Budget and limits
  void work(std::int64_t units);  // natives count their loops here
  void checkBudget();
  void checkMemory();
  void disable(const QString& reason);
  Program* program(const QByteArray& body);
  // Running code (interpreter.cpp)
  void runClipCode(ClipObject* clip, Program* p, ClipObject* thisClip = nullptr);
  Completion execute(CallFrame& f, std::uint32_t start, std::uint32_t end);
  Value callScript(Function* fn, const Value& self, const Value* args, int argc,
                   Object* holder);
  Value getVariable(CallFrame& f, Str* name);
  void setVariable(CallFrame& f, Str* name, const Value& v);
  // Finds a plain name on the scope chain; scopeObject receives where it was found.
  bool findVariable(CallFrame& f, Str* name, Value* out, Object** scopeObject);
  Object* resolvePath(CallFrame* f, Object* from, QStringView path);
  Object* scopeObject(CallFrame& f, Scope* s);
  Scope* timelineScope(ClipObject* clip);
  Value makeSuper(CallFrame& f);
  Value makeArguments(CallFrame& f);
  void setTarget(CallFrame& f, const Value& target, bool fromString);
  void trace(const Value& v);
  double random01();
  std::uint32_t randomBits();

  // Well-known names, made once.
  struct Names {
    Str *empty, *length, *prototype, *proto, *constructor, *ctor2, *toString, *valueOf,
        *resolve, *listeners, *callee, *caller, *thisName, *global, *root, *parent, *arguments,
        *superName, *undefined, *null, *trueName, *falseName, *nan, *infinity, *negInfinity,
        *objectObject, *typeObject, *typeFunction, *message, *name, *enabled, *hitArea,
        *useHandCursor, *addListener, *removeListener, *broadcastMessage;
    std::array<Str*, 19> eventMethod;  // onLoad, onEnterFrame ... indexed by event bit
  } n;

  // Prototypes and constructors of the built-ins (builtins*.cpp)
  Object* global = nullptr;
  Object* objectProto = nullptr;
  Object* functionProto = nullptr;
  Object* arrayProto = nullptr;
  Object* stringProto = nullptr;
  Object* numberProto = nullptr;
  Object* booleanProto = nullptr;
  Object* dateProto = nullptr;
  Object* errorProto = nullptr;
  Object* clipProto = nullptr;
  Object* buttonProto = nullptr;
  Object* keyObject = nullptr;
  Object* mouseObject = nullptr;
  Object* stageObject = nullptr;
  Function* arrayCtor = nullptr;
  std::unordered_map<QString, Value> registeredClasses;  // lower-case linkage -> constructor

  // Key state for Key.isDown/getCode/getAscii
  std::set<int> keysDown;
  int lastKeyCode = 0, lastAscii = 0;
  bool capsLock = false, numLock = false;
  // Pointer, stage twips
  double mouseX = 0, mouseY = 0;
  bool mouseIsDown = false;
  bool mouseHidden_ = false;
  // Stage settings scripts may change
  QString scaleMode = QStringLiteral("showAll");
  QString align;
  bool showMenu = true;
  int quality = 2;  // index into LOW, MEDIUM, HIGH, BEST
  double soundBufTime = 5;
  bool focusRect = true;

 private:
  friend class Interpreter;
  void installBuiltins();
  void runEntry(QueueEntry& e);
  void runTopLevel(ClipObject* owner, ClipObject* self, Program* p);
  void handleLimit(const LimitError& e);
  void startSlice();
  void collectIfDue();
  void broadcastClipEvent(ClipObject* c, std::uint32_t event, bool highestFirst);
  void updateHover(bool buttonChange);
  void updateDrag();
  ClipObject* topButtonAt(ClipObject* c, double x, double y);
  void buttonTransition(ClipObject* c, std::uint32_t clipEvent, std::uint32_t condition);
  void keyPressEvent(int code, int ascii);
  void linkClip(ClipObject* c);
  void unlinkClip(ClipObject* c);
  void markRoots(Marker& m);

 public:
  // Interpreter state
  Host& host_;
  int version_;
  bool caseSensitive_;
  std::uint16_t hiddenFlags_;
  Heap heap_;
  std::vector<Value> stack_;
  Value globalRegisters_[4];
  // The pool the last list set: a list that pushes pool entries without its own pool sees it.
  const std::vector<Str*>* lastPool_ = nullptr;
  CallFrame* frame_ = nullptr;  // innermost running activation
  int depth_ = 0;
  int maxDepth_;
  int implicitDepth_ = 0;
  const char* nativeStackBase_ = nullptr;
  std::int64_t sliceActions_ = 0;    // this frame period
  std::int64_t nextClockCheck_ = 0;
  std::int64_t totalActions_ = 0;
  std::int64_t allocatedThisFrame_ = 0;
  QElapsedTimer frameClock_;
  bool frameAborted_ = false;  // the period's budget is spent: no more scripts until the tick
  int slowFrames_ = 0;
  bool disabled_ = false;
  bool wallClock_;
  std::int64_t actionBudget_;
  std::int64_t tickNumber_ = 0;
  std::uint64_t nextSerial_ = 1;
  int instanceCounter_ = 0;
  int scriptClips_ = 0;
  std::uint64_t rng_[2];

 private:
  std::vector<Str*> interned_;
  std::unordered_map<std::string, Str*> internMap_;
  std::unordered_map<const char*, std::unique_ptr<Program>> programs_;
  std::vector<std::unique_ptr<Program>> retiredPrograms_;  // replaced, still run by functions
  ClipObject* root_ = nullptr;
  ClipObject* newest_ = nullptr;
  ClipObject* oldest_ = nullptr;
  std::array<std::deque<QueueEntry>, 4> queue_;
  int queuedThisFrame_ = 0;
  bool draining_ = false;
  std::set<int> initDone_;
  std::vector<Timer> timers_;
  int nextTimerId_ = 1;
  // Drag
  ClipObject* dragged_ = nullptr;
  double dragOffsetX_ = 0, dragOffsetY_ = 0;
  bool dragConstrained_ = false;
  double dragX1_ = 0, dragY1_ = 0, dragX2_ = 0, dragY2_ = 0;
  // Button tracking
  ClipObject* hovered_ = nullptr;
  ClipObject* pressed_ = nullptr;

 public:
  ClipObject* suppressScriptsOf_ = nullptr;  // a goto past the end: its scripts do not run
  bool pressedOver_ = false;
  // Whether anything could take button events: until a button, a clip with on(press...) or a
  // property named like a button handler appears, the pointer needs no hit tests.
  bool buttonHandlers_ = false;
  void noteName(const Str* name);
};

// The 22 properties of GetProperty/SetProperty, by index.
extern const char* const kDisplayPropertyNames[22];

}  // namespace kc::swf::avm1
