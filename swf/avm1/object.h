#pragma once
// Script objects: property bags with a prototype link. Functions, arrays, boxed primitives,
// dates, clips and activations are objects of a particular kind; what differs between kinds
// (an array's length, a clip's display properties) is handled by the machine (vm.h).

#include "swf/avm1/value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kc::swf::avm1 {

class Vm;
class Program;
struct Scope;
struct FunctionDef;
struct HostClip;

// Property attribute bits, as ASSetPropFlags sets them.
enum PropertyFlag : std::uint16_t {
  DontEnum = 0x01,
  DontDelete = 0x02,
  ReadOnly = 0x04,
  OnlySwf6Up = 0x80,
  NotInSwf6 = 0x100,
  OnlySwf7Up = 0x400,
  OnlySwf8Up = 0x1000,
  OnlySwf9Up = 0x2000,
  OnlySwf10Up = 0x4000,
};
constexpr std::uint16_t kVersionBits = OnlySwf6Up | NotInSwf6 | OnlySwf7Up | OnlySwf8Up |
                                       OnlySwf9Up | OnlySwf10Up;
// The flags a version hides: a property with any of them reads as absent.
std::uint16_t hiddenFlagsFor(int version);

struct Property {
  Str* name = nullptr;
  Value value;
  Object* getter = nullptr;  // addProperty: a virtual property when set
  Object* setter = nullptr;
  std::uint16_t flags = 0;
};

// Name comparison follows the movie: case-insensitive up to SWF 6.
std::uint32_t nameHash(const Str* s, bool caseSensitive);
bool sameName(const Str* a, const Str* b, bool caseSensitive);
bool sameNameLatin1(const Str* a, const char* latin1, bool caseSensitive);

// Properties in creation order, with a hash index once there are more than a few.
class PropertyMap {
 public:
  Property* find(const Str* name, bool caseSensitive);
  const Property* find(const Str* name, bool caseSensitive) const {
    return const_cast<PropertyMap*>(this)->find(name, caseSensitive);
  }
  Property& add(Str* name, Value value, std::uint16_t flags, bool caseSensitive);
  bool remove(const Str* name, bool caseSensitive);
  std::vector<Property>& list() { return list_; }
  const std::vector<Property>& list() const { return list_; }
  size_t size() const { return list_.size(); }

 private:
  void rebuildIndex(bool caseSensitive);
  std::vector<Property> list_;
  std::vector<std::int32_t> index_;  // open addressing, positions + 1; empty when small
};

enum class ObjectKind : std::uint8_t {
  Plain,
  Function,
  Array,
  Boolean,
  Number,
  String,
  Date,
  Clip,
  Activation,
  Super,
  Global,
};

struct Watcher {
  Str* name;
  Value callback;
  Value userData;
};

class Object {
 public:
  explicit Object(ObjectKind k) : kind(k) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectKind kind;
  bool marked = false;
  bool protoDeleted = false;  // `delete o.__proto__` removes the link itself
  Object* proto = nullptr;
  PropertyMap props;
  Value internal;  // boxed primitive, Date time, Color target
  std::vector<Watcher> watchers;
  std::vector<Object*> interfaces;  // ImplementsOp on a constructor's prototype

  bool isCallable() const { return kind == ObjectKind::Function; }
  // Approximate bytes held, for the memory limits.
  virtual std::int64_t footprint() const;
  virtual void traceChildren(class Marker& m);
};

struct CallInfo;
using NativeFn = Value (*)(Vm& vm, CallInfo& call);

class Function final : public Object {
 public:
  Function() : Object(ObjectKind::Function) {}
  NativeFn native = nullptr;
  bool nativeConstructs = false;  // under `new` the native makes the object itself
  int magic = 0;                  // lets one native serve several names
  // A script function: its body in a program, the chain it closes over, the pool it keeps.
  Program* program = nullptr;
  const FunctionDef* def = nullptr;
  Scope* closure = nullptr;
  const std::vector<Str*>* pool = nullptr;  // the constant pool in force at definition
  void traceChildren(Marker& m) override;
};

class ArrayObject final : public Object {
 public:
  ArrayObject() : Object(ObjectKind::Array) {}
  // Indexes below elems.size() live here; holes (never written) are marked in holes.
  std::vector<Value> elems;
  std::vector<bool> holes;
  std::uint32_t length = 0;
  bool isHole(std::uint32_t i) const { return i < holes.size() && holes[i]; }
  std::int64_t footprint() const override;
  void traceChildren(Marker& m) override;
};

// The locals of one call. Names a call may never ask for (arguments, super) are made on the
// first look-up, while the call runs.
struct CallFrame;
class ActivationObject final : public Object {
 public:
  ActivationObject() : Object(ObjectKind::Activation) {}
  CallFrame* frame = nullptr;  // null once the call returned
};

// What `super` names in a method: look-ups start at `level`, calls keep `self` as this.
class SuperObject final : public Object {
 public:
  SuperObject() : Object(ObjectKind::Super) {}
  Value self;
  Object* level = nullptr;  // the prototype searched first (the holder's __proto__)
  Object* holder = nullptr; // where the running method was found (its __constructor__)
  void traceChildren(Marker& m) override;
};

struct Scope {
  bool marked = false;
  bool timeline = false;  // the clip element: SetTarget replaces it while it is set
  Object* obj = nullptr;
  Scope* parent = nullptr;
};

// Walks everything reachable from the roots it is given.
class Marker {
 public:
  void mark(Str* s) {
    if (s) s->marked = true;
  }
  void mark(const Value& v) {
    if (v.isString())
      v.asString()->marked = true;
    else if (v.isObject())
      mark(v.asObject());
  }
  void mark(Object* o) {
    if (o && !o->marked) {
      o->marked = true;
      work_.push_back(o);
    }
  }
  void mark(Scope* s) {
    while (s && !s->marked) {
      s->marked = true;
      mark(s->obj);
      s = s->parent;
    }
  }
  void drain() {
    while (!work_.empty()) {
      Object* o = work_.back();
      work_.pop_back();
      o->traceChildren(*this);
    }
  }
  std::int64_t liveBytes = 0;

 private:
  std::vector<Object*> work_;
};

}  // namespace kc::swf::avm1
