#pragma once
// The collector: every string, object and scope a script makes is registered here and freed by
// mark and sweep between frames, so cycles (a function and its prototype, closures kept by the
// clips they live on) never leak.

#include "swf/avm1/object.h"

#include <QStringView>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kc::swf::avm1 {

class Heap {
 public:
  Heap() = default;
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  Str* string(QStringView text);
  Str* string(const char16_t* chars, std::size_t length);
  Str* latin1(const char* text);
  // A string of two parts, for concatenation without a temporary.
  Str* concat(QStringView a, QStringView b);

  template <class T, class... A>
  T* make(A&&... args) {
    T* o = new T(std::forward<A>(args)...);
    objects_.push_back(o);
    allocated_ += std::int64_t(sizeof(T)) + 32;
    return o;
  }
  Scope* scope(Object* obj, Scope* parent, bool timeline = false);
  // Bytes a growing structure took (properties, elements), for the limits.
  void charge(std::int64_t bytes) { allocated_ += bytes; }

  // Marks from the roots, frees the rest; returns the approximate live bytes.
  std::int64_t collect(const std::function<void(Marker&)>& roots);
  // Frees everything (scripts disabled, or the machine going away).
  void clear();

  std::int64_t allocatedSinceCollect() const { return allocated_; }
  std::size_t objectCount() const { return objects_.size(); }
  std::size_t stringCount() const { return strings_.size(); }

 private:
  Str* allocString(std::size_t length);
  std::vector<Str*> strings_;
  std::vector<Object*> objects_;
  std::vector<Scope*> scopes_;
  std::int64_t allocated_ = 0;
};

}  // namespace kc::swf::avm1
