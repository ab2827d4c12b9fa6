/*
 * Allocates the interpreter's strings, objects and scopes and records each in one of three lists.
 * Each allocation adds an estimated size plus overhead to a counter that callers read to decide
 * when to collect. Strings are malloc'd with their UTF-16 units right after the header; objects
 * and scopes use new. collect() marks from the caller's roots and then sweeps all three lists;
 * clear() frees everything.
 */
#include "swf/avm1/heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kc::swf::avm1 {

Heap::~Heap() { clear(); }

// One block holds the header and length units with no terminator. For example, length 10 charges
// sizeof(Str) + 20 + 16, where the 16 is the estimated overhead.
Str* Heap::allocString(std::size_t length) {
  void* mem = std::malloc(sizeof(Str) + length * sizeof(char16_t));
  if (!mem) throw std::bad_alloc();
  Str* s = new (mem) Str;
  s->length = std::uint32_t(length);
  strings_.push_back(s);
  allocated_ += std::int64_t(sizeof(Str) + length * sizeof(char16_t)) + 16;
  return s;
}

Str* Heap::string(const char16_t* chars, std::size_t length) {
  Str* s = allocString(length);
  if (length) std::memcpy(s->chars(), chars, length * sizeof(char16_t));
  return s;
}

Str* Heap::string(QStringView text) {
  return string(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
}

Str* Heap::latin1(const char* text) {
  const std::size_t n = std::strlen(text);
  Str* s = allocString(n);
  for (std::size_t i = 0; i < n; ++i) s->chars()[i] = static_cast<unsigned char>(text[i]);
  return s;
}

Str* Heap::concat(QStringView a, QStringView b) {
  Str* s = allocString(std::size_t(a.size() + b.size()));
  if (a.size()) std::memcpy(s->chars(), a.utf16(), std::size_t(a.size()) * sizeof(char16_t));
  if (b.size())
    std::memcpy(s->chars() + a.size(), b.utf16(), std::size_t(b.size()) * sizeof(char16_t));
  return s;
}

Scope* Heap::scope(Object* obj, Scope* parent, bool timeline) {
  Scope* s = new Scope;
  s->obj = obj;
  s->parent = parent;
  s->timeline = timeline;
  scopes_.push_back(s);
  allocated_ += std::int64_t(sizeof(Scope)) + 16;
  return s;
}

std::int64_t Heap::collect(const std::function<void(Marker&)>& roots) {
  Marker m;
  roots(m);
  m.drain();
  std::int64_t live = m.liveBytes;
  size_t keep = 0;
  // Each list is compacted in place: survivors move down to index keep in their original order and
  // the tail is dropped. Marks are cleared so the next collection starts unmarked.
  for (Str* s : strings_) {
    if (s->marked) {
      s->marked = false;
      live += std::int64_t(sizeof(Str) + s->length * sizeof(char16_t));
      strings_[keep++] = s;
    } else {
      s->~Str();
      std::free(s);
    }
  }
  strings_.resize(keep);
  keep = 0;
  for (Object* o : objects_) {
    if (o->marked) {
      o->marked = false;
      objects_[keep++] = o;
    } else {
      delete o;
    }
  }
  objects_.resize(keep);
  keep = 0;
  for (Scope* s : scopes_) {
    if (s->marked) {
      s->marked = false;
      scopes_[keep++] = s;
    } else {
      delete s;
    }
  }
  scopes_.resize(keep);
  // Surviving scopes are counted here at their struct size. allocated_ is reset so that it
  // measures growth since this collection.
  live += std::int64_t(scopes_.size() * sizeof(Scope));
  allocated_ = 0;
  return live;
}

void Heap::clear() {
  for (Str* s : strings_) {
    s->~Str();
    std::free(s);
  }
  strings_.clear();
  for (Object* o : objects_) delete o;
  objects_.clear();
  for (Scope* s : scopes_) delete s;
  scopes_.clear();
  allocated_ = 0;
}

}  // namespace kc::swf::avm1
