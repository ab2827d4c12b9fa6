/*
 * Finds script object properties by name, either exactly or with case folding, and lets the
 * collector walk object graphs. Each name caches an FNV-1a hash in its string. A PropertyMap keeps
 * properties in insertion order in a list. Once it holds kIndexFrom or more, it also keeps an
 * open-addressed table of 1-based list positions, where 0 marks an empty slot, probed linearly.
 * Each object type's traceChildren marks what it references and adds its estimated footprint to
 * the marker's live byte count.
 */
#include "swf/avm1/object.h"

#include <QChar>

namespace kc::swf::avm1 {

namespace {

// ASCII letters are folded inline, and any other unit goes through QChar::toLower. For example,
// 'Q' (0x51) becomes 'q' (0x71).
inline char16_t fold(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
  return char16_t(QChar::toLower(char32_t(c)));
}

constexpr size_t kIndexFrom = 8;  // linear search below this many properties

}  // namespace

// Collects the flags whose properties a movie of this version must not see. For example, version 6
// hides NotInSwf6 and OnlySwf7Up through OnlySwf10Up, but not OnlySwf6Up.
std::uint16_t hiddenFlagsFor(int version) {
  std::uint16_t hidden = 0;
  if (version < 6) hidden |= OnlySwf6Up;
  if (version == 6) hidden |= NotInSwf6;
  if (version < 7) hidden |= OnlySwf7Up;
  if (version < 8) hidden |= OnlySwf8Up;
  if (version < 9) hidden |= OnlySwf9Up;
  if (version < 10) hidden |= OnlySwf10Up;
  return hidden;
}

std::uint32_t nameHash(const Str* s, bool caseSensitive) {
  if (s->hashed) return s->hash;
  std::uint32_t h = 2166136261u;
  const char16_t* c = s->chars();
  for (std::uint32_t i = 0; i < s->length; ++i) {
    h ^= caseSensitive ? c[i] : fold(c[i]);
    h *= 16777619u;
  }
  s->hash = h;
  s->hashed = true;
  return h;
}

bool sameName(const Str* a, const Str* b, bool caseSensitive) {
  if (a == b) return true;
  if (a->length != b->length) return false;
  // Different hashes mean the names cannot match under the same folding, so most mismatches end
  // here before any character is compared.
  if (nameHash(a, caseSensitive) != nameHash(b, caseSensitive)) return false;
  const char16_t* x = a->chars();
  const char16_t* y = b->chars();
  if (caseSensitive) {
    for (std::uint32_t i = 0; i < a->length; ++i)
      if (x[i] != y[i]) return false;
  } else {
    // Folding is only applied where the raw units differ.
    for (std::uint32_t i = 0; i < a->length; ++i)
      if (x[i] != y[i] && fold(x[i]) != fold(y[i])) return false;
  }
  return true;
}

// Widens each byte of the NUL-terminated string to one UTF-16 unit. If either name is longer than
// the other, the result is false.
bool sameNameLatin1(const Str* a, const char* latin1, bool caseSensitive) {
  const char16_t* x = a->chars();
  std::uint32_t i = 0;
  for (; latin1[i]; ++i) {
    if (i >= a->length) return false;
    const char16_t y = char16_t(static_cast<unsigned char>(latin1[i]));
    if (x[i] != y && (caseSensitive || fold(x[i]) != fold(y))) return false;
  }
  return i == a->length;
}

Property* PropertyMap::find(const Str* name, bool caseSensitive) {
  if (index_.empty()) {
    for (Property& p : list_)
      if (sameName(p.name, name, caseSensitive)) return &p;
    return nullptr;
  }
  // The table size is a power of two, so masking wraps the probe. At least half the slots stay
  // empty, so the probe always reaches an empty slot and the loop ends.
  const size_t mask = index_.size() - 1;
  for (size_t i = nameHash(name, caseSensitive) & mask;; i = (i + 1) & mask) {
    const std::int32_t slot = index_[i];
    if (slot == 0) return nullptr;
    Property& p = list_[size_t(slot - 1)];
    if (sameName(p.name, name, caseSensitive)) return &p;
  }
}

Property& PropertyMap::add(Str* name, Value value, std::uint16_t flags, bool caseSensitive) {
  list_.push_back(Property{name, value, nullptr, nullptr, flags});
  if (list_.size() >= kIndexFrom) {
    // Rebuilding whenever the table would be less than twice the list keeps it at least half
    // empty. For example, adding the 8th property to an empty index builds 32 slots.
    if (index_.size() < list_.size() * 2) {
      rebuildIndex(caseSensitive);
    } else {
      const size_t mask = index_.size() - 1;
      size_t i = nameHash(name, caseSensitive) & mask;
      while (index_[i] != 0) i = (i + 1) & mask;
      index_[i] = std::int32_t(list_.size());
    }
  }
  return list_.back();
}

bool PropertyMap::remove(const Str* name, bool caseSensitive) {
  for (size_t i = 0; i < list_.size(); ++i) {
    if (sameName(list_[i].name, name, caseSensitive)) {
      // Erasing shifts later positions down, so stored slots would point wrong; the index is
      // rebuilt. Below kIndexFrom properties, the rebuild drops the index.
      list_.erase(list_.begin() + std::ptrdiff_t(i));
      if (!index_.empty()) rebuildIndex(caseSensitive);
      return true;
    }
  }
  return false;
}

void PropertyMap::rebuildIndex(bool caseSensitive) {
  index_.clear();
  if (list_.size() < kIndexFrom) return;
  // The table gets at least four slots per property. For example, 9 properties need 36 slots: 16
  // and 32 are too small, so the size becomes 64.
  size_t size = 16;
  while (size < list_.size() * 4) size *= 2;
  index_.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t k = 0; k < list_.size(); ++k) {
    size_t i = nameHash(list_[k].name, caseSensitive) & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = std::int32_t(k + 1);
  }
}

std::int64_t Object::footprint() const {
  return 96 + std::int64_t(props.size()) * std::int64_t(sizeof(Property) + 8);
}

void Object::traceChildren(Marker& m) {
  m.mark(proto);
  m.mark(internal);
  for (Property& p : props.list()) {
    m.mark(p.name);
    m.mark(p.value);
    m.mark(p.getter);
    m.mark(p.setter);
  }
  for (Watcher& w : watchers) {
    m.mark(w.name);
    m.mark(w.callback);
    m.mark(w.userData);
  }
  for (Object* i : interfaces) m.mark(i);
  m.liveBytes += footprint();
}

void Function::traceChildren(Marker& m) {
  Object::traceChildren(m);
  m.mark(closure);
}

// Uses capacity rather than size, so reserved but unused element slots count too.
std::int64_t ArrayObject::footprint() const {
  return Object::footprint() + std::int64_t(elems.capacity() * sizeof(Value));
}

void ArrayObject::traceChildren(Marker& m) {
  Object::traceChildren(m);
  for (const Value& v : elems) m.mark(v);
}

void SuperObject::traceChildren(Marker& m) {
  Object::traceChildren(m);
  m.mark(self);
  m.mark(level);
  m.mark(holder);
}

}  // namespace kc::swf::avm1
