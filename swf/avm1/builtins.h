#pragma once
// Installing the built-in objects (the global functions, Object, Function, Array, String,
// Number, Boolean, Math, Date, Key, Mouse, Stage, Color, AsBroadcaster, MovieClip). Internal to
// the interpreter.

#include "swf/avm1/vm.h"

namespace kc::swf::avm1 {

void installBuiltins(Vm& vm);
void installArray(Vm& vm);
void installString(Vm& vm);
void installDate(Vm& vm);
void installMovieClip(Vm& vm);

// The object a method was called on, when it is of the kind the method needs.
inline Object* thisOfKind(const CallInfo& c, ObjectKind kind) {
  Object* o = c.self.objectOrNull();
  return o && o->kind == kind ? o : nullptr;
}

// A Function object that also makes `new F()` work the reference player's way.
Function* defineClass(Vm& vm, Object* on, const char* name, NativeFn ctor, Object* proto,
                      bool nativeConstructs);

}  // namespace kc::swf::avm1
