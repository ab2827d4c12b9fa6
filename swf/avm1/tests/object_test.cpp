// Prototypes, constructors, classes, virtual properties, watchers, __resolve, property flags
// and the order for..in lists names in.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {
namespace {

// Animal(name) with speak() on its prototype; Dog extends Animal and overrides speak() to call
// super.speak() first.
const char* kClasses = R"(
function Animal (name) {
  push "this"
  getvariable
  push "name", "name"
  getvariable
  setmember
}
push "Animal"
getvariable
push "prototype"
getmember
push "speak"
function () {
  push "I am "
  push "this"
  getvariable
  push "name"
  getmember
  add2
  return
}
setmember
function2 Dog (r1:name) regs 3 flags preloadThis|preloadSuper {
  push r:1, 1, r:2, undefined
  callmethod
  pop
}
push "Dog"
getvariable
push "Animal"
getvariable
extends
push "Dog"
getvariable
push "prototype"
getmember
push "speak"
function2 () regs 3 flags preloadThis|preloadSuper {
  push 0, r:2, "speak"
  callmethod
  push " and I bark"
  add2
  return
}
setmember
push "d", "Rex", 1, "Dog"
newobject
setvariable
)";

// Dog's constructor calls Animal's through the preloaded super, so d.name is "Rex", and Dog's
// speak appends to the result of super's speak. d's chain runs Dog.prototype, Animal.prototype,
// Object.prototype, so all three instanceof checks are true. Casting d to Animal keeps the object,
// while casting Animal.prototype to Dog gives null.
TEST(avm1_objects, ConstructorsPrototypesAndSuper) {
  // kClasses leaves d on the timeline, so the appended script reads it by name.
  EXPECT_EQ(trace(QString::fromUtf8(kClasses) + R"(
push 0, "d"
getvariable
push "speak"
callmethod
trace
push "d"
getvariable
push "Dog"
getvariable
instanceof
trace
push "d"
getvariable
push "Animal"
getvariable
instanceof
trace
push "d"
getvariable
push "Object"
getvariable
instanceof
trace
push "d"
getvariable
push "__proto__"
getmember
push "Dog"
getvariable
push "prototype"
getmember
strictequals
trace
push "Animal"
getvariable
push "d"
getvariable
castop
typeof
trace
push "Dog"
getvariable
push "Animal"
getvariable
push "prototype"
getmember
castop
trace
)", 7),
            QStringList({"I am Rex and I bark", "true", "true", "true", "true", "object", "null"}));
}

// Once a.__proto__ is b, a inherits shared. Setting b.__proto__ to a then makes the chain loop,
// and a lookup of a missing name still ends with undefined. instanceof Object turns false because
// neither object leads to Object.prototype any more.
TEST(avm1_objects, PrototypeLookupsFollowProtoAndStopAtCycles) {
  // enumerate2 pushes a null end marker and then the names. Each pass copies the top into r0 and
  // compares it with null, which pops it, then traces r0 until the marker comes up.
  EXPECT_EQ(trace(R"(
push "a", 0
initobject
setvariable
push "b", "shared", 1, 1
initobject
setvariable
push "a"
getvariable
push "__proto__"
push "b"
getvariable
setmember
push "a"
getvariable
push "shared"
getmember
trace
push "b"
getvariable
push "__proto__"
push "a"
getvariable
setmember
push "a"
getvariable
push "missing"
getmember
trace
push "a"
getvariable
push "Object"
getvariable
instanceof
trace
push "a"
getvariable
enumerate2
loop:
storeregister 0
push null
equals2
if done
push r:0
trace
jump loop
done:
push "end"
trace
)"),
            QStringList({"1", "undefined", "false", "shared", "end"}));
}

// addProperty returns true; reads then go through the getter (10 × 2 = 20), and a write of 21 goes
// through the setter, giving 42. The watcher gets the name, the old and new values and the extra
// argument, and its return value, 5 + 100 = 105, is what o.w keeps. __resolve answers for a name o
// doesn't have.
TEST(avm1_objects, VirtualPropertiesWatchersAndResolve) {
  // Arguments are pushed last first, then their count, before callmethod.
  EXPECT_EQ(trace(R"(
push "o", 0
initobject
setvariable
push "o"
getvariable
push "store", 10
setmember
push "getter"
function () {
  push "this"
  getvariable
  push "store"
  getmember
  push 2
  multiply
  return
}
setvariable
push "setter"
function (v) {
  push "this"
  getvariable
  push "store", "v"
  getvariable
  setmember
}
setvariable
push "setter"
getvariable
push "getter"
getvariable
push "double", 3
push "o"
getvariable
push "addProperty"
callmethod
trace
push "o"
getvariable
push "double"
getmember
trace
push "o"
getvariable
push "double", 21
setmember
push "o"
getvariable
push "double"
getmember
trace
push "o"
getvariable
push "w", 1
setmember
push "extra"
function (name, old, new, data) {
  push "name"
  getvariable
  push ":"
  add2
  push "old"
  getvariable
  add2
  push "->"
  add2
  push "new"
  getvariable
  add2
  push ":"
  add2
  push "data"
  getvariable
  add2
  trace
  push "new"
  getvariable
  push 100
  add2
  return
}
push "w", 3
push "o"
getvariable
push "watch"
callmethod
pop
push "o"
getvariable
push "w", 5
setmember
push "o"
getvariable
push "w"
getmember
trace
push "o"
getvariable
push "__resolve"
function (n) {
  push "resolved "
  push "n"
  getvariable
  add2
  return
}
setmember
push "o"
getvariable
push "nothing"
getmember
trace
)", 6),
            QStringList({"true", "20", "42", "w:1->5:extra", "105", "resolved nothing"}));
}

// loop appends each enumerated name and a space to out; stackswap puts the name "out" under the
// new value, in the order setvariable pops them.
TEST(avm1_objects, EnumerationOrder) {
  // Own names newest first, after those of the prototypes; {a, b} lists a then b; arrays list
  // their indexes from the top.
  const char* loop = R"(
enumerate2
loop:
storeregister 0
push null
equals2
if done
push "out"
getvariable
push r:0
add2
push " "
add2
push "out"
stackswap
setvariable
jump loop
done:
push "out"
getvariable
trace
)";
  // initobject takes name-value pairs and their count, 2 here.
  EXPECT_EQ(trace(QStringLiteral(R"(
push "out", ""
setvariable
push "a", 1, "b", 2, 2
initobject
)") + loop),
            QStringList({"a b "}));
  EXPECT_EQ(trace(QStringLiteral(R"(
push "out", ""
setvariable
push "o", 0
initobject
setvariable
push "o"
getvariable
push "first", 1
setmember
push "o"
getvariable
push "second", 2
setmember
push "o"
getvariable
push "__proto__"
push "inherited", 1, 1
initobject
setmember
push "o"
getvariable
)") + loop),
            QStringList({"inherited second first "}));
  // initarray pops its count and then the elements, so pushing "z", "y", "x" builds [x, y, z].
  EXPECT_EQ(trace(QStringLiteral(R"(
push "out", ""
setvariable
push "z", "y", "x", 3
initarray
)") + loop),
            QStringList({"2 1 0 "}));
  // Hidden with ASSetPropFlags, a name no longer lists.
  EXPECT_EQ(trace(QStringLiteral(R"(
push "out", ""
setvariable
push "o", "a", 1, "b", 2, 2
initobject
setvariable
push 0, 1, "a"
push "o"
getvariable
push 4, "ASSetPropFlags"
callfunction
pop
push "o"
getvariable
)") + loop),
            QStringList({"b "}));
}

// k is o's own property and toString is only inherited. Object.prototype lies on o's chain, and k,
// set by initobject, is enumerable.
TEST(avm1_objects, OwnPropertyQuestions) {
  EXPECT_EQ(trace(R"(
push "o", "k", 1, 1
initobject
setvariable
push "k", 1, "o"
getvariable
push "hasOwnProperty"
callmethod
trace
push "toString", 1, "o"
getvariable
push "hasOwnProperty"
callmethod
trace
push "o"
getvariable
push 1, "Object"
getvariable
push "prototype"
getmember
push "isPrototypeOf"
callmethod
trace
push "k", 1, "o"
getvariable
push "isPropertyEnumerable"
callmethod
trace
)", 6),
            QStringList({"true", "false", "true", "true"}));
  // SWF 5 has none of these methods.
  EXPECT_EQ(traced("push \"k\", 1, 0, \"Object\"\nnewobject\npush \"hasOwnProperty\"\ncallmethod", 5),
            "undefined");
}

// ASSetPropFlags pops o, "k", the flags to set and the flags to clear. Setting 4 makes the write
// of 2 have no effect, so k stays 1; setting 2 makes delete push false.
TEST(avm1_objects, ReadOnlyAndUndeletable) {
  EXPECT_EQ(trace(R"(
push "o", "k", 1, 1
initobject
setvariable
push 0, 4, "k"
push "o"
getvariable
push 4, "ASSetPropFlags"
callfunction
pop
push "o"
getvariable
push "k", 2
setmember
push "o"
getvariable
push "k"
getmember
trace
push 0, 2, "k"
push "o"
getvariable
push 4, "ASSetPropFlags"
callfunction
pop
push "o"
getvariable
push "k"
delete
trace
)"),
            QStringList({"1", "false"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing

namespace kc::swf::avm1::testing {
namespace {

// implementsop pops the constructor, the interface count and then the interfaces, which marks
// Shape as implementing Movable. A Shape instance then counts as instanceof Movable, and a plain
// Object does not. enumerate takes a variable name; with one member, p is left on top above the
// null marker.
TEST(avm1_objects, InterfacesCountForInstanceOf) {
  EXPECT_EQ(trace(R"(
push "Shape"
function () {
}
setvariable
push "Movable"
function () {
}
setvariable
push "Movable"
getvariable
push 1, "Shape"
getvariable
implementsop
push "s", 0, "Shape"
newobject
setvariable
push "s"
getvariable
push "Movable"
getvariable
instanceof
trace
push "o"
push 0, "Object"
newobject
setvariable
push "o"
getvariable
push "Movable"
getvariable
instanceof
trace
push "o"
getvariable
push "p", 1
setmember
push "o"
enumerate
storeregister 0
trace
)", 7),
            QStringList({"true", "false", "p"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
