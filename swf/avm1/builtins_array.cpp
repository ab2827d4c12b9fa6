// Array: elements, length, and the sort the reference player offers (flags, compare
// functions, sortOn).

#include "swf/avm1/builtins.h"

#include <cmath>
#include <functional>

namespace kc::swf::avm1 {

namespace {

enum SortFlag { CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8, Numeric = 16 };

// The elements of any object with a length, failing (catchably) beyond what an array may hold.
std::vector<Value> readAll(Vm& vm, Object* o) {
  const std::uint32_t len = vm.lengthOf(o);
  if (len > Limits::kMaxDenseArray) vm.throwError(QStringLiteral("Array too long"));
  // Work is charged for the full length before anything is copied, so a huge length costs the
  // frame up front.
  vm.work(len);
  std::vector<Value> out;
  out.reserve(len);
  // The elems vector is read directly only when the array has no named properties, since an index
  // could otherwise be stored among them. Positions from elems.size() up to length read as
  // undefined, e.g. an array made by new Array(3) yields three undefined values.
  if (o->kind == ObjectKind::Array && static_cast<ArrayObject*>(o)->props.size() == 0) {
    auto* a = static_cast<ArrayObject*>(o);
    for (std::uint32_t i = 0; i < len; ++i) out.push_back(i < a->elems.size() ? a->elems[i] : Value());
    return out;
  }
  for (std::uint32_t i = 0; i < len; ++i) out.push_back(vm.getElement(o, i));
  return out;
}

// Replaces the contents of o with values. A real Array gets new dense storage at once; any other
// object is written element by element and then has its length set.
void writeAll(Vm& vm, Object* o, const std::vector<Value>& values) {
  vm.work(std::int64_t(values.size()));
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    // Indexes that lived as named properties are rewritten densely.
    auto& list = a->props.list();
    // Walks backward so that removing an entry does not disturb the entries still to be visited.
    for (size_t k = list.size(); k-- > 0;) {
      std::uint32_t i;
      if (arrayIndexOf(list[k].name->view(), &i)) a->props.remove(list[k].name, vm.caseSensitive());
    }
    a->elems = values;
    a->holes.clear();
    a->length = std::uint32_t(values.size());
    // The new dense storage is charged to the heap so that memory limits see it.
    vm.heap().charge(std::int64_t(values.size() * sizeof(Value)));
    return;
  }
  for (size_t i = 0; i < values.size(); ++i) vm.setElement(o, std::uint32_t(i), values[i]);
  vm.set(Value::object(o), vm.n.length, Value::number(double(values.size())));
}

// A fresh dense Array holding values, charged to the heap the same way writeAll charges it.
ArrayObject* arrayOf(Vm& vm, const std::vector<Value>& values) {
  ArrayObject* a = vm.newArray();
  a->elems = values;
  a->length = std::uint32_t(values.size());
  vm.heap().charge(std::int64_t(values.size() * sizeof(Value)));
  return a;
}

// The object the method was called on. A clip reference is resolved through liveClip, which can
// give null, and every caller then returns undefined.
Object* selfObject(Vm& vm, CallInfo& c) {
  Object* o = c.self.objectOrNull();
  if (o && o->kind == ObjectKind::Clip) o = vm.liveClip(o);
  return o;
}

// A relative index: negatives count from the end, clamped to 0..len.
std::int64_t relIndex(Vm& vm, const Value& v, std::int64_t len, std::int64_t dflt) {
  if (v.isUndefined()) return dflt;
  // Examples with len 5: -2 gives 3, 7 gives 5, and -9 gives 0.
  const std::int64_t i = toInt32(vm.toNumber(v));
  if (i < 0) return std::max<std::int64_t>(0, len + i);
  return std::min(i, len);
}

Value array_ctor(Vm& vm, CallInfo& c) {
  ArrayObject* a = vm.newArray();
  // A single whole-number argument in the uint32 range sets only the length. new Array(2.5) or new
  // Array(-1) falls through instead and makes a one-element array.
  if (c.argc == 1 && c.arg(0).isNumber()) {
    const double n = c.arg(0).asNumber();
    if (n >= 0 && n == std::trunc(n) && n <= 4294967295.0) {
      a->length = std::uint32_t(n);  // only the length: nothing is allocated for it
      return Value::object(a);
    }
  }
  for (int i = 0; i < c.argc; ++i) a->elems.push_back(c.argv[i]);
  a->length = std::uint32_t(c.argc);
  return Value::object(a);
}

Value array_push(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  std::uint32_t len = vm.lengthOf(o);
  // len is post-incremented, so it ends as the new length: [a].push(b, c) writes indexes 1 and 2
  // and returns 3.
  for (int i = 0; i < c.argc; ++i) vm.setElement(o, len++, c.argv[i]);
  // A plain object's length must be written back here; for an Array the length is left to
  // setElement.
  if (o->kind != ObjectKind::Array) vm.set(c.self, vm.n.length, Value::number(len));
  return Value::number(len);
}

Value array_unshift(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  std::vector<Value> values = readAll(vm, o);
  // The arguments go in front in their given order: [3].unshift(1, 2) gives [1, 2, 3].
  values.insert(values.begin(), c.argv, c.argv + c.argc);
  writeAll(vm, o, values);
  return Value::number(double(values.size()));
}

Value array_pop(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  const std::uint32_t len = vm.lengthOf(o);
  // An empty array gives undefined, and its length stays 0.
  if (!len) return Value();
  const Value last = vm.getElement(o, len - 1);
  // The last element is dropped by setting the length one lower, and the value read before is
  // returned.
  vm.set(Value::object(o), vm.n.length, Value::number(len - 1));
  return last;
}

Value array_shift(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  std::vector<Value> values = readAll(vm, o);
  if (values.empty()) return Value();
  const Value first = values.front();
  values.erase(values.begin());
  writeAll(vm, o, values);
  return first;
}

Value array_concat(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  // A null this still yields an array built from the arguments alone.
  std::vector<Value> values = o ? readAll(vm, o) : std::vector<Value>{};
  for (int i = 0; i < c.argc; ++i) {
    Object* arg = c.argv[i].objectOrNull();
    // Only Array arguments are flattened, and only one level deep. Every other value, objects
    // included, is appended as it is.
    if (arg && arg->kind == ObjectKind::Array) {
      const std::vector<Value> more = readAll(vm, arg);
      values.insert(values.end(), more.begin(), more.end());
    } else {
      values.push_back(c.argv[i]);
    }
    // The size is checked after each argument, so growth stops at the first argument that passes
    // the limit.
    if (values.size() > Limits::kMaxDenseArray) vm.throwError(QStringLiteral("Array too long"));
  }
  return Value::object(arrayOf(vm, values));
}

Value array_slice(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  const std::vector<Value> values = readAll(vm, o);
  const std::int64_t len = std::int64_t(values.size());
  // With len 5, slice(1, -1) gives from 1 and to 4, so elements 1 to 3. When from is not below to,
  // the result is empty.
  const std::int64_t from = relIndex(vm, c.arg(0), len, 0);
  const std::int64_t to = relIndex(vm, c.arg(1), len, len);
  std::vector<Value> out;
  for (std::int64_t i = from; i < to; ++i) out.push_back(values[size_t(i)]);
  return Value::object(arrayOf(vm, out));
}

Value array_splice(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o || !c.argc) return Value();
  std::vector<Value> values = readAll(vm, o);
  const std::int64_t len = std::int64_t(values.size());
  const std::int64_t from = relIndex(vm, c.arg(0), len, 0);
  // count defaults to the rest of the array and is clamped to 0..len-from, so both iterators stay
  // in range. With len 5, splice(3, 10) removes 2 elements.
  std::int64_t count = len - from;
  if (c.argc > 1) {
    const double d = vm.toNumber(c.arg(1));
    count = clampToInteger(d, 0, len - from);
  }
  std::vector<Value> removed(values.begin() + from, values.begin() + from + count);
  values.erase(values.begin() + from, values.begin() + from + count);
  if (c.argc > 2) values.insert(values.begin() + from, c.argv + 2, c.argv + c.argc);
  if (values.size() > Limits::kMaxDenseArray) vm.throwError(QStringLiteral("Array too long"));
  writeAll(vm, o, values);
  return Value::object(arrayOf(vm, removed));
}

Value joinValues(Vm& vm, const std::vector<Value>& values, QStringView sep) {
  QString out;
  std::int64_t size = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += sep;
    const Value& v = values[i];
    // Before version 7, undefined and null join as empty text. From version 7 on they are
    // converted like any other value.
    if (!v.isNullish() || vm.version() >= 7) out += vm.toString(v)->view();
    size = out.size();
    // The size is checked after each element, so an oversized join fails as soon as it passes the
    // limit rather than at the end.
    if (size > Limits::kMaxStringLength) throw LimitError{LimitError::Memory};
  }
  return vm.strValue(out);
}

Value array_join(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  const std::vector<Value> values = readAll(vm, o);
  // An explicit undefined separator falls back to the comma, the same as no argument.
  if (c.argc && !c.arg(0).isUndefined()) return joinValues(vm, values, vm.toString(c.arg(0))->view());
  return joinValues(vm, values, u",");
}

Value array_toString(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  return joinValues(vm, readAll(vm, o), u",");
}

Value array_reverse(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  std::vector<Value> values = readAll(vm, o);
  std::reverse(values.begin(), values.end());
  writeAll(vm, o, values);
  // The array is reversed in place, and this is returned, not a copy.
  return c.self;
}

// Compares two elements by the flags: by their text unless NUMERIC and both are numbers.
int compareByFlags(Vm& vm, const Value& a, const Value& b, int flags) {
  int r;
  if ((flags & Numeric) && a.isNumber() && b.isNumber()) {
    const double x = a.asNumber(), y = b.asNumber();
    r = x < y ? -1 : x > y ? 1 : 0;
  } else {
    QStringView x = vm.toString(a)->view(), y = vm.toString(b)->view();
    r = (flags & CaseInsensitive) ? x.compare(y, Qt::CaseInsensitive) : x.compare(y);
    // The result is reduced to -1, 0 or 1 so that Descending can simply negate it.
    r = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  return (flags & Descending) ? -r : r;
}

// A merge sort of indexes: safe with compare functions that contradict themselves, and every
// comparison counts against the frame's work.
std::vector<std::uint32_t> sortIndexes(Vm& vm, size_t n,
                                       const std::function<int(std::uint32_t, std::uint32_t)>& cmp,
                                       bool* sawEqual) {
  // A bottom-up merge: runs of width 1, 2, 4 and so on are merged from idx into tmp, and the two
  // are then swapped. Ties take from the left run (r <= 0), which keeps the sort stable. With n =
  // 5 there are passes of width 1, 2 and 4.
  std::vector<std::uint32_t> idx(n), tmp(n);
  for (size_t i = 0; i < n; ++i) idx[i] = std::uint32_t(i);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        vm.work(1);
        const int r = cmp(idx[i], idx[j]);
        // Only pairs that were actually compared can report a tie.
        if (r == 0) *sawEqual = true;
        tmp[k++] = r <= 0 ? idx[i++] : idx[j++];
      }
      while (i < mid) tmp[k++] = idx[i++];
      while (j < hi) tmp[k++] = idx[j++];
    }
    // After the swap, idx holds the pass just merged, and tmp is reused as scratch.
    std::swap(idx, tmp);
  }
  return idx;
}

Value finishSort(Vm& vm, CallInfo& c, Object* o, const std::vector<Value>& values,
                 const std::vector<std::uint32_t>& order, int flags, bool sawEqual) {
  // UNIQUESORT with any tie returns 0 and leaves the array as it was.
  if ((flags & UniqueSort) && sawEqual) return Value::number(0);
  // RETURNINDEXEDARRAY returns the original positions in sorted order and leaves the array
  // untouched: ["b","a","c"] gives [1,0,2].
  if (flags & ReturnIndexedArray) {
    std::vector<Value> out;
    for (std::uint32_t i : order) out.push_back(Value::number(i));
    return Value::object(arrayOf(vm, out));
  }
  std::vector<Value> sorted;
  sorted.reserve(values.size());
  for (std::uint32_t i : order) sorted.push_back(values[i]);
  writeAll(vm, o, sorted);
  return c.self;
}

Value array_sort(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value();
  Value compare;
  int flags = 0;
  // A callable first argument is the compare function, with flags second. Any other first argument
  // is read as the flags.
  if (c.argc && c.arg(0).isObject() && c.arg(0).asObject()->isCallable()) {
    compare = c.arg(0);
    if (c.argc > 1) flags = toInt32(vm.toNumber(c.arg(1)));
  } else if (c.argc) {
    flags = toInt32(vm.toNumber(c.arg(0)));
  }
  const std::vector<Value> values = readAll(vm, o);
  bool sawEqual = false;
  const auto order = sortIndexes(
      vm, values.size(),
      [&](std::uint32_t a, std::uint32_t b) {
        if (compare.isObject()) {
          const Value args[2] = {values[a], values[b]};
          const double r = vm.toNumber(vm.call(compare, Value(), args, 2));
          // Only the sign of the compare function's result counts, and NaN counts as equal.
          // Descending still reverses the order when a function is given.
          const int s = std::isnan(r) || r == 0 ? 0 : r < 0 ? -1 : 1;
          return (flags & Descending) ? -s : s;
        }
        // With no function, elements compare as text unless NUMERIC applies, so [10, 9] stays [10,
        // 9] because "10" sorts before "9".
        return compareByFlags(vm, values[a], values[b], flags);
      },
      &sawEqual);
  return finishSort(vm, c, o, values, order, flags, sawEqual);
}

Value array_sortOn(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o || !c.argc) return Value();
  std::vector<Str*> fields;
  std::vector<int> fieldFlags;
  // The field names come from an Array argument or, otherwise, from the single value converted to
  // text.
  if (Object* list = c.arg(0).objectOrNull(); list && list->kind == ObjectKind::Array) {
    for (const Value& v : readAll(vm, list)) fields.push_back(vm.toString(v));
  } else {
    fields.push_back(vm.toString(c.arg(0)));
  }
  int flags = 0;
  if (Object* list = c.arg(1).objectOrNull(); list && list->kind == ObjectKind::Array) {
    for (const Value& v : readAll(vm, list)) fieldFlags.push_back(toInt32(vm.toNumber(v)));
    // Per-field flags are used only when there is one for each field. On a mismatch they are
    // dropped, and flags stays 0 because the array was not read as a number.
    if (fieldFlags.size() != fields.size()) fieldFlags.clear();
  } else if (c.argc > 1) {
    flags = toInt32(vm.toNumber(c.arg(1)));
  }
  const std::vector<Value> values = readAll(vm, o);
  bool sawEqual = false;
  const auto order = sortIndexes(
      vm, values.size(),
      [&](std::uint32_t a, std::uint32_t b) {
        for (size_t f = 0; f < fields.size(); ++f) {
          const int fl = fieldFlags.empty() ? flags : fieldFlags[f];
          // Fields are compared in order, and the first field that differs decides.
          const int r = compareByFlags(vm, vm.get(values[a], fields[f]),
                                       vm.get(values[b], fields[f]), fl);
          if (r) return r;
        }
        return 0;
      },
      &sawEqual);
  // finishSort sees only the single flags value. UNIQUESORT or RETURNINDEXEDARRAY given only in a
  // per-field flags array do not change the result.
  return finishSort(vm, c, o, values, order, flags, sawEqual);
}

}  // namespace

void installArray(Vm& vm) {
  vm.arrayProto = vm.newObject();
  // Array is defined with nativeConstructs set to true, so `new Array` goes through array_ctor.
  Function* ctor = defineClass(vm, vm.global, "Array", array_ctor, vm.arrayProto, true);
  vm.arrayCtor = ctor;
  const std::pair<const char*, NativeFn> methods[] = {
      {"push", array_push},       {"unshift", array_unshift}, {"pop", array_pop},
      {"shift", array_shift},     {"concat", array_concat},   {"slice", array_slice},
      {"splice", array_splice},   {"join", array_join},       {"toString", array_toString},
      {"reverse", array_reverse}, {"sort", array_sort},       {"sortOn", array_sortOn}};
  for (const auto& [name, fn] : methods) vm.defineNative(vm.arrayProto, name, fn);
  // The sort constants are hidden from enumeration, cannot be deleted and cannot be written.
  constexpr std::uint16_t kConst = DontEnum | DontDelete | ReadOnly;
  const std::pair<const char*, int> flags[] = {{"CASEINSENSITIVE", 1}, {"DESCENDING", 2},
                                               {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8},
                                               {"NUMERIC", 16}};
  for (const auto& [name, v] : flags) vm.defineValue(ctor, name, Value::number(v), kConst);
}

}  // namespace kc::swf::avm1
